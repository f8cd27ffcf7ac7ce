// While the window is being resized the art keeps the raster it has (drawn stretched); once the
// size has settled it is rasterised again at the new scale, so it is sharp at the new size.
#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/render/renderer_sprites.h"
#include "support/render_fixture.h"

namespace {

std::pair<int, int> SizeOf(SDL_Texture* texture) {
    int w = 0, h = 0;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    return {w, h};
}

TEST(SpriteRasterTest, AResizeDrawsTheOldRasterUntilItSettlesThenTheArtIsRasterisedAtTheNewScale) {
    render_fixture::AssetsScope assets;
    assets.dir.Write("bus.svg", render_fixture::SplitSvg(100, 50, "#ff0000", "#0000ff"));
    assets.dir.Write("sun.svg", render_fixture::SplitSvg(100, 50, "#ffff00", "#00ff00"));
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        SpriteData bus, sun;
        bus.name = "bus";
        bus.file = assets.dir.path() / "bus.svg";
        bus.size = {100, 50};
        sun = bus;
        sun.name = "sun";
        sun.file = assets.dir.path() / "sun.svg";
        SpriteTextures textures(renderer);

        SDL_Texture* first = textures.For(bus, 1.0f).texture;
        EXPECT_EQ(SizeOf(first), std::make_pair(100, 50)) << "the reference screen: sprite pixels as they are";
        textures.HoldRasters(true);
        for (const float scale : {1.3f, 1.7f, 2.0f})
            EXPECT_EQ(textures.For(bus, scale).texture, first) << "no new raster at " << scale << " while the size moves";
        // Art first drawn during the resize has nothing to stretch: it is rasterised at once.
        EXPECT_EQ(SizeOf(textures.For(sun, 2.0f).texture), std::make_pair(244, 122));
        textures.HoldRasters(false);
        // Settled at twice the reference: the next step of 1.25 at or above it is 1.25^4 = 2.44.
        SDL_Texture* sharp = textures.For(bus, 2.0f).texture;
        EXPECT_NE(sharp, first);
        EXPECT_EQ(SizeOf(sharp), std::make_pair(244, 122));
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

TEST(SpriteRasterTest, ANewScenesArtMakesRoomBeforeItIsRasterisedNotAtTheEndOfTheFrame) {
    // Two scenes of four 4 MB rasters each on a 2048 x 1024 screen: the budget, two screens of
    // pixels (16 MB), holds one scene's, and the second scene's frame must not hold both.
    constexpr int kPerScene = 4, kSide = 1024;
    render_fixture::AssetsScope assets;
    std::vector<SpriteData> art(2 * kPerScene);
    for (int i = 0; i < 2 * kPerScene; ++i) {
        const std::string file = "art" + std::to_string(i) + ".svg";
        assets.dir.Write(file, render_fixture::SplitSvg(kSide, kSide, i % 2 ? "#ff0000" : "#0000ff", "#ffffff"));
        art[i].name = file;
        art[i].file = assets.dir.path() / file;
        art[i].size = {kSide, kSide};
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        SpriteTextures textures(renderer);
        EXPECT_EQ(textures.ArtBudget(), std::size_t{8} << 20) << "before a screen size is known";
        textures.SetScreen(2048, 1024);
        ASSERT_EQ(textures.ArtBudget(), std::size_t{16} << 20);
        for (int i = 0; i < kPerScene; ++i) ASSERT_NE(textures.For(art[i], 1.0f).texture, nullptr);
        ASSERT_EQ(textures.ArtBytes(), std::size_t{16} << 20) << "one scene fills the budget";
        textures.EndFrame();
        textures.EndFrame();  // a frame of something else: the first scene's art is not the last frame's
        std::vector<SDL_Texture*> drawn;
        for (int i = kPerScene; i < 2 * kPerScene; ++i) {
            drawn.push_back(textures.For(art[i], 1.0f).texture);
            EXPECT_LE(textures.ArtBytes(), std::size_t{16} << 20) << "after drawing " << art[i].name;
        }
        for (int i = kPerScene; i < 2 * kPerScene; ++i)
            EXPECT_EQ(textures.For(art[i], 1.0f).texture, drawn[i - kPerScene]) << art[i].name << " kept through its own frame";
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

}  // namespace
