// The renderer's hot paths, each timed beside a baseline in the same loop so that the result reads
// as a ratio (counter "ratio" against "limit"): a whole frame of 30 sprites against copying the
// frame's bytes once, turned sprites against the same sprites upright, a frame where nothing moved,
// and the painter canvas's refresh. The game's own frame is in frame_bench.cpp.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/graphics/image.h"
#include "platform/render/renderer.h"
#include "platform/graphics/resources.h"
#include "platform/scene/scene.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/graphics/texture.h"
#include "ratio_report.h"

namespace {
using bench::Clock;
using bench::Seconds;
constexpr int kW = 1920, kH = 1080;

// Art written once into a temporary assets folder: a background and a few sprite shapes.
class BenchAssets {
public:
    BenchAssets() {
        dir_ = std::filesystem::temp_directory_path() / ("wobblebus-render-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "BG");
        Write("BG/Sky.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="1920" height="1080" viewBox="0 0 1920 1080">)"
                            R"(<rect width="1920" height="800" fill="#8fd3ff"/><rect y="800" width="1920" height="280" fill="#7cd65c"/>)"
                            R"(<circle cx="1600" cy="180" r="110" fill="#ffe066" stroke="#3d3553" stroke-width="8"/></svg>)");
        const char* fills[] = {"#ffcc00", "#ff5a5a", "#3aa0ff", "#5ad15a", "#ffffff"};
        for (int i = 0; i < 5; ++i)
            Write("BG/Bus" + std::to_string(i) + ".svg",
                  std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="160" viewBox="0 0 240 160">)") +
                      R"(<rect x="8" y="8" width="224" height="110" rx="30" fill=")" + fills[i] +
                      R"(" stroke="#3d3553" stroke-width="8"/><circle cx="60" cy="125" r="28" fill="#4a4060"/>)"
                      R"(<circle cx="180" cy="125" r="28" fill="#4a4060"/><rect x="30" y="30" width="60" height="40" fill="#bfe9ff"/></svg>)");
        previous_ = Resources::Root();
        Resources::SetRoot(dir_);
    }
    ~BenchAssets() {
        Resources::SetRoot(previous_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
    std::filesystem::path dir_, previous_;
};

// The background on the canvas and 30 buses in the world, scaled and tinted, turned or upright
// (a turned sprite costs the software renderer a rotated copy).
void BuildScene(Scene& scene, bool turned) {
    GameObject& canvas = scene.CreateRoot("Canvas");
    canvas.SetLocalScale({0.01f, 0.01f, 1});
    GameObject& bg = canvas.CreateChild("BG");
    bg.rect = UIRect{{1920, 1080}, {0.5f, 0.5f}};
    bg.AddComponent<Image>().sprite = Resources::LoadImage("BG/Sky");
    GameObject& world = scene.CreateRoot("World");
    for (int i = 0; i < 30; ++i) {
        GameObject& o = world.CreateChild("Bus" + std::to_string(i));
        o.SetLocalPosition({-8.0f + static_cast<float>(i % 6) * 3.2f, -4.0f + static_cast<float>(i / 6) * 2.0f, 0});
        if (turned) o.SetLocalEuler({0, 0, static_cast<float>((i * 37) % 50) - 25.0f});
        const float s = 0.7f + static_cast<float>(i % 4) * 0.2f;
        o.SetLocalScale({s, s, 1});
        SpriteRenderer& sr = o.AddComponent<SpriteRenderer>();
        sr.sprite = Resources::LoadImage("BG/Bus" + std::to_string(i % 5));
        sr.sortingOrder = i % 3;
        sr.color = {1, 1, 1, i % 7 == 0 ? 0.6f : 1.0f};
    }
}

Renderer::Options FullHd() {
    Renderer::Options o;
    o.width = kW;
    o.height = kH;
    return o;
}

// Copying the frame's bytes once: what a whole frame is measured against.
struct FrameCopy {
    std::vector<std::uint8_t> src = std::vector<std::uint8_t>(static_cast<std::size_t>(kW) * kH * 4, 7), dst = src;
    double Time() {
        const auto t0 = Clock::now();
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        return Seconds(t0, Clock::now());
    }
};

// Every frame drawn whole (as when everything moves), against the frame copy.
void BM_WholeFrame30SpritesVsCopy(benchmark::State& state) {
    BenchAssets assets;
    Renderer renderer(FullHd());
    renderer.SetRedraw(Renderer::Redraw::Whole);
    Scene scene;
    BuildScene(scene, state.range(0) != 0);
    renderer.Draw(scene);  // rasterises the art once
    FrameCopy copy;
    double subject = 0, baseline = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        renderer.Draw(scene);
        benchmark::ClobberMemory();
        subject += Seconds(t0, Clock::now());
        baseline += copy.Time();
    }
    bench::Report(state, subject, baseline, 6);
}
BENCHMARK(BM_WholeFrame30SpritesVsCopy)->ArgName("turned")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 30 turned sprites against the same 30 upright, each frame drawn whole.
void BM_TurnedVsUprightSprites(benchmark::State& state) {
    BenchAssets assets;
    Renderer turnedRenderer(FullHd()), uprightRenderer(FullHd());
    turnedRenderer.SetRedraw(Renderer::Redraw::Whole);
    uprightRenderer.SetRedraw(Renderer::Redraw::Whole);
    Scene turned, upright;
    BuildScene(turned, true);
    turnedRenderer.Draw(turned);
    BuildScene(upright, false);
    uprightRenderer.Draw(upright);
    double subject = 0, baseline = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        turnedRenderer.Draw(turned);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        uprightRenderer.Draw(upright);
        benchmark::ClobberMemory();
        subject += Seconds(t0, t1);
        baseline += Seconds(t1, Clock::now());
    }
    bench::Report(state, subject, baseline, 2);
}
BENCHMARK(BM_TurnedVsUprightSprites)->Unit(benchmark::kMillisecond);

// A frame where one bus moved a little (argument 1) or nothing moved (0), drawing what changed,
// against the frame copy.
void BM_ChangedFrameVsCopy(benchmark::State& state) {
    const bool moves = state.range(0) != 0;
    BenchAssets assets;
    Renderer renderer(FullHd());
    Scene scene;
    BuildScene(scene, false);
    GameObject* bus = scene.Find("World/Bus14");
    renderer.Draw(scene);
    FrameCopy copy;
    double subject = 0, baseline = 0;
    int frame = 0;
    for (auto _ : state) {
        if (moves && bus) bus->SetLocalPosition({-8.0f + 2 * 3.2f + static_cast<float>(frame % 20) * 0.01f, -4.0f + 2 * 2.0f, 0});
        const auto t0 = Clock::now();
        renderer.Draw(scene);
        benchmark::ClobberMemory();
        subject += Seconds(t0, Clock::now());
        baseline += copy.Time();
        ++frame;
    }
    bench::Report(state, subject, baseline, moves ? 1 : 0.1);
}
BENCHMARK(BM_ChangedFrameVsCopy)->ArgName("moves")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The painter's canvas shown through its 8-bit copy: its upload and the frame's drawing.
struct PaintedCanvas {
    Renderer renderer{FullHd()};
    Scene scene;
    std::shared_ptr<Texture2D> tex = std::make_shared<Texture2D>(1600, 900, TextureFormat::RGBAHalf);
    int frame = 0;

