// Art of one flat colour (a dimming veil, a flash) is rasterised a few pixels large and drawn
// stretched: the same pixels as a raster at the drawn size, without a screen-sized raster.
#include <SDL.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "platform/graphics/raster.h"
#include "platform/render/renderer_quad.h"
#include "platform/render/renderer_sprites.h"
#include "support/render_fixture.h"

namespace {

// Two things are checked here: which SVG texts Raster::FlatSize accepts as flat, and that drawing
// from the small raster changes no pixel. The first is a table of texts and drawn sizes, each with
// the small size expected or none. The second draws one veil onto three equal patterned surfaces,
// stretched from the small texture, copied piece by piece from it, and from a raster made at the
// drawn size. The surfaces are then compared row by row, with the full raster as the measure.
const std::string kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\"";

// kSvg leaves its tag open, so the size and the view are added here before the tag is closed. The
// rectangle's text goes in as it is.
std::string Veil(const std::string& rect, const std::string& view = "0 0 100 100") {
    return kSvg + " width=\"100\" height=\"100\" viewBox=\"" + view + "\">" + rect + "</svg>";
}

TEST(FlatArtTest, OnlyOneRectangleOfOneColourOverTheWholeViewIsFlat) {
    const std::string cover = "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#000000\" fill-opacity=\"0.5\"/>";
    struct Case {
        const char* what;
        std::string svg;
        int width, height;
        std::optional<std::pair<int, int>> small;
    };
    // The small raster keeps the view's shape with a longer side of 128, so 400 by 100 gives 128
    // by 32, but it is no larger than the drawn size, so 8 by 8 stays 8 by 8. Both sides must come
    // out whole: 997 by 991 would need 128 by 127.2 and gets none. Neither does a drawn size of
    // another shape than the view, such as 2274 by 2273.
    const Case cases[] = {
        {"the veil", Veil(cover), 2274, 2274, std::pair{128, 128}},
        {"with a declaration and spaces", "<?xml version=\"1.0\"?>\n" + Veil("\n  " + cover + "\n") + "\n", 500, 500, std::pair{128, 128}},
        {"a wide view", kSvg + " viewBox=\"0 0 400 100\"><rect width=\"400\" height=\"100\" fill=\"#fff\"/></svg>", 800, 200,
         std::pair{128, 32}},
        {"drawn smaller than the small size", Veil(cover), 8, 8, std::pair{8, 8}},
        {"drawn in another shape", Veil(cover), 2274, 2273, std::nullopt},
        {"a view of no whole shape", kSvg + " viewBox=\"0 0 997 991\"><rect width=\"997\" height=\"991\"/></svg>", 997, 991,
         std::nullopt},
        {"a rectangle short of the view", Veil("<rect x=\"0\" y=\"0\" width=\"99\" height=\"100\" fill=\"#000000\"/>"), 200, 200,
         std::nullopt},
        {"a rectangle moved", Veil("<rect x=\"1\" y=\"0\" width=\"100\" height=\"100\" fill=\"#000000\"/>"), 200, 200, std::nullopt},
        {"a view moved", Veil(cover, "10 0 100 100"), 200, 200, std::nullopt},
        {"an outline", Veil("<rect width=\"100\" height=\"100\" fill=\"#000000\" stroke=\"#ff0000\"/>"), 200, 200, std::nullopt},
        {"rounded corners", Veil("<rect width=\"100\" height=\"100\" rx=\"8\" fill=\"#000000\"/>"), 200, 200, std::nullopt},
        {"a gradient", Veil("<rect width=\"100\" height=\"100\" fill=\"url(#g)\"/>"), 200, 200, std::nullopt},
        {"two rectangles", render_fixture::SplitSvg(100, 100, "#ff0000", "#0000ff"), 200, 200, std::nullopt},
        {"a circle", Veil("<circle cx=\"50\" cy=\"50\" r=\"50\" fill=\"#000000\"/>"), 200, 200, std::nullopt},
        {"a group around it", Veil("<g>" + cover + "</g>"), 200, 200, std::nullopt},
        {"something after it", Veil(cover) + "<!-- -->", 200, 200, std::nullopt},
        {"the size differs from the view", kSvg + " width=\"50\" height=\"50\" viewBox=\"0 0 100 100\">" + cover + "</svg>", 200,
         200, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Raster::FlatSize(c.svg, c.width, c.height), c.small) << c.what;
}

// A null texture gives 0 by 0, which matches no expected size.
std::pair<int, int> SizeOf(SDL_Texture* texture) {
    int w = 0, h = 0;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    return {w, h};
}

// A target with a pattern under the art, so blending shows.
SDL_Surface* PatternTarget(int w, int h) {
    // The caller owns the surface and frees it; null means SDL could not make it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    // The pitch is in bytes, so it is divided by 4 to step through 32-bit pixels. Pixel (100, 100)
    // gets red 700 % 256 = 188, green 500 % 256 = 244 and blue 0x40, fully opaque.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                0xff000000u | static_cast<Uint32>((x * 7) % 256) << 16 | static_cast<Uint32>((y * 5) % 256) << 8 | 0x40u;
    return s;
}

TEST(FlatArtTest, TheVeilIsRasterisedSmallAndDrawsThePixelsOfARasterAtItsDrawnSize) {
    render_fixture::AssetsScope assets;
    const std::string veil = Veil("<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#203040\" fill-opacity=\"0.5\"/>");
    assets.dir.Write("veil.svg", veil);
    SpriteData sprite;
    sprite.name = "veil";
    sprite.file = assets.dir.path() / "veil.svg";
    sprite.size = {100, 100};

    constexpr int kW = 320, kH = 240;
    // Covers x -20 to 285 and y 10 to 315 on a target of 320 by 240, so the clipped parts are
    // compared too, and a strip at the right stays free of the veil.
    const SDL_Rect dst{-20, 10, 305, 305};  // beyond the target's left, top and bottom edges
    SDL_Surface* small = PatternTarget(kW, kH);
    SDL_Surface* full = PatternTarget(kW, kH);
    SDL_Surface* tiled = PatternTarget(kW, kH);
    ASSERT_TRUE(small && full && tiled) << SDL_GetError();
    SDL_Renderer* smallRenderer = SDL_CreateSoftwareRenderer(small);
    SDL_Renderer* fullRenderer = SDL_CreateSoftwareRenderer(full);
    SDL_Renderer* tiledRenderer = SDL_CreateSoftwareRenderer(tiled);
    ASSERT_TRUE(smallRenderer && fullRenderer && tiledRenderer) << SDL_GetError();
    {
        // The block ends both texture stores before their renderers are destroyed below:
        // destroying an SDL renderer frees its textures as well.
        SpriteTextures textures(smallRenderer);
        // Drawn at 3 screen pixels a sprite pixel: the step of 1.25 above is 3.05, 305 pixels.
        SDL_Texture* tex = textures.For(sprite, 3.0f).texture;
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(SizeOf(tex), std::make_pair(128, 128));
        // Four bytes a pixel make 65536 bytes; a raster at the drawn size would take 305 * 305 * 4
        // = 372100.
        EXPECT_EQ(textures.ArtBytes(), std::size_t{128 * 128 * 4});
        ASSERT_EQ(SDL_RenderCopy(smallRenderer, tex, nullptr, &dst), 0) << SDL_GetError();
        // Copied a texture's size at a time instead of stretched: the same pixels again.
        const Quad::Corners corners{{-20, 315}, {285, 315}, {-20, 10}, {285, 10}};
        SpriteTextures tiledTextures(tiledRenderer);
        // Opaque white as the tint leaves the texture's colours as they are.
        Quad::DrawFlat(tiledRenderer, tiledTextures.For(sprite, 3.0f).texture, corners, SDL_Color{255, 255, 255, 255});
        SDL_RenderFlush(tiledRenderer);
    }
    std::string error;
    const Raster::SurfacePtr raster = Raster::Decode(veil, 305, 305, "veil.svg", error);
    ASSERT_TRUE(raster) << error;
    ASSERT_EQ(raster->w, 305);
    EXPECT_TRUE(Raster::OneColour(*raster));
    // Half opacity is stored as 0x7f, and each colour channel comes out two below the one asked
    // for: 0x20 becomes 0x1e.
    EXPECT_EQ(static_cast<const Uint32*>(raster->pixels)[0], 0x7f1e2e3eu) << "#203040 at half, as nanosvg rounds it (ARGB)";
    SDL_Texture* whole = SDL_CreateTexture(fullRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 305, 305);
    ASSERT_NE(whole, nullptr) << SDL_GetError();
    SDL_UpdateTexture(whole, nullptr, raster->pixels, raster->pitch);
    // Blending lets the half-clear veil mix with the pattern. At 305 pixels drawn on 305, the
    // linear scaling has nothing to stretch.
    SDL_SetTextureBlendMode(whole, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(whole, SDL_ScaleModeLinear);
    ASSERT_EQ(SDL_RenderCopy(fullRenderer, whole, nullptr, &dst), 0) << SDL_GetError();
    SDL_DestroyTexture(whole);

    // SDL may hold drawing back in a queue, and the surfaces' pixels are read directly below.
    SDL_RenderFlush(smallRenderer);
    int differing = 0, differingTiled = 0;
    for (int y = 0; y < kH; ++y) {
        // Compared row by row because a surface's pitch may be wider than its pixels. Each
        // differing row counts once, however many of its pixels differ.
        differing += std::memcmp(static_cast<const Uint8*>(small->pixels) + y * small->pitch,
                                 static_cast<const Uint8*>(full->pixels) + y * full->pitch, kW * 4) != 0;
        differingTiled += std::memcmp(static_cast<const Uint8*>(tiled->pixels) + y * tiled->pitch,
                                      static_cast<const Uint8*>(full->pixels) + y * full->pitch, kW * 4) != 0;
    }
    EXPECT_EQ(differing, 0) << "rows that differ from the full raster's drawing";
    EXPECT_EQ(differingTiled, 0) << "rows of the tiled copy that differ from the full raster's drawing";
    // The veil darkened what it covers and left the rest.
    const auto at = [&](int x, int y) { return static_cast<const Uint32*>(small->pixels)[y * small->pitch / 4 + x]; };
    // x = 300 lies right of the veil's edge at 285, so the pattern must be untouched: red 2100 %
    // 256 = 52, green 244.
    EXPECT_EQ(at(300, 100), 0xff000000u | Uint32{(300 * 7) % 256} << 16 | Uint32{(100 * 5) % 256} << 8 | 0x40u) << "outside";
    EXPECT_NE(at(100, 100), 0xff000000u | Uint32{(100 * 7) % 256} << 16 | Uint32{(100 * 5) % 256} << 8 | 0x40u) << "inside";
    // The renderers go first, as each draws into a surface it does not own.
    SDL_DestroyRenderer(smallRenderer);
    SDL_DestroyRenderer(fullRenderer);
    SDL_DestroyRenderer(tiledRenderer);
    SDL_FreeSurface(small);
    SDL_FreeSurface(full);
    SDL_FreeSurface(tiled);
}

}  // namespace
