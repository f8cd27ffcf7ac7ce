#include "app/application.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/clip_check.h"
#include "app/register_all.h"
#include "app/scene_edits_check.h"
#include "app/script_runner.h"
#include "app/settings.h"
#include "app/trace_writer.h"
#include "core/youtube_list.h"
#include "platform/gallery/gallery.h"
#include "platform/audio/audio.h"
#include "platform/scene/camera.h"
#include "platform/device/device.h"
#include "platform/device/launch_clock.h"
#include "platform/device/network.h"
#include "platform/base/trace.h"
#include "platform/window/display.h"
#include "platform/window/event_pump.h"
#include "platform/window/focus_ring.h"
#include "platform/input/focus.h"
#include "platform/window/fullscreen_switch.h"
#include "platform/window/window_presence.h"
#include "platform/window/window_size.h"
#include "platform/input/input.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/base/resource_files.h"
#include "platform/scene/json_limits.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_check.h"
#include "platform/graphics/resources.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"
#include "platform/graphics/screen.h"
#include "platform/video/video.h"

namespace {
constexpr float kStep = 1.0f / 60.0f;
// A headless script's frames run back to back; in the browser, this long between the page's turns.
constexpr double kHeadlessSliceSeconds = 0.012;

Focus::Mode InputMode(const std::string& name) {
    if (name == "keys") return Focus::Mode::Keys;
    if (name == "scan-1") return Focus::Mode::ScanOne;
    if (name == "scan-2") return Focus::Mode::ScanTwo;
    return Focus::Mode::Pointer;
}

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
// Says how many gallery saves failed since `failedBefore` was read; whether any did.
bool LostPictures(std::size_t failedBefore) {
    const std::size_t lost = Gallery::FailedSaves() - failedBefore;
    if (lost > 0) std::fprintf(stderr, "wobblebus: %zu picture%s could not be saved to the gallery\n", lost, lost == 1 ? "" : "s");
    return lost > 0;
}

}  // namespace

struct Application::State {
    Scene scene;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<TraceWriter> trace;
    std::filesystem::path assets;
    WindowPresence presence;
    // When the window (or the off-screen frame) was made and the scene loaded, since launch.
    std::optional<double> drawingAt, sceneAt;
    // The mixer pauses with the game; other players (the video) add their own listeners.
    int heldSounds = 0;  // the mixer channels the last hold froze or let go
    int audioHold = Device::AddHoldListener([this](bool holding) { heldSounds = Audio::Hold(holding); });

    ~State() {
        Device::SetHolding(false);
        Device::RemoveHoldListener(audioHold);
        Screen::SetReader(nullptr);
    }

    // Minimised, hidden or without focus: the clock stops (no frames run), every sound pauses
    // and nothing is drawn, until the window is back.
    void Presence(WindowPresence::Change change) {
        if (!presence.Apply(change)) return;
        const bool away = presence.Away();
        const std::string why = away ? presence.Reason() : std::string();
        Log::Info(away ? "holding still: " + why : std::string("going on"));
        Device::SetHolding(away);
        // With the sounds it paused or let go on (always 0 without a sound device).
        if (away) Trace::Emit(TraceEvent("window").Add("op", "hold").Add("why", why).Add("sounds", heldSounds));
        else Trace::Emit(TraceEvent("window").Add("op", "resume").Add("sounds", heldSounds));
    }

    void MakeRenderer(const Renderer::Options& options) {
        renderer = std::make_unique<Renderer>(options);
        // The focus ring above everything, in the frame the screenshots read too.
        renderer->SetTopLayer([this] { FocusRing::DrawCurrent(*renderer); });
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
    // Installed: PREFIX/bin/wobblebus (PREFIX/games/ in a Debian package) beside
    // PREFIX/share/wobblebus, wherever PREFIX is.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && (exe.parent_path().filename() == "bin" || exe.parent_path().filename() == "games")) {
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "wobblebus";
        if (std::filesystem::exists(installed / "scene.json", ec)) return installed;
    }
    // Else the assets folder of the source tree this program was built from, or ./assets.
    const std::filesystem::path built = WOBBLEBUS_ASSETS;
    if (std::filesystem::exists(built / "scene.json", ec)) return built;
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
    // The game plays on, but says what in the scene will keep it from being played.
    if (r.ok)
        for (const std::string& p : SceneEditsCheck::Problems(state_->scene)) Log::Error(p);
    return r.ok;
}

