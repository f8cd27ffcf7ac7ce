// The script runner driven a frame at a time (Start, then Advance once a frame, as the browser's
// frame callback does) plays a script exactly as Run() does in one call.
#include "app/script_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/trace_writer.h"
#include "platform/base/trace.h"
#include "platform/device/device.h"
#include "platform/scene/camera.h"
#include "platform/scene/component_registry.h"
#include "support/engine_scene.h"
#include "support/game_binary.h"
#include "support/pointer_fixture.h"

namespace {
using nlohmann::json;
constexpr float kDt = 1.0f / 60.0f;

// The text nlohmann gives a member of the wrong kind.
std::string WrongKindText() {
    try {
        (void)json(1).get<std::string>();
    } catch (const json::exception& e) {
        return e.what();
    }
    return "no exception";
}

// A scene on the reference screen (a screen pixel is a canvas unit + (960, 540)) with a pad on
// the canvas and a "Target" whose operation Hit counts calls, a trace file, and hooks that note
// every frame: the pointer and back key as the frame saw them, and the calls so far.
// One at a time: a trace writer is the process's one.
class Rig {
public:
    struct Plan {
        int pingAt = -1;   // the frame that traces {"ev": "ping"}
        int quitAt = -1;   // the frame that asks the game to quit
        int throwAt = -1;  // the frame that throws a member-of-the-wrong-kind error
    };

