#pragma once
// Text for labels through SDL2_ttf with a Hangul-capable system font: "\n" breaks, word wrap
// at the label's width, alignment, an optional outline and, with rich text, <b> and
// <color=#rrggbb>. Each label's text is rendered once into a texture and reused while its
// content and size stay the same.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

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
    };
    // `label`'s text at `pixelSize` font pixels, wrapped at `wrapWidth` font pixels (0: none).
    // Null when there is nothing to draw or no font.
    const Block* Render(const Label& label, int pixelSize, int wrapWidth);
    void EndFrame();

    // Font sizes in use are rounded to coarser steps as they grow, so a scale tween renders few.
    static int BucketSize(float pixels);
    // The font file labels use: the first of the known Hangul-capable fonts that exists.
    static std::filesystem::path FindFont();

private:
    struct Segment {
        std::string text;
        bool bold = false;
        bool hasColor = false;
        SDL_Color color{255, 255, 255, 255};
    };
    using Line = std::vector<Segment>;
    TTF_Font* Font(int size, bool bold, int outline);
    std::vector<Line> Layout(const Label& label, int size, int wrapWidth);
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
    };
    std::map<std::string, CachedBlock, std::less<>> blocks_;
    std::uint64_t frame_ = 0;
};
