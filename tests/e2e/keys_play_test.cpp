// The game played without pointing: the same choices made once with a finger and once with keys
// alone (or a switch, or a gamepad), the real program headless with a fixed seed, and the two
// traces compared.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/game_binary.h"

namespace {
using nlohmann::json;

// How one play is made: each choice becomes a finger's steps or the keys' steps.
enum class Hand { Finger, Keys };

class Play {
public:
    explicit Play(Hand hand) : hand_(hand) {}
    json steps = json::array();

    void Add(json step) { steps.push_back(std::move(step)); }
    void Wait(double s) { Add({{"wait", s}}); }
    void WaitFor(json pattern, double timeout = 10) { Add({{"waitfor", std::move(pattern)}, {"timeout", timeout}}); }
    // With keys: `key` pressed until the focus is on it, then Space.
    void Tap(const std::string& object, const char* key = "tab") {
        cursor_.reset();  // the focus leaves the painting
        if (hand_ == Hand::Finger) return Add({{"tap", {{"object", object}}}});
        Add({{"key", key}, {"until", {{"object", object}}}});
        Add({{"key", "space"}});
    }
    // The shape game's drag: with keys, picked up, carried over the pool and let go there.
    void Carry(const std::string& piece, const std::string& pool) {
        if (hand_ == Hand::Finger)
            return Add({{"drag", {{"from", {{"object", piece}}}, {"to", {{"object", pool}}}, {"seconds", 0.5}}}});
        Add({{"key", "tab"}, {"until", {{"object", piece}}}});
        Add({{"key", "space"}});
        Add({{"key", "tab"}, {"until", {{"object", pool}}}});
        Add({{"key", "space"}});
    }
    // A row painted from x0 to x1 at height y (screen pixels of 1920 x 1080). With keys the
    // cursor goes there first without painting, then paints with Space held.
    void Stroke(int x0, int x1, int y) {
        if (hand_ == Hand::Finger)
            return Add({{"drag", {{"from", {{"screen", {x0, y}}}}, {"to", {{"screen", {x1, y}}}}, {"seconds", 0.3}}}});
        // The cursor starts at the area's centre (970, 490) when the focus comes to it, and stays
        // where a stroke left it; from there to the stroke's start, then Space held while the
        // right arrow moves it along.
        if (!cursor_) {
            Add({{"key", "tab"}, {"until", {{"object", "Canvas/DrawManager/InGame/PainterManager"}}}});
            cursor_ = {970, 490};
        }
        CursorTo(cursor_->first, cursor_->second, x0, y);
        Add({{"keydown", "space"}});
        CursorTo(x0, y, x1, y);
        Add({{"keyup", "space"}});
        cursor_ = {x1, y};
    }
    void Back() { Add(hand_ == Hand::Finger ? json{{"key", "back"}} : json{{"key", "escape"}}); }

private:
    // Seconds an arrow is held to move the cursor `pixels`: a quarter of the screen's height a
    // second, three quarters after 0.4 s.
    static double HoldFor(double pixels) {
        const double slow = 0.25 * 1080, fast = 0.75 * 1080;
        return pixels <= slow * 0.4 ? pixels / slow : 0.4 + (pixels - slow * 0.4) / fast;
    }
    void CursorTo(int fromX, int fromY, int x, int y) {
        if (x != fromX) Add({{"key", x < fromX ? "left" : "right"}, {"hold", HoldFor(std::abs(x - fromX))}});
        if (y != fromY) Add({{"key", y < fromY ? "down" : "up"}, {"hold", HoldFor(std::abs(y - fromY))}});
    }
    Hand hand_;
    std::optional<std::pair<int, int>> cursor_;
};

// Title, orvel's bus, the shape game, the fill game and the drawing game, each to its
// celebration. The fill game takes `penTaps` taps on the pens in turn (a probe of the same play
// with a finger says how many finish it); `throughFill`: the play ends with them.
json WholePlay(Hand hand, int penTaps, bool throughFill = false) {
    Play p(hand);
    p.WaitFor({{"ev", "show"}, {"path", "Canvas/Intro"}}, 20);
    p.Wait(1.5);
    p.Tap("Canvas/Intro/StartBtn");
    p.Wait(1.0);
    // From the bus in the middle, where the focus comes to; a way round through the buses
    // scrolled out of view would leave the list, and the bus, a little elsewhere.
    p.Tap("Canvas/MainLobby/PackageSelect/PackageScroll/ScrollContent/Package_orvel", "left");
    p.Wait(2.5);
    // The shape game: the car to its own pool, each piece of the house to a pool.
    p.Tap("Canvas/MainLobby/GameSelect/GameBtn0");
    p.Wait(1.5);
    p.Carry("ChangeManager.CarObject", "ChangeManager.CarStartPos[1]");
    p.WaitFor({{"ev", "spawn"}, {"path", "Canvas/ChangeManager/BGStrip/Garden/0"}});
    p.Wait(0.6);
    const int pools[] = {0, 3, 4};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            p.WaitFor({{"ev", "spawn"}, {"path", "Canvas/ChangeManager/BGStrip/Garden/" + std::to_string(i)}});
            p.Wait(0.6);
        }
        p.Carry("Canvas/ChangeManager/BGStrip/Garden/" + std::to_string(i), "ChangeManager.CarStartPos[" + std::to_string(pools[i]) + "]");
    }
    p.WaitFor({{"ev", "sound"}, {"id", "Result1"}}, 20);
    p.WaitFor({{"ev", "sound"}, {"op", "bgm"}, {"id", "SelectBGM"}});
    p.Wait(0.5);
    // The fill game: the pens in turn until every part is coloured.
    p.Tap("Canvas/MainLobby/GameSelect/GameBtn1");
    p.Wait(1.0);
    p.Tap("Canvas/FillManager/SelectPicture/Thumbs/Thumb_1");
    p.WaitFor({{"ev", "show"}, {"path", "Canvas/FillManager/InGame/Pens"}});
    p.Wait(0.25);
    for (int tap = 0; tap < penTaps; ++tap) {
        p.Tap("Canvas/FillManager/InGame/Pens/Pen_" + std::to_string(tap % 4));
        p.Wait(0.45);
    }
    if (throughFill) return p.steps;
    p.WaitFor({{"ev", "sound"}, {"id", "Result1"}}, 20);
    p.WaitFor({{"ev", "sound"}, {"op", "bgm"}, {"id", "SelectBGM"}});
    p.Wait(0.5);
    p.Back();  // from the pictures to the game choice
    p.Wait(1.0);
    // The drawing game: painted with two pens until the camera comes, the camera, OK.
    p.Tap("Canvas/MainLobby/GameSelect/GameBtn2");
    p.Wait(1.0);
    p.Tap("Canvas/DrawManager/SelectPicture/Thumb_1");
    p.Wait(0.5);
    p.Tap("Canvas/DrawManager/InGame/Pens/Pen_green");
    for (int y = 330; y <= 490; y += 40) p.Stroke(720, 1220, y);
    p.Tap("Canvas/DrawManager/InGame/Pens/Pen_red");
    for (int y = 530; y <= 650; y += 40) p.Stroke(720, 1220, y);
    p.Wait(0.3);
    p.Tap("Canvas/DrawManager/InGame/CameraBtn");
    p.WaitFor({{"ev", "show"}, {"path", "OverlayCanvas/ScreenShotPopup"}}, 3);
    p.Wait(0.6);
    p.Tap("OverlayCanvas/ScreenShotPopup/OkBtn");
    p.WaitFor({{"ev", "sound"}, {"id", "Result1"}}, 5);
    p.WaitFor({{"ev", "show"}, {"path", "Canvas/DrawManager/SelectPicture"}});
    return p.steps;
}

