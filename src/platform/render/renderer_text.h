#pragma once
// Text for labels through SDL2_ttf with a Hangul-capable system font: "\n" breaks, word wrap
// at the label's width, alignment, an optional outline and, with rich text, <b> and
// <color=#rrggbb>. Each label's text is rendered once into a texture and reused while its
// content and size stay the same. The texture holds what fits the label's box and never
// more than kMaxTexture pixels a side, however long the text.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/memory_budget.h"
#include "platform/graphics/label.h"

class TextRenderer {
public:
    explicit TextRenderer(SDL_Renderer* renderer);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    struct Block {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // font pixels
        bool tinted = false;         // drawn white: the label's colour modulates it
        std::uint64_t serial = 0;    // this texture's contents among all the renderer's
    };
    // `label`'s text at `pixelSize` font pixels, wrapped at `wrapWidth` font pixels (0: none)
    // and cut after the lines that fit in `boxHeight` font pixels (0: no box).
    // Null when there is nothing to draw or no font.
    const Block* Render(const Label& label, int pixelSize, int wrapWidth, int boxHeight = 0);
    void EndFrame();

    // Font sizes in use are rounded to coarser steps as they grow, so a scale tween renders few.
    static int BucketSize(float pixels);
    // The font file labels use: the first of the known Hangul-capable fonts that exists.
    static std::filesystem::path FindFont();
    static constexpr int kMaxTexture = 4096;
    static_assert(kMaxTexture <= MemoryBudget::kMaxSide && std::int64_t{kMaxTexture} * kMaxTexture <= MemoryBudget::kMaxPixels,
                  "a label's texture is within the memory budget");

private:
    struct Segment {
        std::string text;
        bool bold = false;
        bool hasColor = false;
        SDL_Color color{255, 255, 255, 255};
    };
    using Line = std::vector<Segment>;
    struct Limits {
        int width = kMaxTexture;  // font pixels a line may take
        bool wrap = false;         // wrapped at `width`, or cut there
        std::size_t lines = 1;
    };
    static Limits LimitsFor(int wrapWidth, int boxHeight, int lineSkip);
    // How much of text[from, from + bytes) fits in `room` pixels: whole characters, and how
    // many bytes were measured (fewer than asked when the stretch is far too long to fit).
    struct Fit {
        std::size_t bytes = 0, tried = 0;
        int width = 0;
    };
    static Fit Measure(TTF_Font* font, std::string& text, std::size_t from, std::size_t bytes, int room);
    TTF_Font* Font(int size, bool bold, int outline);
    std::vector<Line> Layout(const Label& label, int size, const Limits& limits);
    int Width(const Segment& s, int size);

    SDL_Renderer* renderer_;
    bool ttf_ = false;
    std::vector<char> fontBytes_;
    struct FontEntry {
        TTF_Font* font = nullptr;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::tuple<int, bool, int>, FontEntry> fonts_;
    struct CachedBlock {
        Block block;
        std::uint64_t lastUsed = 0;
        std::size_t bytes = 0;
    };
    void Drop(std::map<std::string, CachedBlock, std::less<>>::iterator it);
    std::map<std::string, CachedBlock, std::less<>> blocks_;
    std::size_t blockBytes_ = 0;
    std::uint64_t frame_ = 0;
};
