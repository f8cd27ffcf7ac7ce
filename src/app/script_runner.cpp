/*
 * Plays a JSON list of steps against a live scene, asking for frames through a hook so that the
 * same script runs in a window or off screen. Run passes each step to Step, which resolves its
 * target to an object or a screen point, feeds Input or calls an operation, and lets frames pass
 * where the action needs them. Trace lines come back through a listener that a waitfor step sets
 * for its own duration. A quit seen after a frame is kept in quit_: the step under way ends early
 * as done, and Run stops there with success.
 */
#include "app/script_runner.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/trace_writer.h"
#include "platform/scene/camera.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/json_limits.h"
#include "platform/scene/reflect.h"
#include "platform/input/button.h"
#include "platform/device/device.h"
#include "platform/scene/game_object.h"
#include "platform/input/input.h"
#include "platform/scene/scene.h"
#include "platform/graphics/sprite_renderer.h"

using nlohmann::json;

namespace {
// Waits are turned into frame counts with this, so it has to match the length of the frames the
// hook runs; Application's headless hook steps by 1/60 s too.
constexpr float kFrame = 1.0f / 60.0f;
// Longer waits are typing mistakes; an hour of game time still simulates in about a minute.
constexpr double kMaxSeconds = 3600;

// Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s is 1 and 0.005 s is 0. The clamp keeps
// the count at or below 216000, well inside an int.
int FramesFor(double seconds) { return static_cast<int>(std::lround(std::clamp(seconds, 0.0, kMaxSeconds) / kFrame)); }

// A step's duration member: seconds from 0 to an hour; `fallback` when the member is absent.
std::optional<double> SecondsOf(const json& step, const char* key, double fallback, std::string& why) {
    const auto it = step.find(key);
    if (it == step.end()) return fallback;
    if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > kMaxSeconds) {
        why = std::string(key) + " needs seconds from 0 to 3600";
        return std::nullopt;
    }
    return it->get<double>();
}

// The world point at the centre of what an object draws.
Vec3 DrawnCentre(const GameObject& o) {
    // The pivot is the local origin, given as a fraction of the size, so the centre lies (0.5 -
    // pivot) sizes away: pivot (0, 0) and size 200 x 100 give the local point (100, 50).
    if (o.rect) {
        const UIRect& r = *o.rect;
        return o.TransformPoint({(0.5f - r.pivot.x) * r.size.x, (0.5f - r.pivot.y) * r.size.y, 0});
    }
    if (const auto* sr = o.GetComponent<SpriteRenderer>(); sr && sr->sprite) {
        const Vec2 size = sr->sprite.Size();
        const Vec2 pivot = sr->sprite.Pivot();
        // On a canvas a sprite pixel is a canvas unit, as the renderer draws it.
        const GameObject* root = &o;
        while (root->Parent()) root = root->Parent();
        // Off a canvas a pixel is 0.01 units: a sprite 200 pixels wide with its pivot at the left
        // edge has its centre 1 unit to the right. The canvases are known by name, so renaming one
        // shifts these points.
        const float unit = (root->Name() == "Canvas" || root->Name() == "OverlayCanvas") ? 1.0f : 0.01f;
        return o.TransformPoint({(0.5f - pivot.x) * size.x * unit, (0.5f - pivot.y) * size.y * unit, 0});
    }
    return o.Position();
}

// True when the line has every member of the pattern with an equal value; members only the line
// has are ignored, so an empty pattern matches any line. Numbers may differ by 1e-6, but nested
// values are compared whole.
bool Matches(const json& line, const json& pattern) {
    for (const auto& [k, v] : pattern.items()) {
        const auto it = line.find(k);
        if (it == line.end()) return false;
        if (v.is_number() && it->is_number()) {
            if (std::fabs(v.get<double>() - it->get<double>()) > 1e-6) return false;
        } else if (*it != v) {
            return false;
        }
    }
    return true;
}

