// The celebration on the shipped scene, as drawn: the effects and the character each put
// something on screen over the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/register_all.h"
#include "core/game_manager.h"
#include "platform/audio/audio.h"
#include "platform/scene/camera.h"
#include "platform/device/device.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/render/renderer.h"
#include "platform/graphics/resources.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/texture.h"
#include "sound/sound_manager.h"

namespace {

// The camera, the renderer and the pixel comparison share this size, so every frame passed to
// Changed must cover it.
constexpr int kWidth = 480, kHeight = 270;

// The share of pixels that differ clearly between two frames.
double Changed(const Texture2D& a, const Texture2D& b) {
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            // The three channel differences are summed before the test and alpha is ignored: 0.03
            // in each channel gives 0.09 and does not count, 0.04 in each gives 0.12 and does.
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.1f) ++changed;
        }
    // The cast comes first because an integer division would give 0 for any partial change. Of
    // 129600 pixels, a share of 0.02 is 2592 and 0.10 is 12960.
    return static_cast<double>(changed) / (kWidth * kHeight);
}

TEST(CelebrationView, EffectsAndCharacterAreDrawnOverTheGame) {
    Log::SetEcho(false);
    Device::SetNetworkReachable(false);
    Random::Seed(7);
    Audio::Open(true);
    RegisterAllComponents();
    Camera::Main().SetScreenSize(kWidth, kHeight);
    const std::filesystem::path assets = std::filesystem::path(WOBBLEBUS_SOURCE_DIR) / "assets";
    Resources::SetRoot(assets);
    Scene scene;
    scene.MakeActive();
    const SceneLoadResult loaded = LoadScene(scene, assets, "scene.json");
    ASSERT_TRUE(loaded.ok) << (loaded.errors.empty() ? "" : loaded.errors[0]);
    scene.Step(1.0f / 60);

    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    gm->SelectPackage(PackageType::orvel);
    gm->OpenGame(0);
    scene.StepSeconds(0.5f);
    // OpenResult is called directly here, so the buttons are hidden and locked by hand first, as a
    // game does before its celebration.
    gm->FunctionBtnActive(false);
    gm->SetButtonInActive(true);
    gm->OpenResult();
    // Effects start a tenth of a second apart, so about twenty are due by now; the check below
    // asks for more than five.
    scene.StepSeconds(2.0f);
    ASSERT_GT(gm->FXParent->ChildCount(), 5u);

    Renderer renderer({.headless = true, .width = kWidth, .height = kHeight});
    ASSERT_TRUE(renderer.Ok()) << renderer.Error();
    const auto frame = [&] {
        renderer.Draw(scene);
        return renderer.ReadScreen();
    };
    // The scene is not stepped between the three draws, so nothing moves and a difference comes
    // from the object switched off.
    const std::shared_ptr<Texture2D> all = frame();
    gm->FXParent->SetActive(false);
    const std::shared_ptr<Texture2D> withoutEffects = frame();
    // The effects return before the character goes, so each comparison with the full frame has one
    // thing missing.
    gm->FXParent->SetActive(true);
    gm->ResultAni->gameObject().SetActive(false);
    const std::shared_ptr<Texture2D> withoutCharacter = frame();

    EXPECT_GT(Changed(*all, *withoutEffects), 0.02) << "the effects show";
    EXPECT_GT(Changed(*all, *withoutCharacter), 0.10) << "the character shows";
    Share::SoundManager::RemoveInstance();
    Log::SetEcho(true);
}

}  // namespace
