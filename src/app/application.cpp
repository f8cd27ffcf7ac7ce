#include "app/application.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/register_all.h"
#include "app/script_runner.h"
#include "app/trace_writer.h"
#include "platform/gallery/gallery.h"
#include "platform/audio/audio.h"
#include "platform/scene/camera.h"
#include "platform/device/device.h"
#include "platform/window/event_pump.h"
#include "platform/input/input.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/base/resource_files.h"
#include "platform/scene/json_limits.h"
#include "platform/render/renderer.h"
#include "platform/graphics/resources.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"
#include "platform/graphics/screen.h"
#include "platform/video/video.h"

namespace {
constexpr float kStep = 1.0f / 60.0f;

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, std::string& error) {
    std::string why;
    const auto text = Resources::ReadRegularFile(file, why);
    if (!text) {
        error = "cannot open " + file.string() + ": " + why;
        return std::nullopt;
    }
    auto doc = JsonLimits::Parse(*text, why);
    if (!doc) error = file.string() + ": " + why;
    return doc;
}

// A screenshot name from a script: a plain .png file name inside --out.
bool PlainPngName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." && name.size() > 4 &&
           name.ends_with(".png");
}
}  // namespace

struct Application::State {
    Scene scene;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<TraceWriter> trace;
    std::filesystem::path assets;

    ~State() { Screen::SetReader(nullptr); }

    void MakeRenderer(const Renderer::Options& options) {
        renderer = std::make_unique<Renderer>(options);
        // The game's screen capture reads this frame, drawn for it when headless.
        Screen::SetReader([this] { return renderer ? renderer->ReadFrame(scene) : nullptr; });
    }

    // One frame in the engine's order; headless frames are drawn only when something reads them.
    void Frame(float dt, float realDt, bool draw) {
        scene.BeginFrame(dt, realDt);
        Input::Dispatch(scene);
        scene.RunUpdate();
        scene.RunTimers();
        if (draw && renderer) renderer->Draw(scene);
        scene.RunEndOfFrame();
        if (draw && renderer) renderer->Present();
        scene.EndFrame();
    }
};

Application::Application(Options options) : options_(std::move(options)), state_(std::make_unique<State>()) {
    state_->scene.MakeActive();
    state_->assets = options_.assets.empty() ? DefaultAssets() : std::filesystem::path(options_.assets);
}

Application::~Application() {
    state_.reset();
    Audio::Close();
}

std::filesystem::path Application::DefaultAssets() {
    // The assets folder of the source tree this program was built from, or ./assets.
    const std::filesystem::path built = WOBBLEBUS_ASSETS;
    if (std::filesystem::exists(built / "scene.json")) return built;
    return "assets";
}

bool Application::LoadScene() {
    RegisterAllComponents();
    // The scene is one of the assets: no way out of the folder.
    if (!Resources::SafeResourcePath(options_.scene)) {
        std::fprintf(stderr, "wobblebus: --scene needs a file inside the assets folder: %s\n", options_.scene.c_str());
        return false;
    }
    Resources::SetRoot(state_->assets);
    const SceneLoadResult r = ::LoadScene(state_->scene, state_->assets, options_.scene);
    for (const std::string& e : r.errors) std::fprintf(stderr, "%s\n", e.c_str());
    return r.ok;
}

int Application::Run() {
    Random::Seed(options_.seed);
    if (!options_.lang.empty()) Device::SetLanguage(options_.lang);
    switch (options_.mode) {
        case Options::Mode::CheckScene: return CheckScene();
        case Options::Mode::Window: return RunWindow();
        case Options::Mode::Headless: return RunScript(options_.script);
        case Options::Mode::Demo: {
            std::filesystem::path script = options_.script.empty() ? state_->assets / "demo" / "demo_script.json"
                                                                   : std::filesystem::path(options_.script);
            const int code = RunScript(script);
            std::printf("demo screenshots and trace in %s\n", std::filesystem::absolute(options_.out).c_str());
            return code;
        }
    }
    return 2;
}

int Application::CheckScene() {
    Log::SetEcho(false);
    Audio::Open(true);
    if (!LoadScene()) return 2;
    const std::vector<std::string> problems = CheckSceneNames(state_->scene);
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    if (!problems.empty()) return 1;
    std::printf("scene ok: %s\n", (state_->assets / options_.scene).c_str());
    return 0;
}

