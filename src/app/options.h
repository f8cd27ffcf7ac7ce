#pragma once
// The command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
    enum class Mode { Window, Headless, Demo, CheckScene, CheckClips };
    Mode mode = Mode::Window;
    std::string script;        // --script S (a path; relative to the working folder)
    std::uint32_t seed = 1;    // --seed N
    std::optional<bool> network;  // --network on|off
    std::string lang;          // --lang ko|en
    int width = 1920, height = 1080;  // --size WxH
    bool sizeGiven = false;
    std::string trace;         // --trace FILE
    std::string out = "out";   // --out DIR
    std::string assets;        // --assets DIR
    std::string scene = "scene.json";  // --scene FILE, relative to the assets folder
    // --video-begin S|never: headless, the clip's playback "begins" S seconds after a play.
    std::optional<float> videoBegin = 0.5f;
    // --video-fail S: headless, the clip fails S seconds after a play: it cannot be loaded, or
    // breaks off if it began before.
    std::optional<float> videoFail;
    std::optional<bool> fullscreen;    // --fullscreen / --windowed (remembered in the settings)
    // --redraw changed|whole|every: headless frames draw what changed (when read), or are drawn
    // whole (the reference to compare with), or every frame draws what changed, as in a window.
    enum class Redraw { Changed, Whole, Every };
    Redraw redraw = Redraw::Changed;
    // --time-start: the game starts as usual (in a window, or off screen with --headless), and
    // once its first frame is drawn it prints the seconds since launch and stops.
    bool timeStart = false;
    // --input pointer|keys|scan-1|scan-2 and --scan-seconds S: how the child plays, over the
    // settings' "input" and "scan_seconds" (a scripted run reads no settings: these or the defaults).
    std::string input;
    std::optional<float> scanSeconds;
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  // set when options is empty and the run must stop
    bool help = false;
};

ParseResult ParseOptions(const std::vector<std::string>& args);
const char* UsageText();