int Application::Run() {
    Random::Seed(options_.seed);
    if (!options_.lang.empty()) Device::SetLanguage(options_.lang);
    switch (options_.mode) {
        case Options::Mode::CheckScene: return CheckScene();
        case Options::Mode::CheckClips: return CheckClips();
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
    std::vector<std::string> problems = CheckSceneNames(state_->scene);
    // Edits that load but leave a game nobody can play (already logged by LoadScene, unechoed).
    for (std::string& p : SceneEditsCheck::Problems(state_->scene)) problems.push_back(std::move(p));
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    // Drawn, but far beyond the screen: worth a look, though the scene still plays.
    for (const std::string& w : ScreenCheck::FarBeyondTheScreen(state_->scene)) std::fprintf(stderr, "%s\n", w.c_str());
    if (!problems.empty()) return 1;
    std::printf("scene ok: %s\n", (state_->assets / options_.scene).c_str());
    return 0;
}

int Application::CheckClips() {
    // The links as a window run reads them: the user's settings, else the shipped, else the built-in.
    Resources::SetRoot(state_->assets);
    YoutubeList links;
    links.ReadSettings();
    return ::CheckClips(links.URL_List, options_.network, stdout);
}

int Application::RunWindow() {
    std::optional<nlohmann::json> script;
    if (!options_.script.empty()) {
        std::string error;
        script = ReadJsonFile(options_.script, error);
        if (!script) {
            std::fprintf(stderr, "wobblebus: %s\n", error.c_str());
            return 1;
        }
    }
    // Only a window run reads the parent's settings: scripted runs must repeat exactly.
    SettingsFile settingsFile(SettingsFile::DefaultPath());
    Settings settings = settingsFile.Load();
    if (options_.lang.empty() && settings.language != "auto") Device::SetLanguage(settings.language);
    Focus::SetMode(InputMode(options_.input.empty() ? settings.input : options_.input));
    Focus::SetScanSeconds(options_.scanSeconds.value_or(settings.scanSeconds));
    if (options_.fullscreen && settings.fullscreen != options_.fullscreen) {
        settings.fullscreen = options_.fullscreen;
        settingsFile.Save(settings);
    }
    // The machine's own network answer unless the command line gives one; the real player.
    // With reward clips switched off the game sees no network for them, and a finished game
    // steps back as it does offline.
    // A build without a real player has no clips either.
    if (options_.network) Device::SetNetworkReachable(*options_.network);
    else if (!settings.rewardClips || !Video::RealPlayerAvailable()) Device::SetNetworkReachable(false);
    else {
        Device::ClearNetworkOverride();
        // A route alone is not a way to the service: its name must resolve too.
        Device::SetHostResolver(Network::SystemResolver());
    }
    Video::UseMpv(true);
    Renderer::Options ro;
    // Slow rasters are kept for the next start; headless runs keep none and leave nothing behind.
    if (const std::filesystem::path cache = Device::CacheFolder(); !cache.empty()) ro.rasterCache = cache / "rasters";
    ro.headless = false;
    VideoHold video;
    const std::optional<DisplayInfo> display = QueryDisplay();
    const WindowChoice choice = display ? ChooseWindow(display->screen, display->usable, settings.fullscreen)
                                        : WindowChoice{{1280, 720}, settings.fullscreen.value_or(false)};
    ro.width = options_.sizeGiven ? options_.width : choice.size.width;
    ro.height = options_.sizeGiven ? options_.height : choice.size.height;
    ro.fullscreen = choice.fullscreen;
    ro.icon = state_->assets / "icon" / "wobblebus.svg";
    state_->MakeRenderer(ro);
    state_->drawingAt = LaunchClock::SinceLaunch();
    video.Release();
    if (!state_->renderer->Ok()) {
        // No display to open a window on: play the headless demo instead of doing nothing.
        std::fprintf(stderr, "wobblebus: no window (%s); running the headless demo\n", state_->renderer->Error().c_str());
        state_->renderer.reset();
        options_.mode = options_.timeStart ? Options::Mode::Headless : Options::Mode::Demo;
        return Run();
    }
    Audio::Open(false);
    Audio::SetGroupVolume(Audio::Group::Music, settings.musicVolume);
    Audio::SetGroupVolume(Audio::Group::Effects, settings.effectsVolume);
    Audio::SetMute(settings.mute);
    if (!options_.trace.empty() || script) {
        state_->trace = std::make_unique<TraceWriter>(options_.trace, state_->scene.Clock());
        if (!state_->trace->Ok()) {
            std::fprintf(stderr, "wobblebus: cannot write the trace %s\n", state_->trace->OpenError().c_str());
            return 2;
        }
    }
    if (!LoadScene()) return 2;
    state_->sceneAt = LaunchClock::SinceLaunch();

    State& st = *state_;
    EventPump::Commands commands;
    commands.presence = [&st](WindowPresence::Change c) { st.Presence(c); };
    FullscreenSwitch fullscreen({[&st] { return st.renderer->Fullscreen(); },
                                 [&st](bool wanted) { return st.renderer->SetFullscreen(wanted); }, EventPump::Now});
    commands.toggleFullscreen = [&fullscreen] { fullscreen.Toggle(); };
    commands.toggleMute = [&] {
        settings.mute = !settings.mute;
        Audio::SetMute(settings.mute);
        Log::Info(settings.mute ? "sound muted" : "sound on");
        settingsFile.Save(settings);
    };
    double last = EventPump::Now();
    bool open = true;
    // One frame of the window; false once the window is closed.
    auto frame = [&] {
        if (!open || !EventPump::Pump(*st.renderer, commands)) return open = false;
        // After the events, so a quit among them is answered before any switch is made.
        if (const std::optional<bool> switched = fullscreen.Step()) {
            settings.fullscreen = *switched;
            settingsFile.Save(settings);
        }
        if (Device::Holding()) {
            // Nothing runs and nothing is drawn; the time away does not count. A script's
            // frames keep their length, so its waits last as long held as not.
            EventPump::WaitForEvent(script ? 1.0 / 60.0 : 0.25);
            last = EventPump::Now();
            return true;
        }
        const double now = EventPump::Now();
        // A long stall (a dragged window) must not fast-forward the game. A script counts its
        // waits in frames of 1/60 s: its frames are that long whatever the machine's speed, so
        // a slow machine plays it slower, never out of step.
        const float dt = script ? kStep : static_cast<float>(std::min(now - last, 0.1));
        last = now;
        st.Frame(dt, dt, true);
        // Sleep the rest of the frame (a frame with nothing new to show is neither drawn nor shown).
        EventPump::PaceFrame(1.0 / 60.0);
        return true;
    };
    // After the last frame: a settings file the disk refused fails the run, and closing the
    // window asks to quit too (a quit the game asked for is already in the trace).
    const auto closing = [&settingsFile](int code) {
        if (settingsFile.WriteFailed()) {
            std::fprintf(stderr, "wobblebus: the settings could not be saved to %s\n", settingsFile.Path().string().c_str());
            code = 1;
        }
        if (!Device::QuitRequested()) Device::Quit();
        return code;
    };
    if (options_.timeStart) {
        // The first frame shown in the window: one the renderer drew, not a hidden window's.
        return EventPump::RunFrames([&] { return frame() && st.renderer->Stats().whole == 0; },
                                    [&] {
                                        if (st.renderer->Stats().whole > 0) return closing(ReportStart());
                                        std::fprintf(stderr, "wobblebus: the window closed before its first frame was drawn\n");
                                        return closing(1);
                                    });
    }
    if (!options_.script.empty()) return RunWindowScript(*script, frame, closing);
    const std::size_t failedSaves = Gallery::FailedSaves();
    return EventPump::RunFrames(frame, [&] { return closing(LostPictures(failedSaves) ? 1 : 0); });
}

// A script played in the real window, a frame of 1/60 s at a time: what the child sees, with the real player.
int Application::RunWindowScript(const nlohmann::json& script, const std::function<bool()>& frame,
                                 const std::function<int(int)>& closing) {
    // A script's saved pictures go beside its screenshots, never into the user's pictures.
    Gallery::SetPicturesFolder(options_.out);
    // A window closed by hand ends the script as a quit does. One script frame a window frame.
    return PlaySteps(
        script, options_.trace,
        [&frame] {
            if (!frame() && !Device::QuitRequested()) Device::Quit();
        },
        0, closing);
}

int Application::RunScript(const std::filesystem::path& scriptPath) {
    Device::SetNetworkReachable(options_.network.value_or(false));
    Video::UseFake(options_.videoBegin, options_.videoFail);
    Focus::SetMode(InputMode(options_.input));
    Focus::SetScanSeconds(options_.scanSeconds.value_or(Settings{}.scanSeconds));
    std::optional<nlohmann::json> script;
    if (!options_.timeStart) {
        std::string error;
        script = ReadJsonFile(scriptPath, error);
        if (!script) {
            std::fprintf(stderr, "wobblebus: %s\n", error.c_str());
            return 1;
        }
        std::error_code ec;
        std::filesystem::create_directories(options_.out, ec);
    }
    // A scripted run's gallery saves go beside its screenshots, never into the user's pictures.
    Gallery::SetPicturesFolder(options_.out);
    Camera::Main().SetScreenSize(options_.width, options_.height);
    Renderer::Options ro;
    ro.headless = true;
    ro.width = options_.width;
    ro.height = options_.height;
    state_->MakeRenderer(ro);
    state_->drawingAt = LaunchClock::SinceLaunch();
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
        std::fprintf(stderr, "wobblebus: cannot write the trace %s\n", state_->trace->OpenError().c_str());
        return 2;
    }
    if (!LoadScene()) return 2;
    state_->sceneAt = LaunchClock::SinceLaunch();
    State& st = *state_;
    if (options_.timeStart) {
        st.Frame(kStep, kStep, true);
        return ReportStart();
    }
    // Holding still, the script's time passes and the game's does not.
    if (options_.redraw == Options::Redraw::Whole) st.renderer->SetRedraw(Renderer::Redraw::Whole);
    const bool drawEvery = options_.redraw == Options::Redraw::Every;
    // As many frames as fit in a browser's frame; the desktop plays them back to back anyway.
    return PlaySteps(
        *script, traceFile,
        [&st, drawEvery] {
            if (!Device::Holding()) st.Frame(kStep, kStep, drawEvery);
        },
        kHeadlessSliceSeconds, [](int code) { return code; });
}

