#pragma once
// The renderer's textures for sprites: SVG art rasterised at the size it is drawn (bucketed in
// steps of 1.25, so a window resize or a tween makes few rasters), PNG art once, and an 8-bit
// copy of each game texture refreshed only where its last Apply changed it.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/graphics/sprite.h"

class Texture2D;

class SpriteTextures {
public:
    explicit SpriteTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    struct Drawn {
        SDL_Texture* texture = nullptr;
        std::uint64_t revision = 0;  // changes with the texture's pixels
        // A game texture refreshed from `previous` only inside `changed` (fractions of its width
        // and height, top row first; w 0: all of it or nothing known).
        std::uint64_t previous = 0;
        SDL_FRect changed{};
        bool flat = false;  // one colour throughout (a few pixels of flat-colour art)
        // The part of the texture that is not fully clear, with a texel around it (fractions,
        // top row first): nothing outside it can change a pixel.
        SDL_FRect content{0, 0, 1, 1};
    };
    // The texture for drawing `sprite` at `pixelScale` screen pixels per sprite pixel; null
    // (logged once) when its art cannot be read.
    Drawn For(const SpriteData& sprite, float pixelScale);
    // Forgets what has not been drawn for a while.
    void EndFrame();
    // While a window is being resized, a sprite that has a raster already is drawn from it
    // (stretched) instead of being rasterised at every size the window passes through.
    void HoldRasters(bool hold) { hold_ = hold; }

    // Age alone keeps rasters long (headless runs draw rarely): their memory is capped too, to
    // two screens' worth of pixels (a screen's art is about one), though never below what the
    // last frame and this one drew. Art left behind by a screen is rasterised again if it comes back.
    void SetScreen(int width, int height);
    static constexpr std::size_t kMinArtBudget = std::size_t{8} << 20;
    std::size_t ArtBudget() const { return artBudget_; }
    std::size_t ArtBytes() const { return artBytes_; }

    // The raster size used for `size` at `pixelScale`: the next step of 1.25 at or above it.
    static float BucketScale(float pixelScale);

private:
    struct Art {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
        std::size_t bytes = 0;
        std::uint64_t revision = 0;
        bool flat = false;
        SDL_FRect content{0, 0, 1, 1};
    };
    struct Game {
        std::weak_ptr<Texture2D> source;
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        std::uint64_t revision = 0;
        std::uint64_t previous = 0;  // the revision before the last refresh
        SDL_FRect changed{};         // what that refresh changed
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    Drawn ForArt(const SpriteData& sprite, float pixelScale);
    Drawn ForGame(const std::shared_ptr<Texture2D>& tex);
    std::map<std::string, Art, std::less<>>::iterator DropArt(std::map<std::string, Art, std::less<>>::iterator it);
    // Drops the least recently drawn rasters, never one the last frame or this one drew, until
    // `incoming` more bytes fit the budget.
    void TrimArt(std::size_t incoming);

    SDL_Renderer* renderer_;
    std::map<std::string, Art, std::less<>> art_;
    std::unordered_map<const Texture2D*, Game> game_;
    std::set<std::string, std::less<>> failed_;
    std::size_t artBytes_ = 0;
    std::size_t artBudget_ = kMinArtBudget;
    std::uint64_t frame_ = 0;
    bool hold_ = false;
};
