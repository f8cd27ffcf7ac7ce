#include "platform/render/renderer_sprites.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/graphics/raster.h"
#include "platform/graphics/raster_cache.h"
#include "platform/graphics/texture.h"
#include "platform/render/draw_list.h"

namespace {
constexpr float kStep = 1.25f;
constexpr int kMaxRaster = RasterCache::kMaxSide;
constexpr std::uint64_t kKeepFrames = 300;  // about five seconds of frames unused

// The box of texels that are not fully clear, a texel wider on each side (a linear sample
// reaches that far), as fractions of the surface; all of it when its pixels cannot be read.
// Art drawn over a whole picture (a part of a colouring page) then marks only its own place.
SDL_FRect ContentOf(const SDL_Surface& s) {
    if (s.format->format != SDL_PIXELFORMAT_ARGB8888 || s.w <= 0 || s.h <= 0 || SDL_MUSTLOCK(&s)) return {0, 0, 1, 1};
    int x0 = s.w, y0 = s.h, x1 = -1, y1 = -1;
    for (int y = 0; y < s.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + static_cast<std::ptrdiff_t>(y) * s.pitch);
        int first = 0;
        while (first < s.w && (row[first] >> 24) == 0) ++first;
        if (first == s.w) continue;
        int last = s.w - 1;
        while ((row[last] >> 24) == 0) --last;
        x0 = std::min(x0, first), x1 = std::max(x1, last);
        y0 = std::min(y0, y), y1 = y;
    }
    if (x1 < 0) return {0, 0, 0, 0};  // clear throughout: it draws nothing
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(s.w, x1 + 2), y1 = std::min(s.h, y1 + 2);
    const float w = static_cast<float>(s.w), h = static_cast<float>(s.h);
    return {static_cast<float>(x0) / w, static_cast<float>(y0) / h, static_cast<float>(x1 - x0) / w, static_cast<float>(y1 - y0) / h};
}
}  // namespace

// Must run while the renderer is alive, since SDL_DestroyRenderer frees the renderer's textures
// itself.
SpriteTextures::~SpriteTextures() {
    for (auto& [_, a] : art_) SDL_DestroyTexture(a.texture);
    for (auto& [_, g] : game_) SDL_DestroyTexture(g.texture);
}

float SpriteTextures::BucketScale(float pixelScale) {
    if (!(pixelScale > 0)) return 1;
    // The small tolerance keeps 1.0 (the reference screen) at exactly 1.
    const float k = std::ceil(std::log(pixelScale) / std::log(kStep) - 1e-3f);
    // Rounding up to a power of kStep lets nearby scales share one raster, which is then shrunk
    // rather than stretched: 1.1 gives k = 1 and 1.25, and 2 gives k = 4 and about 2.44. The clamp
    // keeps the result between about 0.005 and 35.5.
    return std::pow(kStep, std::clamp(k, -24.0f, 16.0f));
}

SpriteTextures::Drawn SpriteTextures::For(const SpriteData& sprite, float pixelScale) {
    if (sprite.texture) return ForGame(sprite.texture);
    return ForArt(sprite, pixelScale);
}

SpriteTextures::Drawn SpriteTextures::ForArt(const SpriteData& sprite, float pixelScale) {
    if (sprite.file.empty()) return {};
    const bool svg = Raster::IsSvg(sprite.file);
    // The size asked for, whatever the name says: the bytes decide whether it is rasterised at
    // it (an SVG) or read at its own size (a PNG).
    int w = 0, h = 0;
    {
        const float s = BucketScale(pixelScale);
        w = std::max(1, static_cast<int>(std::lround(sprite.size.x * s)));
        h = std::max(1, static_cast<int>(std::lround(sprite.size.y * s)));
        if (w > kMaxRaster || h > kMaxRaster) {
            const float shrink = static_cast<float>(kMaxRaster) / static_cast<float>(std::max(w, h));
            w = std::max(1, static_cast<int>(static_cast<float>(w) * shrink));
            h = std::max(1, static_cast<int>(static_cast<float>(h) * shrink));
        }
    }
    const std::string key = sprite.file.string() + "|" + std::to_string(w) + "x" + std::to_string(h);
    if (const auto it = art_.find(key); it != art_.end()) {
        it->second.lastUsed = frame_;
        return {it->second.texture, it->second.revision, 0, {}, it->second.flat, it->second.content};
    }
    if (failed_.contains(key)) return {};
    if (hold_) {
        // Any raster of this file, the most recently drawn; keys are "file|WxH".
        const std::string prefix = sprite.file.string() + "|";
        Art* best = nullptr;
        for (auto it = art_.lower_bound(prefix); it != art_.end() && it->first.starts_with(prefix); ++it)
            if (!best || it->second.lastUsed > best->lastUsed) best = &it->second;
        if (best) {
            best->lastUsed = frame_;
            return {best->texture, best->revision, 0, {}, best->flat, best->content};
        }
    }
    std::string error;
    const auto text = Raster::Read(sprite.file, error);
    // Art of one flat colour (a dimming veil, a flash) is the same stretched from a few pixels
    // as from a raster the size of the screen.
    const auto flat = svg && text ? Raster::FlatSize(*text, w, h) : std::nullopt;
    const int rw = flat ? flat->first : w, rh = flat ? flat->second : h;
    // A new scene's art makes room before it is rasterised, not at the end of the frame that
    // already holds both scenes' rasters.
    TrimArt(svg ? static_cast<std::size_t>(rw) * static_cast<std::size_t>(rh) * 4 : 0);
    Raster::SurfacePtr surface;
    if (text) surface = Raster::Decode(*text, rw, rh, sprite.file.string(), error);
    const bool oneColour = flat && surface && Raster::OneColour(*surface);
    if (flat && surface && !oneColour) surface = Raster::Decode(*text, w, h, sprite.file.string(), error);
    // Streaming, so that a turned sprite's texels can be read where they are.
    SDL_Texture* tex = surface ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h)
                               : nullptr;
    if (tex && (surface->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_UpdateTexture(tex, nullptr, surface->pixels, surface->pitch) != 0)) {
        SDL_DestroyTexture(tex);
        tex = SDL_CreateTextureFromSurface(renderer_, surface.get());
    }
    if (!tex) {
        Log::Error("cannot draw sprite \"" + sprite.name + "\": " + (surface ? std::string(SDL_GetError()) : error));
        failed_.insert(key);
        return {};
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    const std::size_t bytes = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4;
    const std::uint64_t revision = NextTextureSerial();
    const SDL_FRect content = oneColour ? SDL_FRect{0, 0, 1, 1} : ContentOf(*surface);
    art_.emplace(key, Art{tex, frame_, bytes, revision, oneColour, content});
    artBytes_ += bytes;
    return {tex, revision, 0, {}, oneColour, content};
}