// What the game did, in order for each object, sound and effect (and for the game's state as a
// whole), without the times: the events a finger and the keys must both bring about. A key's
// tap comes a few frames after a finger's, so what different timers do may interleave
// otherwise. The focus's own lines and the saved file's clock name aside.
std::map<std::string, std::vector<json>> WhatHappened(const std::vector<json>& trace) {
    std::map<std::string, std::vector<json>> out;
    for (json e : trace) {
        const std::string ev = e["ev"];
        if (ev == "focus" || ev == "screenshot" || ev == "log" || ev == "end") continue;
        e.erase("t");
        e.erase("f");
        if (ev == "save") {
            e.erase("file");
            e.erase("path");
        }
        const std::string who = e.value("path", e.value("id", e.value("name", e.value("type", std::string()))));
        out[ev + " " + who].push_back(e);
    }
    return out;
}

int Count(const std::vector<json>& trace, const json& pattern) {
    int n = 0;
    for (const json& e : trace) n += support::Matches(e, pattern) ? 1 : 0;
    return n;
}

// The pen taps, right or wrong, before the fill game's picture was finished.
int PenTapsToFinish(const std::vector<json>& trace) {
    int taps = 0;
    for (const json& e : trace) {
        if (e["ev"] != "sound") continue;
        const std::string id = e.value("id", "");
        if (id == "Fill_Result") return taps;
        if (id == "Correct" || id == "Wrong") ++taps;
    }
    return -1;
}

