#pragma once
// Textures the game reads and writes: RGBA with 16-bit float channels, or RGB with 8 bits.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/base/vec.h"

enum class TextureFormat { RGBAHalf, RGB24 };

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;  // y from the bottom row
    bool Empty() const { return w <= 0 || h <= 0; }
};

// Rows of 8-bit RGB, `width` * 3 bytes each, top row first, as a PNG file; every write checked,
// a symbolic link never written through; `error` is "PATH: reason".
bool SaveRGB24PNG(const std::uint8_t* rows, int width, int height, const std::filesystem::path& file, std::string& error);

class Texture2D {
public:
    Texture2D(int width, int height, TextureFormat format);
    int Width() const { return width_; }
    int Height() const { return height_; }
    TextureFormat Format() const { return format_; }

    // (0, 0) is the lower-left pixel. Outside the texture: GetPixel gives clear, SetPixel does nothing.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void Fill(Color c);
    // Direct rows for hot loops: RGBAHalf has 4 half floats a pixel, RGB24 3 bytes.
    std::uint16_t* HalfData() { return half_.data(); }
    const std::uint16_t* HalfData() const { return half_.data(); }
    std::uint8_t* ByteData() { return bytes_.data(); }
    const std::uint8_t* ByteData() const { return bytes_.data(); }
    void MarkDirty(PixelRect r);
    // Copies the screen's pixels in `source` (screen pixels, lower-left origin) into this texture
    // with the source's lower-left corner at (destX, destY); what falls outside either is left
    // out. After Wait::EndOfFrame the screen holds the finished frame. Apply to upload. Without
    // a screen: an error line and nothing changes.
    void ReadPixels(PixelRect source, int destX, int destY);

    // Upload: what changed since the last Apply becomes visible to the renderer.
    void Apply();
    std::uint64_t Version() const { return version_; }
    PixelRect AppliedDirty() const { return appliedDirty_; }  // the region the last Apply changed
    // What the Applies after `version` changed, for a reader that last copied at that version;
    // the whole texture when that is too far back to know.
    PixelRect ChangedSince(std::uint64_t version) const;

    // 8-bit RGBA copy, top row first (for PNG and the renderer).
    std::vector<std::uint8_t> ToRGBA8() const;
    // The same for one region (clipped to the texture), into rows `pitch` bytes apart, the
    // region's top row first: the renderer refreshes only what changed.
    void CopyRGBA8(PixelRect region, std::uint8_t* out, int pitch) const;
    bool SavePNG(const std::filesystem::path& file) const;
    // Every write checked, a symbolic link never written through; `error` is "PATH: reason".
    bool SavePNG(const std::filesystem::path& file, std::string& error) const;

    static std::uint16_t FloatToHalf(float f);
    static float HalfToFloat(std::uint16_t h);

private:
    int width_, height_;
    TextureFormat format_;
    std::vector<std::uint16_t> half_;
    std::vector<std::uint8_t> bytes_;
    PixelRect dirty_{};
    PixelRect appliedDirty_{};
    std::uint64_t version_ = 0;
    // The regions of the last few Applies, by version: a press and a drain can both upload
    // between two drawn frames.
    static constexpr std::size_t kHistory = 8;
    std::array<PixelRect, kHistory> history_{};
};