SpriteTextures::Drawn SpriteTextures::ForGame(const std::shared_ptr<Texture2D>& src) {
    const int w = src->Width(), h = src->Height();
    if (w <= 0 || h <= 0) return {};
    // The lookup adds an empty entry for a new source, so a failed creation below has to erase it
    // again.
    Game& g = game_[src.get()];
    if (g.texture && (g.source.expired() || g.source.lock() != src || g.width != w || g.height != h)) {
        SDL_DestroyTexture(g.texture);  // a new texture at a freed one's address
        g = Game{};
    }
    if (!g.texture) {
        g.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!g.texture) {
            Log::Error(std::string("cannot make a texture to draw: ") + SDL_GetError());
            game_.erase(src.get());
            return {};
        }
        SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(g.texture, SDL_ScaleModeLinear);
        g.source = src;
        g.width = w;
        g.height = h;
        g.version = src->Version() + 1;  // forces the first full copy
    }
    g.lastUsed = frame_;
    if (g.version != src->Version()) {
        // Only what changed since this copy was made: a stroke refreshes a few stamps' worth.
        PixelRect region = src->ChangedSince(g.version);
        // A version ahead of the source's, as set for a new copy, or an empty region says nothing
        // usable about the change, so everything is copied.
        if (region.Empty() || g.version > src->Version()) region = {0, 0, w, h};
        // The region counts rows from the bottom and SDL from the top: with h = 100, y = 10 and 20
        // rows high it starts at row 70.
        const SDL_Rect sdl{region.x, h - region.y - region.h, region.w, region.h};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(g.texture, &sdl, &pixels, &pitch) == 0) {
            src->CopyRGBA8(region, static_cast<std::uint8_t*>(pixels), pitch);
            SDL_UnlockTexture(g.texture);
        }
        g.version = src->Version();
        // The old revision is kept beside the changed part, given as fractions of the texture, so
        // that a user holding the old one can tell where the new one differs.
        g.previous = g.revision;
        g.changed = {static_cast<float>(sdl.x) / static_cast<float>(w), static_cast<float>(sdl.y) / static_cast<float>(h),
                     static_cast<float>(sdl.w) / static_cast<float>(w), static_cast<float>(sdl.h) / static_cast<float>(h)};
        g.revision = NextTextureSerial();
    }
    return {g.texture, g.revision, g.previous, g.changed};
}

// Erasing goes through here so that artBytes_ stays the sum of the entries; the result is the next
// entry, for loops that erase as they go.
std::map<std::string, SpriteTextures::Art, std::less<>>::iterator SpriteTextures::DropArt(
    std::map<std::string, Art, std::less<>>::iterator it) {
    SDL_DestroyTexture(it->second.texture);
    artBytes_ -= it->second.bytes;
    return art_.erase(it);
}

void SpriteTextures::SetScreen(int width, int height) {
    const std::size_t screen = static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * 4;
    // At 1920 x 1080 two screens are 16588800 bytes; the minimum applies when it is larger.
    artBudget_ = std::max(kMinArtBudget, 2 * screen);
}

void SpriteTextures::TrimArt(std::size_t incoming) {
    while (artBytes_ + incoming > artBudget_) {
        auto oldest = art_.end();
        for (auto it = art_.begin(); it != art_.end(); ++it)
            if (it->second.lastUsed + 1 < frame_ && (oldest == art_.end() || it->second.lastUsed < oldest->second.lastUsed)) oldest = it;
        if (oldest == art_.end()) break;
        DropArt(oldest);
    }
}

void SpriteTextures::EndFrame() {
    // Counted up first, so art drawn in the frame just ended is one behind and TrimArt spares it.
    ++frame_;
    for (auto it = art_.begin(); it != art_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) it = DropArt(it);
        else ++it;
    }
    TrimArt(0);
    for (auto it = game_.begin(); it != game_.end();) {
        // Game textures have no byte budget; they go when their source is gone or after
        // kKeepFrames without use.
        if (it->second.source.expired() || frame_ - it->second.lastUsed > kKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = game_.erase(it);
        } else {
            ++it;
        }
    }
}