// Nothing for a number an operation's argument cannot hold.
std::optional<BindArg> ArgFrom(const json& j) {
    BindArg a;
    if (!reflect_detail::ReadBindArg(j, a)) return std::nullopt;
    return a;
}

// The actions a step may name; each step names exactly one.
constexpr const char* kActions[] = {"wait", "waitfor", "tap", "press", "move", "release", "drag", "key", "call", "screenshot", "window"};

// A step as it appears in an error line: short, whatever the script holds.
std::string Shown(const json& step) {
    std::string text = step.dump(-1, ' ', false, json::error_handler_t::replace);
    constexpr std::size_t kMax = 200;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}
// "Class.Field" or "Class.Field[3]": a scene-filled field of the one component of that class.
// Returns nothing when the name is not of that form; sets why when it is but cannot be read.
std::optional<FieldTarget> SceneField(const Scene& scene, const std::string& name, bool& isField, std::string& why) {
    // isField tells callers how to read an empty result: false means the name may still be a plain
    // object name, true means it named a component field and why holds the reason.
    isField = false;
    const auto dot = name.find('.');
    if (dot == std::string::npos || name.find('/') != std::string::npos) return std::nullopt;
    const ComponentType* type = ComponentRegistry::Instance().Find(std::string_view(name).substr(0, dot));
    if (!type) return std::nullopt;
    isField = true;
    std::string field = name.substr(dot + 1);
    int index = -1;
    if (const auto br = field.find('['); br != std::string::npos && field.back() == ']') {
        index = std::atoi(field.substr(br + 1).c_str());
        field = field.substr(0, br);
    }
    Component* found = nullptr;
    scene.Visit([&](GameObject& o) {
        for (const auto& c : o.Components())
            if (!found && ComponentRegistry::Instance().Find(*c) == type) found = c.get();
    });
    if (!found) {
        why = "no component " + type->name + " in the scene";
        return std::nullopt;
    }
    auto t = type->field(*found, field, index);
    if (!t) why = "no object or position field " + name;
    return t;
}
}  // namespace

ScriptRunner::ScriptRunner(Scene& scene, TraceWriter& trace, Hooks hooks)
    : scene_(scene), trace_(trace), hooks_(std::move(hooks)) {}

// Runs one frame, then looks for a quit, so the frame in which the quit came is complete. Nothing
// here clears quit_, so later calls return false too.
bool ScriptRunner::Frame() {
    hooks_.frame();
    if (Device::QuitRequested()) quit_ = true;
    return !quit_;
}

bool ScriptRunner::Frames(int n) {
    for (int i = 0; i < n; ++i)
        if (!Frame()) return false;
    return true;
}

// Tries three readings in order: a name with a slash is a path, one that names a component field
// gives that field's object, and the rest is an object name that must be unique in the scene.
GameObject* ScriptRunner::TargetObject(const json& target, std::string& why) const {
    const auto it = target.find("object");
    if (it == target.end() || !it->is_string()) {
        why = "expected {\"object\": ...}";
        return nullptr;
    }
    const std::string name = it->get<std::string>();
    if (name.find('/') != std::string::npos) {
        GameObject* o = scene_.Find(name);
        if (!o) why = "no object at path " + name;
        return o;
    }
    bool isField = false;
    if (const auto t = SceneField(scene_, name, isField, why)) {
        if (const auto* o = std::get_if<GameObject*>(&*t)) return *o;
        why = name + " is a position, not an object";
        return nullptr;
    }
    // The name was a component field that could not be read; why is already set, and a search by
    // object name would replace it with a misleading reason.
    if (isField) return nullptr;
    GameObject* match = nullptr;
    int count = 0;
    scene_.Visit([&](GameObject& o) {
        if (o.Name() == name) {
            ++count;
            if (!match) match = &o;
        }
    });
    if (count == 0) why = "no object named " + name;
    if (count > 1) {
        why = "more than one object named " + name;
        return nullptr;
    }
    return match;
}

