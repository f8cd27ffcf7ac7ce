/*
 * Turns scene names and textures into sprites, and sprites back into readable pixels. A scene name
 * is checked first, then looked up in an atlas folder or loaded as an image path, with problems
 * handed back as text instead of logged. Sprite and Atlas are thin handles on shared const data,
 * so a default-made handle answers with empty values. Reading pixels returns the sprite's own
 * texture, or rasterises its file into a new one on every call.
 */
#include "platform/graphics/sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/base/memory_budget.h"
#include "platform/graphics/raster.h"
#include "platform/graphics/resources.h"
#include "platform/graphics/texture.h"

namespace {
// Name() returns a reference, so a handle without data needs a string that outlives the call.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}
}  // namespace

// An empty result alone does not mean failure: an empty name gives an empty sprite with an empty
// error, so callers must test the error text.
Sprite Sprite::FromSceneName(std::string_view name, std::string& error) {
    error.clear();
    if (name.empty()) return {};  // "no sprite" is a value the scene may give
    if (!Resources::SafeResourcePath(name)) {
        error = "unsafe sprite name \"" + std::string(name) + "\"";
        return {};
    }
    // "Atlas/sprite" when the first part names an atlas folder; otherwise an image path.
    if (const auto slash = name.find('/'); slash != std::string_view::npos) {
        const std::string atlasName(name.substr(0, slash));
        const std::string spriteName(name.substr(slash + 1));
        // With the error code the check does not throw; a folder that cannot be examined counts as
        // absent and the name is tried as an image path.
        std::error_code ec;
        if (std::filesystem::is_directory(Resources::Root() / "atlas" / atlasName, ec)) {
            std::string atlasError;
            const Atlas atlas = Resources::LoadAtlas(atlasName, atlasError);
            if (Sprite s = atlas.Find(spriteName)) return s;
            // Once the atlas folder exists there is no fallback to an image: a refused entry
            // reports its reason, any other miss reports the name and the atlas's own load error.
            if (const std::string why = atlas.Refused(spriteName); !why.empty()) {
                error = "sprite \"" + spriteName + "\" in atlas \"" + atlasName + "\" is refused: " + why;
                return {};
            }
            error = "no sprite \"" + spriteName + "\" in atlas \"" + atlasName + "\"";
            if (!atlasError.empty()) error += " (" + atlasError + ")";
            return {};
        }
    }
    Sprite s = Resources::LoadImage(name);
    if (!s) error = "no image \"" + std::string(name) + "\"";
    return s;
}

Sprite Sprite::FromTexture(std::shared_ptr<Texture2D> texture, Vec2 pivot) {
    if (!texture) {
        Log::Error("a sprite needs a texture");
        return {};
    }
    auto sd = std::make_shared<SpriteData>();
    sd->name = "texture";
    // Read the size before the pointer is moved into the data below.
    sd->size = {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    sd->pivot = pivot;
    sd->texture = std::move(texture);
    return Sprite(std::move(sd));
}

const std::string& Sprite::Name() const { return data_ ? data_->name : Empty(); }

std::shared_ptr<Texture2D> Sprite::ToTexture() const {
    if (!data_) {
        Log::Error("no sprite to read pixels from");
        return nullptr;
    }
    // This is the sprite's own texture, not a copy, so writes to it change what the sprite shares.
    if (data_->texture) return data_->texture;
    if (const std::string over = MemoryBudget::Over(data_->size.x, data_->size.y); !over.empty()) {
        Log::Error("sprite \"" + data_->name + "\": too large to read its pixels (" + over + ")");
        return nullptr;
    }
    // Rounds to whole pixels but never to zero: 0.3 becomes 1, 20.6 becomes 21.
    const int w = std::max(1, static_cast<int>(std::lround(data_->size.x)));
    const int h = std::max(1, static_cast<int>(std::lround(data_->size.y)));
    std::string error;
    const Raster::SurfacePtr surface = Raster::Load(data_->file, w, h, error);
    if (!surface) {
        Log::Error("sprite \"" + data_->name + "\": " + error);
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(w, h, TextureFormat::RGBAHalf);
    // Copy only the area both share, in case the surface's size differs from the one asked for.
    const int cw = std::min(w, surface->w), ch = std::min(h, surface->h);
    if (SDL_MUSTLOCK(surface.get())) SDL_LockSurface(surface.get());
    for (int row = 0; row < ch; ++row) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) + row * surface->pitch);
        // Surface rows run from the top, texture rows from the bottom: with h = 4, row 0 lands in
        // row 3. Each pixel takes four halves.
        std::uint16_t* dst = tex->HalfData() + static_cast<std::size_t>(h - 1 - row) * static_cast<std::size_t>(w) * 4;
        for (int x = 0; x < cw; ++x) {
            const std::uint32_t p = src[x];  // ARGB8888
            dst[x * 4 + 0] = Texture2D::FloatToHalf(static_cast<float>((p >> 16) & 0xff) / 255.0f);
            dst[x * 4 + 1] = Texture2D::FloatToHalf(static_cast<float>((p >> 8) & 0xff) / 255.0f);
            dst[x * 4 + 2] = Texture2D::FloatToHalf(static_cast<float>(p & 0xff) / 255.0f);
            dst[x * 4 + 3] = Texture2D::FloatToHalf(static_cast<float>(p >> 24) / 255.0f);
        }
    }
    if (SDL_MUSTLOCK(surface.get())) SDL_UnlockSurface(surface.get());
    tex->MarkDirty({0, 0, w, h});
    tex->Apply();
    return tex;
}

Atlas Atlas::FromSceneName(std::string_view name, std::string& error) { return Resources::LoadAtlas(name, error); }

// A linear search; of sprites with the same name the first wins.
Sprite Atlas::Find(std::string_view name) const {
    if (!data_) return {};
    for (const Sprite& s : data_->sprites)
        if (s.Name() == name) return s;
    return {};
}

Sprite Atlas::GetSprite(std::string_view name) const {
    if (!data_) {
        Log::Error("no atlas to find sprite \"" + std::string(name) + "\" in");
        return {};
    }
    Sprite s = Find(name);
    if (!s) Log::Error("no sprite \"" + std::string(name) + "\" in atlas \"" + data_->name + "\"");
    return s;
}

bool Atlas::Has(std::string_view name) const { return static_cast<bool>(Find(name)); }

std::string Atlas::Refused(std::string_view name) const {
    if (!data_) return {};
    const auto it = data_->refused.find(name);
    return it == data_->refused.end() ? std::string() : it->second;
}

const std::string& Atlas::Name() const { return data_ ? data_->name : Empty(); }