    Rig(const std::filesystem::path& traceFile, Plan plan) : plan_(plan), traceFile_(traceFile) {
        RegisterComponent<HitCounter>("HitCounter");
        Camera::Main().SetScreenSize(1920, 1080);
        Input::Reset();
        Device::ClearQuit();
        GameObject& pad = MakeCanvas(scene).CreateChild("Pad");
        pad.SetLocalPosition({100, 50, 0});
        pad.rect = UIRect{{200, 100}, {0.5f, 0.5f}};
        counter_ = &scene.CreateRoot("Target").AddComponent<HitCounter>();
        trace_ = std::make_unique<TraceWriter>(traceFile.string(), scene.Clock());
        ScriptRunner::Hooks hooks;
        hooks.frame = [this] { OneFrame(); };
        hooks.screenshot = [this](const std::string& file, std::string& why) {
            if (file == "boom.png") (void)json(1).get<std::string>();
            if (file == "refused.png") {
                why = "refused.png: no room";
                return false;
            }
            journal.push_back("screenshot " + file);
            return true;
        };
        hooks.window = [this](WindowPresence::Change c) { journal.push_back("window " + std::to_string(static_cast<int>(c))); };
        runner = std::make_unique<ScriptRunner>(scene, *trace_, hooks);
    }
    ~Rig() {
        runner.reset();
        trace_.reset();
        Input::Reset();
        Device::ClearQuit();
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Start, then Advance until it says the script is over; every call that says "more" ran
    // exactly one frame, the last one none (unless its frame threw).
    void Drive(const json& steps) {
        runner->Start(steps);
        for (int calls = 0; calls < 100000; ++calls) {
            const int before = frames;
            const bool more = runner->Advance();
            EXPECT_EQ(frames - before, more || frames == plan_.throwAt ? 1 : 0) << "Advance call " << calls + 1;
            EXPECT_EQ(runner->Finished(), !more);
            if (!more) return;
        }
        ADD_FAILURE() << "the script never ended";
    }
    std::string TraceText() {
        trace_->Close();
        return support::ReadFile(traceFile_);
    }

    Scene scene;
    std::vector<std::string> journal;
    int frames = 0;
    std::unique_ptr<ScriptRunner> runner;

private:
    void OneFrame() {
        ++frames;
        InputFrame(scene, kDt);
        const Vec2 at = Input::PointerPosition();
        journal.push_back(std::to_string(frames) + ": " + (Input::PointerHeld() ? "held " : "up ") +
                          std::to_string(std::lround(at.x)) + "," + std::to_string(std::lround(at.y)) +
                          (Input::BackPressed() ? " back" : "") + " hits " + std::to_string(counter_->hits.size()));
        if (frames == plan_.pingAt) Trace::Emit(TraceEvent("ping"));
        if (frames == plan_.quitAt) Device::Quit();
        if (frames == plan_.throwAt) (void)json(1).get<std::string>();
    }

    Plan plan_;
    std::filesystem::path traceFile_;
    HitCounter* counter_ = nullptr;
    std::unique_ptr<TraceWriter> trace_;
};

// Every kind of step. The pad's centre is at screen (1060, 590).
const json kEveryStep = json::parse(R"([
    {"wait": 0.05},
    {"tap": {"object": "Pad"}},
    {"call": {"object": "Target"}, "method": "Hit", "args": [7]},
    {"press": {"screen": [1000, 600]}},
    {"move": {"screen": [1010, 610]}},
    {"release": {}},
    {"drag": {"from": {"object": "Pad"}, "to": {"screen": [1160, 590]}, "seconds": 0.05}},
    {"key": "back"},
    {"window": "minimise"},
    {"window": "restore"},
    {"waitfor": {"ev": "ping"}, "timeout": 1},
    {"screenshot": "after.png"},
    {"wait": 0.02}
])");

// What kEveryStep does frame by frame, with the ping traced in frame 20.
const std::vector<std::string> kEveryStepJournal = {
    "1: up 0,0 hits 0",        "2: up 0,0 hits 0",        "3: up 0,0 hits 0",      // wait: 3 frames of 1/60 s
    "4: held 1060,590 hits 0", "5: up 1060,590 hits 0",                            // tap: press, release
    "6: held 1000,600 hits 1",                                                      // the call, no frame; press
    "7: held 1010,610 hits 1",                                                      // move, still held
    "8: up 1010,610 hits 1",                                                        // release where it is
    "9: held 1060,590 hits 1",                                                      // drag: press at from,
    "10: held 1093,590 hits 1", "11: held 1127,590 hits 1", "12: held 1160,590 hits 1",  // 3 frames on the way,
    "13: up 1160,590 hits 1",                                                       // release at to
    "14: up 1160,590 back hits 1",                                                  // the back key
    "window 0",                "window 1",                                          // no frame
    "15: up 1160,590 hits 1",  "16: up 1160,590 hits 1",  "17: up 1160,590 hits 1",  // waitfor until the ping
    "18: up 1160,590 hits 1",  "19: up 1160,590 hits 1",  "20: up 1160,590 hits 1",
    "screenshot after.png",
    "21: up 1160,590 hits 1",                                                       // wait 0.02 s: 1 frame
};

TEST(ScriptRunnerFrames, AdvancePlaysEveryStepFrameByFrameAsRunDoes) {
    TempDir dir;
    std::string runTrace;
    {
        Rig rig(dir.path() / "run.jsonl", {.pingAt = 20});
        ASSERT_TRUE(rig.runner->Run(kEveryStep)) << rig.runner->Error();
        EXPECT_EQ(rig.journal, kEveryStepJournal);
        runTrace = rig.TraceText();
    }
    Rig rig(dir.path() / "advance.jsonl", {.pingAt = 20});
    rig.Drive(kEveryStep);
    EXPECT_TRUE(rig.runner->Ok()) << rig.runner->Error();
    EXPECT_EQ(rig.journal, kEveryStepJournal);
    const std::string advanceTrace = rig.TraceText();
    EXPECT_NE(advanceTrace.find("\"ev\":\"ping\""), std::string::npos) << advanceTrace;
    EXPECT_EQ(advanceTrace, runTrace);
}

TEST(ScriptRunnerFrames, EachAdvanceRunsOneFrameAndTheLastRunsTheStepsAfterIt) {
    const struct {
        const char* what;
        const char* script;
        int frames;
        std::vector<std::string> after;  // what the journal holds after the frames
    } cases[] = {
        {"a wait of half a second", R"([{"wait": 0.5}])", 30, {}},
        {"a wait of nothing", R"([{"wait": 0}])", 0, {}},
        {"a tap", R"([{"tap": {"screen": [5, 5]}}])", 2, {}},
        {"a drag of 0.1 s", R"([{"drag": {"from": {"screen": [0, 0]}, "to": {"screen": [60, 0]}, "seconds": 0.1}}])", 8, {}},
        {"a waitfor seen in frame 4", R"([{"waitfor": {"ev": "ping"}}])", 4, {}},
        {"steps without frames", R"([{"window": "blur"}, {"screenshot": "a.png"}])", 0, {"window 5", "screenshot a.png"}},
        {"a screenshot after the last frame", R"([{"wait": 0.05}, {"screenshot": "a.png"}])", 3, {"screenshot a.png"}},
        {"an empty script", "[]", 0, {}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(dir.path() / "trace.jsonl", {.pingAt = 4});
        rig.Drive(json::parse(c.script));
        EXPECT_TRUE(rig.runner->Ok()) << rig.runner->Error();
        EXPECT_EQ(rig.frames, c.frames);
        const std::vector<std::string> tail(rig.journal.begin() + c.frames, rig.journal.end());
        EXPECT_EQ(tail, c.after);
        EXPECT_FALSE(rig.runner->Advance()) << "a finished script stays finished";
        EXPECT_EQ(rig.frames, c.frames);
    }
}

TEST(ScriptRunnerFrames, AFailedStepEndsTheRunWithItsNumberAndText) {
    const std::string wrongKind = WrongKindText();
    const struct {
        const char* what;
        const char* script;
        int throwAt;
        int frames;  // the frames run before the failure
        std::string error;
    } cases[] = {
        {"no such target", R"([{"wait": 0.05}, {"tap": {"object": "Nowhere"}}, {"wait": 1}])", -1, 3,
         R"(script step 2 {"tap":{"object":"Nowhere"}}: no object named Nowhere)"},
        {"a waitfor that times out", R"([{"waitfor": {"ev": "never"}, "timeout": 0.1}, {"wait": 1}])", -1, 6,
         R"(script step 1 {"timeout":0.1,"waitfor":{"ev":"never"}}: timed out after 0.100000 s)"},
        {"a screenshot refused", R"([{"wait": 0.05}, {"screenshot": "refused.png"}, {"wait": 1}])", -1, 3,
         R"(script step 2 {"screenshot":"refused.png"}: cannot write the screenshot: refused.png: no room)"},
        {"a member of the wrong kind inside a step", R"([{"wait": 0.05}, {"screenshot": "boom.png"}, {"wait": 1}])", -1, 3,
         R"(script step 2 {"screenshot":"boom.png"}: )" + wrongKind},
        {"a member of the wrong kind inside a frame", R"([{"wait": 0.02}, {"wait": 0.1}, {"wait": 1}])", 2, 2,
         R"(script step 2 {"wait":0.1}: )" + wrongKind},
        {"not a list", R"({"wait": 1})", -1, 0, "a script is a JSON list of steps"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const json script = json::parse(c.script);
        std::vector<std::string> runJournal;
        {
            Rig rig(dir.path() / "trace.jsonl", {.throwAt = c.throwAt});
            EXPECT_FALSE(rig.runner->Run(script));
            EXPECT_EQ(rig.runner->Error(), c.error);
            EXPECT_EQ(rig.frames, c.frames);
            runJournal = rig.journal;
        }
        Rig rig(dir.path() / "trace.jsonl", {.throwAt = c.throwAt});
        rig.Drive(script);
        EXPECT_FALSE(rig.runner->Ok());
        EXPECT_EQ(rig.runner->Error(), c.error);
        EXPECT_EQ(rig.frames, c.frames) << "no frame after the failed step";
        EXPECT_EQ(rig.journal, runJournal);
    }
}

TEST(ScriptRunnerFrames, TheGameQuittingEndsTheRunWellAfterThatFrame) {
    // The quit comes in the frame of the tap's press: no release, no step after it.
    const json script = json::parse(R"([{"wait": 0.05}, {"tap": {"object": "Pad"}}, {"wait": 1}])");
    TempDir dir;
    for (const bool byFrames : {false, true}) {
        SCOPED_TRACE(byFrames ? "Advance" : "Run");
        Rig rig(dir.path() / "trace.jsonl", {.quitAt = 4});
        if (byFrames) rig.Drive(script);
        else EXPECT_TRUE(rig.runner->Run(script));
        EXPECT_TRUE(rig.runner->Ok());
        EXPECT_TRUE(rig.runner->Quit());
        EXPECT_EQ(rig.runner->Error(), "");
        ASSERT_EQ(rig.frames, 4);
        EXPECT_EQ(rig.journal.back(), "4: held 1060,590 hits 0");
        EXPECT_TRUE(Input::PointerHeld()) << "the release is never fed";
    }
}

TEST(ScriptRunnerFrames, ARunnerDestroyedMidStepLeavesNothingBehind) {
    // Each script is stopped in its third frame. A waitfor's trace listener refers to the step;
    // left behind, the events traced afterwards would reach freed memory (AddressSanitizer's
    // build reports it, and any coroutine frame not freed).
    const char* scripts[] = {
        R"([{"waitfor": {"ev": "never"}, "timeout": 5}])",
        R"([{"drag": {"from": {"screen": [0, 0]}, "to": {"screen": [60, 0]}, "seconds": 1}}])",
        R"([{"wait": 1}, {"tap": {"object": "Pad"}}])",
        R"([{"press": {"screen": [1, 1]}}, {"move": {"screen": [2, 2]}}, {"key": "back"}, {"release": {}}])",
    };
    TempDir dir;
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        Rig rig(dir.path() / "trace.jsonl", {});
        rig.runner->Start(json::parse(script));
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(rig.runner->Advance());
        rig.runner.reset();
        Trace::Emit(TraceEvent("never"));
        Trace::Emit(TraceEvent("ping"));
        EXPECT_EQ(rig.frames, 3);
        // The trace goes on working for the next runner.
        ScriptRunner::Hooks hooks;
        int frames = 0;
        hooks.frame = [&] {
            ++frames;
            if (frames == 2) Trace::Emit(TraceEvent("pong"));
        };
        TraceWriter trace("", rig.scene.Clock());
        ScriptRunner next(rig.scene, trace, hooks);
        EXPECT_TRUE(next.Run(json::parse(R"([{"waitfor": {"ev": "pong"}, "timeout": 1}])"))) << next.Error();
        EXPECT_EQ(frames, 2);
    }
}

TEST(ScriptRunnerFrames, StartingAnotherScriptDropsTheOneUnderWay) {
    TempDir dir;
    Rig rig(dir.path() / "trace.jsonl", {.pingAt = 2});
    rig.runner->Start(json::parse(R"([{"waitfor": {"ev": "never"}, "timeout": 5}, {"screenshot": "never.png"}])"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(rig.runner->Advance());
    rig.Drive(json::parse(R"([{"wait": 0.05}, {"screenshot": "second.png"}])"));
    EXPECT_TRUE(rig.runner->Ok()) << rig.runner->Error();
    EXPECT_EQ(rig.frames, 6) << "three frames of the first script, three of the second";
    EXPECT_EQ(rig.journal.back(), "screenshot second.png");
}

TEST(ScriptRunnerFrames, AFrameCannotRestartOrReenterItsRunner) {
    // A hook that calls back into its own runner is refused and logged; the script plays on.
    LogCapture quiet;
    Scene scene;
    TraceWriter trace("", scene.Clock());
    int errors = 0;
    trace.SetListener([&errors](const json& line) {
        if (line.value("ev", "") == "log" && line.value("level", "") == "error") ++errors;
    });
    std::unique_ptr<ScriptRunner> runner;
    int frames = 0;
    bool reentered = false, rerun = true;
    ScriptRunner::Hooks hooks;
    hooks.frame = [&] {
        ++frames;
        if (frames == 2) {
            reentered = runner->Advance();
            rerun = runner->Run(json::parse(R"([{"wait": 5}])"));
            runner->Start(json::parse(R"([{"wait": 5}])"));
        }
    };
    runner = std::make_unique<ScriptRunner>(scene, trace, hooks);
    EXPECT_TRUE(runner->Run(json::parse(R"([{"wait": 0.05}])"))) << runner->Error();
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(reentered) << "the script under way still had work";
    EXPECT_FALSE(rerun);
    EXPECT_EQ(errors, 3) << "one error line for each call refused";
}
}  // namespace