namespace {
// [x, y], each a number a float can hold.
bool ReadPoint(const json& j, Vec2& p) {
    return j.is_array() && j.size() == 2 && JsonLimits::ToFloat(j[0], p.x) && JsonLimits::ToFloat(j[1], p.y);
}
}  // namespace

// Gives a screen point for the first kind of target present, in the order screen, view, button,
// object. It is worked out once, so an object that moves later is not followed.
std::optional<Vec2> ScriptRunner::TargetPoint(const json& target, std::string& why) const {
    if (!target.is_object()) {
        why = "a target is an object";
        return std::nullopt;
    }
    if (const auto s = target.find("screen"); s != target.end()) {
        Vec2 p;
        if (!ReadPoint(*s, p)) {
            why = "screen needs [x, y]";
            return std::nullopt;
        }
        return p;
    }
    if (const auto v = target.find("view"); v != target.end()) {
        // A point of the 1920 x 1080 reference view, placed as the camera fits that view into
        // this screen: a script written for one screen plays on every other.
        Vec2 p;
        if (!ReadPoint(*v, p)) {
            why = "view needs [x, y]";
            return std::nullopt;
        }
        const Camera& camera = Camera::Main();
        const float scale = camera.PixelsPerUnit() / Camera::kCanvasUnitsPerWorldUnit;
        // Scaled about the middle: with a scale of 2/3 on a screen 1280 wide, view x 960 lands at
        // 640 and view x 1920 at 960 * 2/3 + 640 = 1280.
        return Vec2{(p.x - Camera::kReferenceWidth * 0.5f) * scale + static_cast<float>(camera.ScreenWidth()) * 0.5f,
                    (p.y - Camera::kReferenceHeight * 0.5f) * scale + static_cast<float>(camera.ScreenHeight()) * 0.5f};
    }
    if (const auto b = target.find("button"); b != target.end()) {
        if (!b->is_string()) {
            why = "button needs an operation name";
            return std::nullopt;
        }
        const std::string op = b->get<std::string>();
        const auto argIt = target.find("arg");
        BindArg arg;
        if (argIt != target.end()) {
            const auto a = ArgFrom(*argIt);
            if (!a) {
                why = "arg is true, false, a number an int can hold or a text";
                return std::nullopt;
            }
            arg = *a;
        }
        const auto indexIt = target.find("index");
        if (indexIt != target.end() && (!indexIt->is_number_integer() || indexIt->get<double>() < 0)) {
            why = "index needs a whole number from 0";
            return std::nullopt;
        }
        int wanted = 0;
        if (indexIt != target.end() && !JsonLimits::ToInt(*indexIt, wanted)) {
            why = "index needs a whole number from 0";
            return std::nullopt;
        }
        int seen = 0;
        for (Button* button : scene_.FindObjectsOfType<Button>()) {
            const std::string& bound = button->onClick.operation;
            // A bare operation name matches with any class in front: "OnTap" fits
            // "DemoController.OnTap", while the added dot keeps "Tap" from fitting it.
            const bool sameOp = bound == op || (bound.size() > op.size() && bound.ends_with("." + op));
            if (!sameOp) continue;
            if (argIt != target.end() && !(button->onClick.arg == arg)) continue;
            // seen counts the matches passed so far: with index 1 the first match compares 0 with
            // 1 and is skipped, the second compares 1 and is taken. The default 0 takes the first.
            if (seen++ == wanted) return Camera::Main().WorldToScreen(DrawnCentre(button->gameObject()));
        }
        why = "no shown button bound to " + op;
        return std::nullopt;
    }
    if (target.contains("object")) {
        const json& o = target["object"];
        if (o.is_string()) {
            // A field that holds a position is a target too.
            bool isField = false;
            if (const auto t = SceneField(scene_, o.get<std::string>(), isField, why))
                if (const auto* p = std::get_if<Vec3>(&*t)) return Camera::Main().WorldToScreen(*p);
        }
        GameObject* obj = TargetObject(target, why);
        if (!obj) return std::nullopt;
        return Camera::Main().WorldToScreen(DrawnCentre(*obj));
    }
    why = "unknown target";
    return std::nullopt;
}