int Application::ReportStart() const {
    const std::optional<double> now = LaunchClock::SinceLaunch();
    if (!now || !state_->drawingAt || !state_->sceneAt) {
        std::fprintf(stderr, "wobblebus: this system does not tell when the game was started\n");
        return 1;
    }
    std::printf("start: %.3f s from launch to the first drawn frame (drawing ready at %.3f s, scene loaded at %.3f s)\n", *now,
                *state_->drawingAt, *state_->sceneAt);
    return 0;
}

int Application::PlaySteps(const nlohmann::json& script, const std::string& traceFile, std::function<void()> frame,
                           double sliceSeconds, const std::function<int(int)>& closing) {
    const std::size_t failedSaves = Gallery::FailedSaves();
    std::error_code ec;
    std::filesystem::create_directories(options_.out, ec);
    State& st = *state_;
    ScriptRunner::Hooks hooks;
    hooks.frame = std::move(frame);
    hooks.window = [&st](WindowPresence::Change c) { st.Presence(c); };
    hooks.screenshot = [&st, &traceFile, this](const std::string& file, std::string& why) {
        if (!PlainPngName(file)) {
            why = "screenshot needs a plain file name ending in .png";
            return false;
        }
        const std::filesystem::path path = std::filesystem::path(options_.out) / file;
        std::error_code ec;
        // The trace may not be in its place yet (it takes it at the end): compared by name too.
        if (!traceFile.empty() && (std::filesystem::equivalent(path, traceFile, ec) ||
                                   std::filesystem::weakly_canonical(path, ec) == std::filesystem::weakly_canonical(traceFile, ec))) {
            why = "screenshot " + file + " would overwrite the trace";
            return false;
        }
        // In a window the presented frame is gone from the back buffer: this one is drawn again.
        st.renderer->Draw(st.scene);
        if (!st.renderer->SaveScreenshot(path, why)) return false;
        Trace::Emit(TraceEvent("screenshot").Add("file", file));
        return true;
    };
    ScriptRunner runner(st.scene, *st.trace, hooks);
    runner.Start(script);
    // Script frames for up to `sliceSeconds` at a time (at least one), then the page's turn.
    const auto slice = [&runner, sliceSeconds] {
        const double until = EventPump::Now() + sliceSeconds;
        while (runner.Advance())
            if (EventPump::Now() >= until) return true;
        return false;
    };
    return EventPump::RunFrames(slice, [&, failedSaves] { return closing(FinishScript(runner, failedSaves)); });
}

int Application::FinishScript(const ScriptRunner& runner, std::size_t failedSaves) {
    State& st = *state_;
    const bool ok = runner.Ok();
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
    // The game goes on after a picture it could not save (the child is told nothing), but the
    // run did not do what it was asked.
    if (LostPictures(failedSaves)) return 1;
    return ok ? 0 : 1;
}