// With a finger from the title into a fill picture, the pens tapped in turn 24 times.
json FillProbe(const std::string& package, int thumb) {
    json probe = json::array({
        {{"waitfor", {{"ev", "show"}, {"path", "Canvas/Intro"}}}, {"timeout", 20}},
        {{"wait", 1.5}},
        {{"tap", {{"object", "Canvas/Intro/StartBtn"}}}},
        {{"wait", 1.0}},
        {{"tap", {{"object", "Canvas/MainLobby/PackageSelect/PackageScroll/ScrollContent/Package_" + package}}}},
        {{"wait", 2.5}},
        {{"tap", {{"object", "Canvas/MainLobby/GameSelect/GameBtn1"}}}},
        {{"wait", 1.0}},
        {{"tap", {{"object", "Canvas/FillManager/SelectPicture/Thumbs/Thumb_" + std::to_string(thumb)}}}},
        {{"waitfor", {{"ev", "show"}, {"path", "Canvas/FillManager/InGame/Pens"}}}, {"timeout", 10}},
        {{"wait", 0.25}},
    });
    for (int tap = 0; tap < 24; ++tap) {
        probe.push_back({{"tap", {{"object", "Canvas/FillManager/InGame/Pens/Pen_" + std::to_string(tap % 4)}}}});
        probe.push_back({{"wait", 0.45}});
    }
    return probe;
}

// Plays with a finger up to the end of the fill game, tapping the pens in turn `probe` times,
// and says how many taps finished the picture.
int ProbePenTaps(const json& steps, const std::string& name, const std::vector<std::string>& extra) {
    const auto dir = support::FreshDir(name);
    const auto run = support::Script(steps, dir, extra);
    return PenTapsToFinish(run.trace);
}

TEST(KeysPlay, TheWholeGameWithKeysAloneDoesWhatAFingerDoes) {
    const int penTaps = ProbePenTaps(WholePlay(Hand::Finger, 24, true), "keys_play_probe", {"--seed", "5"});
    ASSERT_GT(penTaps, 0);
    const auto fingerDir = support::FreshDir("keys_play_finger");
    const auto finger = support::Script(WholePlay(Hand::Finger, penTaps), fingerDir, {"--seed", "5"});
    ASSERT_EQ(finger.exitCode, 0) << finger.output;
    const auto keysDir = support::FreshDir("keys_play_keys");
    const json keySteps = WholePlay(Hand::Keys, penTaps);
    for (const json& step : keySteps)
        ASSERT_FALSE(step.contains("tap") || step.contains("drag") || step.contains("press")) << "keys alone: " << step;
    const auto keys = support::Script(keySteps, keysDir, {"--seed", "5"});
    ASSERT_EQ(keys.exitCode, 0) << keys.output;

    // Each game reached its celebration, and the painting was saved.
    EXPECT_EQ(Count(keys.trace, {{"ev", "sound"}, {"id", "Result1"}}), 3);
    EXPECT_EQ(Count(keys.trace, {{"ev", "save"}, {"ok", true}}), 1);
    const auto a = WhatHappened(finger.trace), b = WhatHappened(keys.trace);
    for (const auto& [ev, list] : a) {
        SCOPED_TRACE(ev);
        ASSERT_TRUE(b.count(ev)) << "the keys' play has no " << ev << " events";
        const std::vector<json>& other = b.at(ev);
        EXPECT_EQ(other.size(), list.size());
        for (std::size_t i = 0; i < std::min(list.size(), other.size()); ++i)
            if (list[i] != other[i]) {
                ADD_FAILURE() << ev << " #" << i << ": finger " << list[i].dump() << " keys " << other[i].dump();
                break;
            }
    }
    EXPECT_EQ(b.size(), a.size());
    EXPECT_GT(Count(keys.trace, {{"ev", "focus"}}), 20) << "the keys moved the focus";
}

