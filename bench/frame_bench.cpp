// One whole frame of the game as shipped, on its busiest screen (the lobby's five buses):
// input, updates, sequences, delayed calls, tweens, drawing, the end of the frame. Drawn, it
// reads beside the memory traffic of the frame's bytes (BM_FrameMemcpyBaseline); undrawn, as
// headless frames are, beside the 1/60 s a frame may take ("x_realtime": simulated time per real time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "app/application.h"
#include "app/register_all.h"
#include "platform/audio/audio.h"
#include "platform/scene/component_registry.h"
#include "platform/input/input.h"
#include "platform/base/log.h"
#include "platform/render/renderer.h"
#include "platform/graphics/resources.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"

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
    for (auto _ : state) {
        game.Frame(draw);
        benchmark::ClobberMemory();
    }
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kStep, benchmark::Counter::kIsRate);
    if (draw) state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1920 * 1080 * 4);
}
BENCHMARK(BM_GameFrameInTheLobby)->ArgName("drawn")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
}  // namespace
