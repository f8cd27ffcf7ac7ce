#pragma once
// Sprites and atlases. An atlas is a folder of SVG sprites with an index; sprites are
// rasterised by the renderer at the screen's scale when first drawn.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/vec.h"

class Texture2D;

struct SpriteData {
    std::string atlas;
    std::string name;
    Vec2 size;   // sprite pixels at the 1920 x 1080 reference (100 = one world unit)
    Vec2 pivot{0.5f, 0.5f};  // fractions, y up
    std::filesystem::path file;           // SVG or PNG source; empty for texture sprites
    std::shared_ptr<Texture2D> texture;   // sprites made from textures
};

class Sprite {
public:
    Sprite() = default;
    explicit Sprite(std::shared_ptr<const SpriteData> data) : data_(std::move(data)) {}
    // Scene names: "Atlas/sprite", or a resource image path such as "BG/Intro".
    static Sprite FromSceneName(std::string_view name, std::string& error);
    static Sprite FromTexture(std::shared_ptr<Texture2D> texture, Vec2 pivot = {0.5f, 0.5f});

    const SpriteData* get() const { return data_.get(); }
    explicit operator bool() const { return static_cast<bool>(data_); }
    const std::string& Name() const;
    Vec2 Size() const { return data_ ? data_->size : Vec2{}; }
    Vec2 Pivot() const { return data_ ? data_->pivot : Vec2{0.5f, 0.5f}; }
    friend bool operator==(const Sprite& a, const Sprite& b) { return a.data_ == b.data_; }
    // The sprite's pixels as a texture the game can read: its own texture, or its art rasterised
    // at its size (RGBA half floats, (0, 0) lower left). Null, and a log line, when unreadable.
    std::shared_ptr<Texture2D> ToTexture() const;

private:
    std::shared_ptr<const SpriteData> data_;
};

struct AtlasData {
    std::string name;
    std::vector<Sprite> sprites;
    // Entries of the index that were refused, by name, with why (a size past the budget, say).
    std::map<std::string, std::string, std::less<>> refused;
};

class Atlas {
public:
    Atlas() = default;
    explicit Atlas(std::shared_ptr<const AtlasData> data) : data_(std::move(data)) {}
    static Atlas FromSceneName(std::string_view name, std::string& error);  // folder under atlas/

    // Logs an error and gives an empty sprite when the atlas has no such sprite.
    Sprite GetSprite(std::string_view name) const;
    Sprite Find(std::string_view name) const;  // the same without the log line
    bool Has(std::string_view name) const;
    // Why the index's entry of that name was refused; empty when it was not (or there is none).
    std::string Refused(std::string_view name) const;
    const std::string& Name() const;
    explicit operator bool() const { return static_cast<bool>(data_); }
    const AtlasData* get() const { return data_.get(); }

private:
    std::shared_ptr<const AtlasData> data_;
};