int Application::RunWindow() {
    // The machine's own network answer unless the command line gives one; the real player.
    if (options_.network) Device::SetNetworkReachable(*options_.network);
    else Device::ClearNetworkOverride();
    Video::UseMpv(true);
    Renderer::Options ro;
    ro.headless = false;
    ro.width = options_.sizeGiven ? options_.width : 1280;
    ro.height = options_.sizeGiven ? options_.height : 720;
    state_->MakeRenderer(ro);
    if (!state_->renderer->Ok()) {
        // No display to open a window on: play the headless demo instead of doing nothing.
        std::fprintf(stderr, "wobblebus: no window (%s); running the headless demo\n", state_->renderer->Error().c_str());
        state_->renderer.reset();
        options_.mode = Options::Mode::Demo;
        return Run();
    }
    Audio::Open(false);
    if (!options_.trace.empty()) state_->trace = std::make_unique<TraceWriter>(options_.trace, state_->scene.Clock());
    if (!LoadScene()) return 2;
    double last = EventPump::Now();
    while (EventPump::Pump(*state_->renderer)) {
        const double now = EventPump::Now();
        // A long stall (a dragged window) must not fast-forward the game.
        const float dt = static_cast<float>(std::min(now - last, 0.1));
        last = now;
        state_->Frame(dt, dt, true);
        // Vsync paces the loop; where it does not, sleep the rest of the frame.
        EventPump::PaceFrame(1.0 / 60.0);
    }
    // Closing the window asks to quit too; a quit the game asked for is already in the trace.
    if (!Device::QuitRequested()) Device::Quit();
    return 0;
}

int Application::RunScript(const std::filesystem::path& scriptPath) {
    Device::SetNetworkReachable(options_.network.value_or(false));
    Video::UseFake(options_.videoBegin);
    std::string error;
    const auto script = ReadJsonFile(scriptPath, error);
    if (!script) {
        std::fprintf(stderr, "wobblebus: %s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(options_.out, ec);
    // A scripted run's gallery saves go beside its screenshots, never into the user's pictures.
    Gallery::SetPicturesFolder(options_.out);
    Camera::Main().SetScreenSize(options_.width, options_.height);
    Renderer::Options ro;
    ro.headless = true;
    ro.width = options_.width;
    ro.height = options_.height;
    state_->MakeRenderer(ro);
    if (!state_->renderer->Ok()) {
        std::fprintf(stderr, "wobblebus: cannot draw off screen: %s\n", state_->renderer->Error().c_str());
        return 2;
    }
    Audio::Open(true);
    const std::string traceFile = options_.trace.empty() && options_.mode == Options::Mode::Demo
                                      ? (std::filesystem::path(options_.out) / "trace.jsonl").string()
                                      : options_.trace;
    state_->trace = std::make_unique<TraceWriter>(traceFile, state_->scene.Clock());
    if (!state_->trace->Ok()) {
        std::fprintf(stderr, "wobblebus: cannot write the trace %s\n", traceFile.c_str());
        return 2;
    }
    if (!LoadScene()) return 2;

    State& st = *state_;
    ScriptRunner::Hooks hooks;
    hooks.frame = [&st] { st.Frame(kStep, kStep, false); };
    hooks.screenshot = [&st, &traceFile, this](const std::string& file, std::string& why) {
        if (!PlainPngName(file)) {
            why = "screenshot needs a plain file name ending in .png";
            return false;
        }
        const std::filesystem::path path = std::filesystem::path(options_.out) / file;
        std::error_code ec;
        if (!traceFile.empty() && std::filesystem::equivalent(path, traceFile, ec)) {
            why = "screenshot " + file + " would overwrite the trace";
            return false;
        }
        st.renderer->Draw(st.scene);
        if (!st.renderer->SaveScreenshot(path, why)) return false;
        Trace::Emit(TraceEvent("screenshot").Add("file", file));
        return true;
    };
    ScriptRunner runner(st.scene, *st.trace, hooks);
    const bool ok = runner.Run(*script);
    if (!ok) std::fprintf(stderr, "wobblebus: %s\n", runner.Error().c_str());
    TraceEvent end("end");
    end.Add("ok", ok);
    const nlohmann::json& last = st.trace->LastState();
    end.Add("package", last.value("package", std::string("NONE")));
    end.Add("game", last.value("game", 3));
    end.Add("lock", last.value("lock", false));
    end.Add("video", last.value("video", false));
    Trace::Emit(end);
    // A trace cut short (a full disk) is a failed run, whatever the script did.
    if (!st.trace->Close()) {
        std::fprintf(stderr, "wobblebus: cannot write the trace %s\n", st.trace->WriteError().c_str());
        return 1;
    }
    return ok ? 0 : 1;
}
