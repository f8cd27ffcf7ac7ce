// The painter's hot paths, each timed beside its baseline in the same loop so that the result
// reads as a ratio (counter "ratio", against the counter "limit"): the stamp, the painted share,
// the refresh of the 8-bit copy and a whole frame of a fast stroke.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "games/draw/sample_collision_painter.h"
#include "platform/graphics/image.h"
#include "platform/graphics/sprite.h"
#include "platform/graphics/texture.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace {
constexpr int kW = 2048, kH = 1536, kBrush = 64;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void Report(benchmark::State& state, double subject, double baseline, double limit) {
    const double n = static_cast<double>(state.iterations());
    state.counters["subject_us"] = subject / n * 1e6;
    state.counters["baseline_us"] = baseline / n * 1e6;
    state.counters["ratio"] = subject / baseline;
    state.counters["limit"] = limit;
}

// A round brush: what a child's finger paints.
std::shared_ptr<Texture2D> DiscBrush() {
    auto t = std::make_shared<Texture2D>(kBrush, kBrush, TextureFormat::RGBAHalf);
    const float r = kBrush / 2.0f;
    for (int y = 0; y < kBrush; ++y)
        for (int x = 0; x < kBrush; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
            t->SetPixel(x, y, {1, 1, 1, dx * dx + dy * dy <= r * r ? 1.0f : 0.0f});
        }
    return t;
}

// A 2048 x 1536 painter whose picture area covers everything but a frame around the edge.
struct BigPainter {
    Scene scene;
    SampleCollisionPainter* painter = nullptr;
    std::vector<std::uint8_t> mask;  // the brush's pixels as the baselines read them
    std::shared_ptr<Texture2D> background;  // the picture area

    BigPainter() {
        Camera::Main().SetScreenSize(1920, 1080);
        GameObject& canvas = scene.CreateRoot("Canvas");
        canvas.SetLocalScale({0.01f, 0.01f, 1});
        GameObject& o = canvas.CreateChild("Painter");
        o.rect = UIRect{{kW, kH}, {0.5f, 0.5f}};
        auto bg = std::make_shared<Texture2D>(kW, kH, TextureFormat::RGBAHalf);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) bg->SetPixel(x, y, {1, 1, 1, x > 40 && y > 40 && x < kW - 40 && y < kH - 40 ? 1.0f : 0.0f});
        o.AddComponent<Image>().sprite = Sprite::FromTexture(bg);
        background = bg;
        painter = &o.AddComponent<SampleCollisionPainter>();
        const auto brush = DiscBrush();
        painter->m_Brush = Sprite::FromTexture(brush);
        painter->InitCanvas(&Camera::Main());
        for (int y = 0; y < kBrush; ++y)
            for (int x = 0; x < kBrush; ++x) mask.push_back(brush->GetPixel(x, y).a > 0 ? 1 : 0);
    }
    Vec2 ScreenAt(float x, float y) const {
        const Vec2 off = painter->PivotOffsetSize();
        return Camera::Main().WorldToScreen(painter->gameObject().TransformPoint({x - off.x, y - off.y, 0}));
    }
};

// The stamp against a plain masked 8-byte store over the same 64 x 64 pixels.
void BM_StampVsMaskedStore(benchmark::State& state) {
    BigPainter big;
    Texture2D& canvas = *big.painter->Canvas();
    std::vector<std::uint64_t> plain(static_cast<std::size_t>(kW) * kH, 0);
    double subject = 0, baseline = 0;
    int i = 0;
    for (auto _ : state) {
        const int cx = 100 + (i * 97) % (kW - 200), cy = 100 + (i * 61) % (kH - 200);
        const Vec2 at = big.ScreenAt(static_cast<float>(cx) + 0.5f, static_cast<float>(cy) + 0.5f);
        const Color c{static_cast<float>(i % 3) / 2, 0.5f, 1, 1};
        const auto t0 = Clock::now();
        big.painter->OnDown(at, c);
        const auto t1 = Clock::now();
        const std::uint64_t v = 0x3c003c0038003c00ull + static_cast<std::uint64_t>(i % 3);
        std::uint64_t* origin = plain.data() + static_cast<std::size_t>(cy - kBrush / 2) * kW + (cx - kBrush / 2);
        for (int y = 0; y < kBrush; ++y)
            for (int x = 0; x < kBrush; ++x)
                if (big.mask[static_cast<std::size_t>(y * kBrush + x)]) origin[static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)] = v;
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        subject += Seconds(t0, t1);
        baseline += Seconds(t1, t2);
        ++i;
    }
    benchmark::DoNotOptimize(canvas.HalfData());
    Report(state, subject, baseline, 1.5);
}
BENCHMARK(BM_StampVsMaskedStore);

