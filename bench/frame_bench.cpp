// One whole frame of the game as shipped, on its busiest screen (the lobby's five buses):
// input, updates, sequences, delayed calls, tweens, drawing what changed, the end of the frame.
// Drawn, its ratio is to copying the frame's bytes once; undrawn, as headless frames are, to the
// 1/60 s a frame may take. And the logic of a frame in the celebration, the heaviest moment.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/application.h"
#include "app/register_all.h"
#include "core/enums.h"
#include "core/game_manager.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/scene/component_registry.h"
#include "platform/input/input.h"
#include "platform/base/log.h"
#include "platform/render/renderer.h"
#include "platform/graphics/resources.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"
#include "ratio_report.h"

namespace {
constexpr float kStep = 1.0f / 60.0f;

// The shipped scene, walked to the lobby once per benchmark.
struct Game {
    Scene scene;
    std::unique_ptr<Renderer> renderer;
    bool ok = false;

    Game() {
        Log::SetEcho(false);
        Audio::Open(true);
        RegisterAllComponents();
        const auto assets = Application::DefaultAssets();
        Resources::SetRoot(assets);
        scene.MakeActive();
        Renderer::Options o;
        o.width = 1920;
        o.height = 1080;
        renderer = std::make_unique<Renderer>(o);
        const SceneLoadResult r = LoadScene(scene, assets, "scene.json");
        if (!r.ok || !renderer->Ok()) return;
        GameObject* intro = scene.Find("Canvas/Intro");
        for (int i = 0; i < 60 * 20 && intro && !intro->ActiveInHierarchy(); ++i) Frame(false);
        if (!intro || !InvokeOperation(*intro, "Intro.OnClickStart", {})) return;
        for (int i = 0; i < 90; ++i) Frame(false);
        const GameObject* lobby = scene.Find("Canvas/MainLobby/PackageSelect");
        if (!lobby || !lobby->ActiveInHierarchy()) return;
        renderer->Draw(scene);  // rasterises the lobby's art once
        ok = true;
    }
    ~Game() { Log::SetEcho(true); }

    void Frame(bool draw) {
        scene.BeginFrame(kStep, kStep);
        Input::Dispatch(scene);
        scene.RunUpdate();
        scene.RunTimers();
        if (draw) renderer->Draw(scene);
        scene.RunEndOfFrame();
        scene.EndFrame();
    }
};

void BM_GameFrameInTheLobby(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    Game game;
    if (!game.ok) {
        state.SkipWithError("the shipped scene did not reach the lobby");
        return;
    }
    std::vector<std::uint8_t> src(static_cast<std::size_t>(1920) * 1080 * 4, 7), dst(src.size());
    double subject = 0, baseline = 0;
    for (auto _ : state) {
        const auto t0 = bench::Clock::now();
        game.Frame(draw);
        benchmark::ClobberMemory();
        const auto t1 = bench::Clock::now();
        subject += bench::Seconds(t0, t1);
        if (draw) {
            std::memcpy(dst.data(), src.data(), src.size());
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
            baseline += bench::Seconds(t1, bench::Clock::now());
        }
    }
    // Drawn: against copying the frame's bytes once; undrawn: against the 1/60 s a frame may take.
    if (draw) bench::Report(state, subject, baseline, 6);
    else bench::Report(state, subject, static_cast<double>(state.iterations()) * kStep, 0.02);
}
BENCHMARK(BM_GameFrameInTheLobby)->ArgName("drawn")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The game's logic in its heaviest moment: the celebration over the house game, its effects
// spawning and flying with their tweens, the characters' skeleton animated, against the 1/60 s a
// frame may take. Timed only between 1.5 and 2.5 s in, when most of the thirty effects are up;
// the celebration is started again before it ends and steps back.
void BM_GameLogicInTheCelebration(benchmark::State& state) {
    Game game;
    GameManager* gm = GameManager::Instance();
    if (!game.ok || !gm) {
        state.SkipWithError("the shipped scene did not reach the lobby");
        return;
    }
    Device::SetNetworkReachable(false);
    gm->SelectPackage(PackageType::tuvak);
    gm->OpenGame(0);
    for (int i = 0; i < 60; ++i) game.Frame(false);
    constexpr int kLeadIn = 90, kTimed = 60;
    double subject = 0;
    int inCelebration = kLeadIn + kTimed;
    for (auto _ : state) {
        if (inCelebration == kLeadIn + kTimed) {
            gm->RemoveAllFX();
            gm->OpenResult();
            for (int i = 0; i < kLeadIn; ++i) game.Frame(false);
            inCelebration = kLeadIn;
        }
        const auto t0 = bench::Clock::now();
        game.Frame(false);
        benchmark::ClobberMemory();
        subject += bench::Seconds(t0, bench::Clock::now());
        ++inCelebration;
    }
    bench::Report(state, subject, static_cast<double>(state.iterations()) * kStep, 0.02);
}
BENCHMARK(BM_GameLogicInTheCelebration)->Unit(benchmark::kMicrosecond);
}  // namespace