// One switch: the focus steps by itself, the script only waits for it to reach the pen it wants
// and presses Space.
TEST(KeysPlay, OneSwitchScanningPlaysTheFillGameWithOneKeyAndWaits) {
    // How many taps on the pens in turn finish tuvak's second picture.
    const json probe = FillProbe("tuvak", 1);
    const int penTaps = ProbePenTaps(probe, "scan_one_probe", {});
    ASSERT_GT(penTaps, 0);
    json steps = json::array();
    const auto press = [&](const std::string& path) {
        steps.push_back({{"waitfor", {{"ev", "focus"}, {"path", path}}}, {"timeout", 30}});
        steps.push_back({{"key", "space"}});
    };
    steps.push_back({{"waitfor", {{"ev", "show"}, {"path", "Canvas/Intro"}}}, {"timeout", 20}});
    press("Canvas/Intro/StartBtn");
    press("Canvas/MainLobby/PackageSelect/PackageScroll/ScrollContent/Package_tuvak");
    press("Canvas/MainLobby/GameSelect/GameBtn1");
    press("Canvas/FillManager/SelectPicture/Thumbs/Thumb_1");
    for (int tap = 0; tap < penTaps; ++tap) press("Canvas/FillManager/InGame/Pens/Pen_" + std::to_string(tap % 4));
    steps.push_back({{"waitfor", {{"ev", "sound"}, {"id", "Result1"}}}, {"timeout", 20}});
    for (const json& s : steps) ASSERT_TRUE(s.contains("waitfor") || s.contains("wait") || s["key"] == "space") << s;
    const auto dir = support::FreshDir("scan_one_fill");
    const auto run = support::Script(steps, dir, {"--input", "scan-1", "--scan-seconds", "0.5"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Count(run.trace, {{"ev", "sound"}, {"id", "Result1"}}), 1) << "the celebration";
    // Between two steps of the focus with nothing pressed: the set interval, give or take a frame.
    std::vector<double> focusAt;
    std::vector<bool> afterPress;
    double lastPress = -1;
    for (const json& e : run.trace) {
        if (e["ev"] == "sound" && e.value("id", "") == "Button") lastPress = e["t"];
        if (e["ev"] != "focus") continue;
        focusAt.push_back(e["t"]);
        afterPress.push_back(focusAt.size() > 1 && lastPress >= focusAt[focusAt.size() - 2]);
    }
    int checked = 0;
    for (std::size_t i = 1; i < focusAt.size(); ++i) {
        const double gap = focusAt[i] - focusAt[i - 1];
        if (afterPress[i] || gap > 0.6) continue;  // a tap, a screen that changed, a lock in between
        EXPECT_NEAR(gap, 0.5, 1.0 / 60 + 1e-3) << "step " << i;  // the trace rounds its times
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

// A gamepad: the D-pad and the stick move the focus, A taps, B is back.
TEST(KeysPlay, AGamepadPlaysThroughTheLobbyAndTheFillGame) {
    const int penTaps = ProbePenTaps(FillProbe("sabrel", 0), "gamepad_probe", {});
    ASSERT_GT(penTaps, 0);
    json steps = json::array();
    const auto tap = [&](const std::string& path, const char* way = "right") {
        steps.push_back({{"pad", way}, {"until", {{"object", path}}}});
        steps.push_back({{"pad", "a"}});
    };
    steps.push_back({{"waitfor", {{"ev", "show"}, {"path", "Canvas/Intro"}}}, {"timeout", 20}});
    steps.push_back({{"wait", 1.5}});
    tap("Canvas/Intro/StartBtn");
    steps.push_back({{"wait", 1.0}});
    // The stick pushed right moves on from the first bus.
    steps.push_back({{"stick", {1, 0}}, {"hold", 0.2}});
    tap("Canvas/MainLobby/PackageSelect/PackageScroll/ScrollContent/Package_sabrel");
    steps.push_back({{"wait", 2.5}});
    tap("Canvas/MainLobby/GameSelect/GameBtn1", "left");
    steps.push_back({{"wait", 1.0}});
    tap("Canvas/FillManager/SelectPicture/Thumbs/Thumb_0", "left");
    steps.push_back({{"waitfor", {{"ev", "show"}, {"path", "Canvas/FillManager/InGame/Pens"}}}, {"timeout", 10}});
    steps.push_back({{"wait", 0.25}});
    for (int i = 0; i < penTaps; ++i) {
        steps.push_back({{"pad", "down"}, {"until", {{"object", "Canvas/FillManager/InGame/Pens/Pen_" + std::to_string(i % 4)}}}});
        steps.push_back({{"pad", "a"}});
        steps.push_back({{"wait", 0.45}});
        if (i % 4 == 3 && i + 1 < penTaps) steps.push_back({{"pad", "up"}, {"until", {{"object", "Canvas/FillManager/InGame/Pens/Pen_0"}}}});
    }
    steps.push_back({{"waitfor", {{"ev", "sound"}, {"id", "Result1"}}}, {"timeout", 20}});
    steps.push_back({{"waitfor", {{"ev", "sound"}, {"op", "bgm"}, {"id", "SelectBGM"}}}, {"timeout", 10}});
    steps.push_back({{"wait", 0.5}});
    steps.push_back({{"pad", "b"}});
    steps.push_back({{"wait", 1.0}});
    const auto dir = support::FreshDir("gamepad_fill");
    const auto run = support::Script(steps, dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(support::Find(run.trace, {{"ev", "state"}, {"package", "sabrel"}, {"game", 1}}), nullptr);
    EXPECT_EQ(Count(run.trace, {{"ev", "sound"}, {"id", "Result1"}}), 1);
    // B stepped back from the pictures to the game choice.
    const auto states = support::Events(run.trace, "state");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back()["game"], 3) << "no game open after B";
}
}  // namespace