// The painted share of a canvas painted over its left half, against reading the same samples
// (the picture area's alpha and the canvas pixel, one pixel in eight).
void BM_DrawPerVsStridedRead(benchmark::State& state) {
    BigPainter big;
    for (float x = 32; x < kW / 2.0f; x += 32)
        for (float y = 32; y < kH; y += 32) big.painter->OnDown(big.ScreenAt(x + 0.5f, y + 0.5f), {x / kW, 0.3f, 0.7f, 1});
    const std::uint16_t* bg = big.background->HalfData();
    const std::uint16_t* canvas = big.painter->Canvas()->HalfData();
    const std::size_t pixels = static_cast<std::size_t>(kW) * kH;
    double subject = 0, baseline = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(big.painter->DrawPer());
        const auto t1 = Clock::now();
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < pixels; i += 8) {
            std::uint64_t px = 0;
            std::memcpy(&px, canvas + i * 4, 8);
            sum += bg[i * 4 + 3] + px;
        }
        benchmark::DoNotOptimize(sum);
        const auto t2 = Clock::now();
        subject += Seconds(t0, t1);
        baseline += Seconds(t1, t2);
    }
    Report(state, subject, baseline, 1.3);
}
BENCHMARK(BM_DrawPerVsStridedRead)->Unit(benchmark::kMillisecond);

// The 8-bit copy refreshed after a frame of eight stamps of a fast diagonal stroke, against a
// refresh of the whole canvas.
void BM_RefreshAfterEightStampsVsFull(benchmark::State& state) {
    BigPainter big;
    Texture2D& canvas = *big.painter->Canvas();
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(kW) * kH * 4);
    double subject = 0, baseline = 0;
    int i = 0;
    for (auto _ : state) {
        const float x0 = 200.0f + static_cast<float>((i * 131) % 1400), y0 = 200.0f + static_cast<float>((i * 71) % 1000);
        big.painter->OnDown(big.ScreenAt(x0, y0), {1, 0, 0, 1});
        big.painter->OnDraw(big.ScreenAt(x0 + 2000, y0 + 2000), {0, 0, 1, 1});
        const std::uint64_t seen = canvas.Version();
        big.painter->Update();  // eight stamps, one upload
        const PixelRect region = canvas.ChangedSince(seen);
        const auto t0 = Clock::now();
        canvas.CopyRGBA8(region, copy.data(), region.w * 4);
        const auto t1 = Clock::now();
        canvas.CopyRGBA8({0, 0, kW, kH}, copy.data(), kW * 4);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        subject += Seconds(t0, t1);
        baseline += Seconds(t1, t2);
        big.painter->ClearCanvas();
        ++i;
    }
    Report(state, subject, baseline, 0.05);
}
BENCHMARK(BM_RefreshAfterEightStampsVsFull)->Unit(benchmark::kMillisecond);

// The full refresh (half floats to bytes) against a plain loop that turns each 8-byte pixel
// into 4 bytes.
void BM_FullRefreshVsPlainCopy(benchmark::State& state) {
    BigPainter big;
    Texture2D& canvas = *big.painter->Canvas();
    const std::uint16_t* src = canvas.HalfData();
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(kW) * kH * 4), plain(copy.size());
    const std::size_t channels = static_cast<std::size_t>(kW) * kH * 4;
    double subject = 0, baseline = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        canvas.CopyRGBA8({0, 0, kW, kH}, copy.data(), kW * 4);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        for (std::size_t c = 0; c < channels; ++c) plain[c] = static_cast<std::uint8_t>(src[c] >> 8);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        subject += Seconds(t0, t1);
        baseline += Seconds(t1, t2);
    }
    Report(state, subject, baseline, 2.0);
}
BENCHMARK(BM_FullRefreshVsPlainCopy)->Unit(benchmark::kMillisecond);

// One frame of a fast stroke: the drag call, the drain of eight stamps with its upload and the
// refresh of what changed, against the 2 ms a frame may spend painting.
void BM_FastStrokeFrameVsTwoMs(benchmark::State& state) {
    BigPainter big;
    Texture2D& canvas = *big.painter->Canvas();
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(kW) * kH * 4);
    double subject = 0;
    int i = 0;
    big.painter->OnDown(big.ScreenAt(100, 100), {1, 0, 0, 1});
    for (auto _ : state) {
        // The finger crosses a third of the canvas every frame.
        const float x = 100.0f + static_cast<float>((i * 700) % 1800), y = 100.0f + static_cast<float>((i * 450) % 1300);
        const std::uint64_t seen = canvas.Version();
        const auto t0 = Clock::now();
        big.painter->OnDraw(big.ScreenAt(x, y), {0, 0.5f, 1, 1});
        big.painter->Update();
        const PixelRect region = canvas.ChangedSince(seen);
        canvas.CopyRGBA8(region, copy.data(), region.w * 4);
        benchmark::ClobberMemory();
        subject += Seconds(t0, Clock::now());
        ++i;
    }
    Report(state, subject, 0.002 * static_cast<double>(state.iterations()), 1.0);
}
BENCHMARK(BM_FastStrokeFrameVsTwoMs)->Unit(benchmark::kMillisecond);

}  // namespace