// False with why set means the step failed. Pointer and key steps feed Input before a frame, since
// the frame is what dispatches it; call, window and screenshot run no frame, so no script time
// passes in them.
bool ScriptRunner::Step(const json& step, std::string& why) {
    if (!step.is_object()) {
        why = "a step is an object";
        return false;
    }
    std::string named;
    // Checked before anything acts, so a step with two actions does neither, rather than whichever
    // the code below tests first.
    for (const char* action : kActions)
        if (step.contains(action)) {
            if (!named.empty()) {
                why = "a step does one thing, not both " + named + " and " + action;
                return false;
            }
            named = action;
        }
    if (step.contains("wait")) {
        const auto seconds = SecondsOf(step, "wait", 0, why);
        if (!seconds) return false;
        Frames(FramesFor(*seconds));
        return true;
    }
    if (const auto wf = step.find("waitfor"); wf != step.end()) {
        if (!wf->is_object()) {
            why = "waitfor needs an event pattern";
            return false;
        }
        const auto timeoutOr = SecondsOf(step, "timeout", 10, why);
        if (!timeoutOr) return false;
        const double timeout = *timeoutOr;
        bool seen = false;
        const json pattern = *wf;
        // Set before the first frame, so lines emitted by earlier steps do not count. The listener
        // refers to seen and pattern on this stack, so it has to be removed before the step
        // returns.
        trace_.SetListener([&](const json& line) {
            if (Matches(line, pattern)) seen = true;
        });
        const int limit = FramesFor(timeout);
        // The default of 10 s allows 600 frames. A match stops the loop after the frame that
        // emitted it; a timeout of 0 runs no frame and so fails.
        for (int i = 0; i < limit && !seen; ++i)
            if (!Frame()) break;
        trace_.SetListener(nullptr);
        if (!seen && !quit_) {
            why = "timed out after " + std::to_string(timeout) + " s";
            return false;
        }
        return true;
    }
    if (const auto t = step.find("tap"); t != step.end()) {
        const auto p = TargetPoint(*t, why);
        if (!p) return false;
        // Down and up each get a frame, so there is one in which the pointer is held; fed before
        // the same frame, the release would replace that state.
        Input::FeedPointer(*p, true);
        if (!Frame()) return true;
        Input::FeedPointer(*p, false);
        Frame();
        return true;
    }
    if (const auto t = step.find("press"); t != step.end()) {
        const auto p = TargetPoint(*t, why);
        if (!p) return false;
        Input::FeedPointer(*p, true);
        Frame();
        return true;
    }
    if (const auto t = step.find("move"); t != step.end()) {
        const auto p = TargetPoint(*t, why);
        if (!p) return false;
        // Keeps the pointer held or not as it was: after a press step this drags, otherwise the
        // pointer only moves.
        Input::FeedPointer(*p, Input::PointerHeld());
        Frame();
        return true;
    }
    if (step.contains("release")) {
        Input::FeedPointer(Input::PointerPosition(), false);
        Frame();
        return true;
    }
    if (const auto d = step.find("drag"); d != step.end()) {
        if (!d->is_object() || !d->contains("from") || !d->contains("to")) {
            why = "drag needs from and to";
            return false;
        }
        // Both ends are resolved before the pointer goes down, so a bad target leaves no half-made
        // drag and an object that moves under the pointer does not shift the end.
        const auto from = TargetPoint((*d)["from"], why);
        if (!from) return false;
        const auto to = TargetPoint((*d)["to"], why);
        if (!to) return false;
        const auto seconds = SecondsOf(*d, "seconds", 0.5, why);
        if (!seconds) return false;
        // At least one move, so a drag of 0 s still reaches its end and k never divides by zero.
        // The default 0.5 s gives 30 moves, i = 15 halfway and i = 30 at the end; with the down
        // and up frames that is 32 frames.
        const int n = std::max(1, FramesFor(*seconds));
        Input::FeedPointer(*from, true);
        if (!Frame()) return true;
        for (int i = 1; i <= n; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(n);
            Input::FeedPointer(*from + (*to - *from) * k, true);
            if (!Frame()) return true;
        }
        Input::FeedPointer(*to, false);
        Frame();
        return true;
    }
    if (const auto k = step.find("key"); k != step.end()) {
        if (*k != "back") {
            why = "the only key is \"back\"";
            return false;
        }
        Input::FeedBack();
        Frame();
        return true;
    }
    if (const auto c = step.find("call"); c != step.end()) {
        GameObject* obj = TargetObject(*c, why);
        if (!obj) return false;
        const auto m = step.find("method");
        if (m == step.end() || !m->is_string()) {
            why = "call needs a method";
            return false;
        }
        BindArg arg;
        if (const auto a = step.find("args"); a != step.end()) {
            if (!a->is_array() || a->size() > 1) {
                why = "args is a list of at most one value";
                return false;
            }
            if (!a->empty()) {
                const auto value = (*a)[0].is_null() ? std::nullopt : ArgFrom((*a)[0]);
                if (!value) {
                    why = "an argument is true, false, a number an int or a float can hold, or a text";
                    return false;
                }
                arg = *value;
            }
        }
        if (!HasOperation(*obj, m->get<std::string>())) {
            why = "no operation " + m->get<std::string>() + " on " + obj->Path();
            return false;
        }
        if (!InvokeOperation(*obj, m->get<std::string>(), arg)) {
            why = m->get<std::string>() + " cannot take that argument";
            return false;
        }
        return true;
    }
    if (const auto w = step.find("window"); w != step.end()) {
        WindowPresence::Change change{};
        if (!w->is_string() || !WindowChangeByName(w->get<std::string>(), change)) {
            why = "window needs minimise, restore, hide, show, blur or focus";
            return false;
        }
        // With Application's hook this takes the same path as real window events; while holding,
        // headless frames still count for the script but the scene stands still.
        if (hooks_.window) hooks_.window(change);
        return true;
    }
    if (const auto s = step.find("screenshot"); s != step.end()) {
        if (!s->is_string() || s->get<std::string>().empty() || s->get<std::string>().find('/') != std::string::npos ||
            s->get<std::string>().find("..") != std::string::npos) {
            why = "screenshot needs a plain file name";
            return false;
        }
        std::string reason;
        if (!hooks_.screenshot(s->get<std::string>(), reason)) {
            why = "cannot write the screenshot: " + reason;
            return false;
        }
        return true;
    }
    why = "unknown step";
    return false;
}

// Steps run in order and the first failure ends the run with error_ set. An empty list succeeds,
// and so does a run cut short by a quit, with the steps after it unplayed.
bool ScriptRunner::Run(const json& steps) {
    if (!steps.is_array()) {
        error_ = "a script is a JSON list of steps";
        return false;
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::string why;
        bool done = false;
        try {
            done = Step(steps[i], why);
        } catch (const json::exception& e) {  // a member of the wrong kind
            why = e.what();
        }
        if (!done) {
            error_ = "script step " + std::to_string(i + 1) + " " + Shown(steps[i]) + ": " + why;
            return false;
        }
        // Device is asked again because call, window and screenshot steps run no frame, so a quit
        // one of them caused is not yet in quit_.
        if (quit_ || Device::QuitRequested()) {
            quit_ = true;
            return true;
        }
    }
    return true;
}