    PaintedCanvas() {
        GameObject& canvas = scene.CreateRoot("Canvas");
        canvas.SetLocalScale({0.01f, 0.01f, 1});
        GameObject& painted = canvas.CreateChild("Painter");
        painted.rect = UIRect{{1600, 900}, {0.5f, 0.5f}};
        tex->Fill({1, 1, 1, 1});
        tex->Apply();
        painted.AddComponent<Image>().sprite = Sprite::FromTexture(tex, {0, 0});
        renderer.Draw(scene);
    }
    // Paints a `patch`-sized square (0: everything), then times its refresh.
    double Refresh(int patch) {
        const Color c{static_cast<float>(frame % 2), 0.5f, 0.2f, 1};
        if (patch > 0) {
            const int x0 = (frame * 37) % (1600 - patch), y0 = (frame * 53) % (900 - patch);
            for (int y = y0; y < y0 + patch; ++y)
                for (int x = x0; x < x0 + patch; ++x) tex->SetPixel(x, y, c);
        } else {
            tex->Fill(c);
        }
        ++frame;
        const auto t0 = Clock::now();
        tex->Apply();
        renderer.Draw(scene);
        benchmark::ClobberMemory();
        return Seconds(t0, Clock::now());
    }
};

// A refresh of everything against copying the frame once.
void BM_CanvasRefreshVsCopy(benchmark::State& state) {
    PaintedCanvas painted;
    FrameCopy copy;
    double subject = 0, baseline = 0;
    for (auto _ : state) {
        subject += painted.Refresh(0);
        baseline += copy.Time();
    }
    bench::Report(state, subject, baseline, 2);
}
BENCHMARK(BM_CanvasRefreshVsCopy)->Unit(benchmark::kMillisecond);

// A 64-pixel patch's refresh against the whole canvas's, scaled by the patch's share of the
// canvas: 1 when the cost follows the painted area exactly.
void BM_CanvasPatchVsWholeByArea(benchmark::State& state) {
    constexpr int kPatch = 64;
    PaintedCanvas patch, whole;
    double subject = 0, baseline = 0;
    for (auto _ : state) {
        subject += patch.Refresh(kPatch);
        baseline += whole.Refresh(0);
    }
    bench::Report(state, subject, baseline * (kPatch * kPatch) / (1600.0 * 900.0), 2);
}
BENCHMARK(BM_CanvasPatchVsWholeByArea)->Unit(benchmark::kMillisecond);

}  // namespace
