#include "app/script_runner.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/trace_writer.h"
#include "platform/base/cxx_compat.h"
#include "platform/base/log.h"
#include "platform/scene/camera.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/json_limits.h"
#include "platform/scene/reflect.h"
#include "platform/input/button.h"
#include "platform/device/device.h"
#include "platform/scene/game_object.h"
#include "platform/input/focus.h"
#include "platform/input/input.h"
#include "platform/window/event_pump.h"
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
constexpr const char* kActions[] = {"wait",  "waitfor", "tap",  "press", "move",  "release",    "drag",  "key",
                                    "keydown", "keyup", "pad", "stick", "call", "screenshot", "window"};

// The keys a script may press, as the keyboard gives them to the focus.
std::optional<Focus::Key> FocusKeyNamed(const std::string& name) {
    using Focus::Key;
    static constexpr std::pair<const char*, Key> kKeys[] = {
        {"left", Key::Left},   {"right", Key::Right},    {"up", Key::Up},         {"down", Key::Down},
        {"tab", Key::Next},    {"shift+tab", Key::Previous}, {"space", Key::Press}, {"enter", Key::Press},
        {"escape", Key::Back}, {"backspace", Key::Back},
    };
    for (const auto& [n, k] : kKeys)
        if (name == n) return k;
    return std::nullopt;
}
constexpr const char* kKeyNames = "back, left, right, up, down, tab, shift+tab, space, enter, escape or backspace";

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

// The frames of one step as a coroutine. It suspends where the step needs a frame; the runner
// runs that frame and resumes it on its next Advance(), so a step never blocks its caller.
// Its result is whether the step succeeded; an exception inside it comes out of Resume().
class StepFrames {
public:
    struct promise_type {
        bool ok = true;
        std::exception_ptr error;
        StepFrames get_return_object() { return StepFrames(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_value(bool succeeded) { ok = succeeded; }
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    StepFrames() = default;
    StepFrames(StepFrames&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    StepFrames& operator=(StepFrames&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    StepFrames(const StepFrames&) = delete;
    StepFrames& operator=(const StepFrames&) = delete;
    ~StepFrames() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    bool Ok() const { return handle_ && handle_.promise().ok; }
    // Runs the step up to its next frame or its end.
    void Resume() {
        if (Done()) return;
        handle_.resume();
        if (auto error = std::exchange(handle_.promise().error, nullptr)) std::rethrow_exception(error);
    }
    // Destroys a suspended step with whatever it holds (a trace listener among them).
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

private:
    explicit StepFrames(Handle h) : handle_(h) {}
    Handle handle_;
};

// Where a step's frames wait for the runner to run one frame.
using NextFrame = coro::suspend_always;

// `quit` is the runner's: set once the game asked to quit, after the frame that asked.
StepFrames Frames(int n, const bool& quit) {
    for (int i = 0; i < n; ++i) {
        co_await NextFrame{};
        if (quit) break;
    }
    co_return true;
}

StepFrames Tap(Vec2 p, const bool& quit) {
    Input::FeedPointer(p, true);
    co_await NextFrame{};
    if (quit) co_return true;
    Input::FeedPointer(p, false);
    co_await NextFrame{};
    co_return true;
}

// Pressed at `from`, then n frames on the way to `to`, released there.
StepFrames Drag(Vec2 from, Vec2 to, int n, const bool& quit) {
    Input::FeedPointer(from, true);
    co_await NextFrame{};
    if (quit) co_return true;
    for (int i = 1; i <= n; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(n);
        Input::FeedPointer(from + (to - from) * k, true);
        co_await NextFrame{};
        if (quit) co_return true;
    }
    Input::FeedPointer(to, false);
    co_await NextFrame{};
    co_return true;
}

// Pressed, held `n` frames, let go; then one frame more.
StepFrames Held(std::function<void(bool)> feed, int n, const bool& quit) {
    feed(true);
    for (int i = 0; i < n; ++i) {
        co_await NextFrame{};
        if (quit) co_return true;
    }
    feed(false);
    co_await NextFrame{};
    co_return true;
}

// Presses the key (down one frame, up the next) until the focus is on `wanted`, at most `limit`
// times; `why` belongs to the runner's script.
StepFrames PressUntil(std::function<void(bool)> feed, Ref<GameObject> wanted, int limit, const bool& quit, std::string& why) {
    for (int i = 0; i < limit; ++i) {
        if (wanted.get() && Focus::Focused() == wanted.get()) co_return true;
        feed(true);
        co_await NextFrame{};
        if (quit) co_return true;
        feed(false);
        co_await NextFrame{};
        if (quit) co_return true;
    }
    if (wanted.get() && Focus::Focused() == wanted.get()) co_return true;
    why = "the focus did not reach it in " + std::to_string(limit) + " presses";
    co_return false;
}

// The trace listener of a waitfor, removed however the step ends: done, failed or destroyed.
class Listening {
public:
    Listening(TraceWriter& trace, TraceWriter::Listener listener) : trace_(trace) { trace_.SetListener(std::move(listener)); }
    ~Listening() { trace_.SetListener(nullptr); }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

private:
    TraceWriter& trace_;
};

// `pattern` and `why` belong to the runner's script and outlive the step.
StepFrames UntilTraced(TraceWriter& trace, const json& pattern, int limit, double timeout, const bool& quit, std::string& why) {
    bool seen = false;
    {
        const Listening listening(trace, [&seen, &pattern](const json& line) {
            if (Matches(line, pattern)) seen = true;
        });
        for (int i = 0; i < limit && !seen; ++i) {
            co_await NextFrame{};
            if (quit) break;
        }
    }
    if (!seen && !quit) {
        why = "timed out after " + std::to_string(timeout) + " s";
        co_return false;
    }
    co_return true;
}
}  // namespace

// The script under way. The step's frames go first when it is destroyed: they refer to the rest.
struct ScriptRunner::Playing {
    json steps;
    std::size_t next = 0;  // the step under way, or the one to begin
    std::string why;       // why the step under way failed
    StepFrames frames;     // the frames of the step under way; empty between steps
};

ScriptRunner::ScriptRunner(Scene& scene, TraceWriter& trace, Hooks hooks)
    : scene_(scene), trace_(trace), hooks_(std::move(hooks)) {}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::Frame() {
    hooks_.frame();
    if (Device::QuitRequested()) quit_ = true;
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

// Checks a step and does at once what it does before its first frame (resolving targets, feeding
// the first input); the frames it needs go into playing.frames.
bool ScriptRunner::Step(const json& step, std::string& why, Playing& playing) {
    if (!step.is_object()) {
        why = "a step is an object";
        return false;
    }
    std::string named;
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
        playing.frames = Frames(FramesFor(*seconds), quit_);
        return true;
    }
    if (const auto wf = step.find("waitfor"); wf != step.end()) {
        if (!wf->is_object()) {
            why = "waitfor needs an event pattern";
            return false;
        }
        const auto timeoutOr = SecondsOf(step, "timeout", 10, why);
        if (!timeoutOr) return false;
        playing.frames = UntilTraced(trace_, *wf, FramesFor(*timeoutOr), *timeoutOr, quit_, why);
        return true;
    }
    if (const auto t = step.find("tap"); t != step.end()) {
        const auto p = TargetPoint(*t, why);
        if (!p) return false;
        playing.frames = Tap(*p, quit_);
        return true;
    }
    if (const auto t = step.find("press"); t != step.end()) {
        const auto p = TargetPoint(*t, why);
        if (!p) return false;
        Input::FeedPointer(*p, true);
        playing.frames = Frames(1, quit_);
        return true;
    }
    if (const auto t = step.find("move"); t != step.end()) {
        const auto p = TargetPoint(*t, why);
        if (!p) return false;
        Input::FeedPointer(*p, Input::PointerHeld());
        playing.frames = Frames(1, quit_);
        return true;
    }
    if (step.contains("release")) {
        Input::FeedPointer(Input::PointerPosition(), false);
        playing.frames = Frames(1, quit_);
        return true;
    }
    if (const auto d = step.find("drag"); d != step.end()) {
        if (!d->is_object() || !d->contains("from") || !d->contains("to")) {
            why = "drag needs from and to";
            return false;
        }
        const auto from = TargetPoint((*d)["from"], why);
        if (!from) return false;
        const auto to = TargetPoint((*d)["to"], why);
        if (!to) return false;
        const auto seconds = SecondsOf(*d, "seconds", 0.5, why);
        if (!seconds) return false;
        playing.frames = Drag(*from, *to, std::max(1, FramesFor(*seconds)), quit_);
        return true;
    }
    if (const auto k = step.find("key"); k != step.end()) {
        if (*k == "back") {
            Input::FeedBack();
            playing.frames = Frames(1, quit_);
            return true;
        }
        const auto key = k->is_string() ? FocusKeyNamed(k->get<std::string>()) : std::nullopt;
        if (!key) {
            why = std::string("key needs ") + kKeyNames;
            return false;
        }
        if (const auto until = step.find("until"); until != step.end()) {
            GameObject* wanted = TargetObject(*until, why);
            if (!wanted) return false;
            constexpr int kMaxPresses = 64;
            playing.frames = PressUntil([k = *key](bool down) { Focus::FeedKey(k, down); }, wanted, kMaxPresses, quit_, playing.why);
            return true;
        }
        const auto hold = SecondsOf(step, "hold", 0, why);
        if (!hold) return false;
        playing.frames = Held([k = *key](bool down) { Focus::FeedKey(k, down); }, std::max(1, FramesFor(*hold)), quit_);
        return true;
    }
    for (const char* edge : {"keydown", "keyup"}) {
        const auto k = step.find(edge);
        if (k == step.end()) continue;
        const auto key = k->is_string() ? FocusKeyNamed(k->get<std::string>()) : std::nullopt;
        if (!key) {
            why = std::string(edge) + " needs left, right, up, down, tab, shift+tab, space, enter, escape or backspace";
            return false;
        }
        Focus::FeedKey(*key, std::string(edge) == "keydown");
        playing.frames = Frames(1, quit_);
        return true;
    }
    if (const auto p = step.find("pad"); p != step.end()) {
        const std::string control = p->is_string() ? p->get<std::string>() : std::string();
        const auto hold = SecondsOf(step, "hold", 0, why);
        if (!hold) return false;
        if (!EventPump::IsPadControl(control)) {
            why = "pad needs a, b, start, left, right, up or down";
            return false;
        }
        if (const auto until = step.find("until"); until != step.end()) {
            GameObject* wanted = TargetObject(*until, why);
            if (!wanted) return false;
            constexpr int kMaxPresses = 64;
            playing.frames = PressUntil([control](bool down) { EventPump::FeedPad(control, down); }, wanted, kMaxPresses, quit_, playing.why);
            return true;
        }
        playing.frames = Held([control](bool down) { EventPump::FeedPad(control, down); }, std::max(1, FramesFor(*hold)), quit_);
        return true;
    }
    if (const auto st = step.find("stick"); st != step.end()) {
        Vec2 at;
        if (!ReadPoint(*st, at) || std::fabs(at.x) > 1 || std::fabs(at.y) > 1) {
            why = "stick needs [x, y], each from -1 to 1";
            return false;
        }
        const auto hold = SecondsOf(step, "hold", 0, why);
        if (!hold) return false;
        playing.frames = Held([at](bool down) { down ? EventPump::FeedPadStick(at.x, at.y) : EventPump::FeedPadStick(0, 0); },
                              std::max(1, FramesFor(*hold)), quit_);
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

void ScriptRunner::Start(const json& steps) {
    if (advancing_) {
        Log::Error("script runner: a script cannot start from inside a frame of another");
        return;
    }
    playing_.reset();  // the old script's step first, with its listener
    error_.clear();
    quit_ = false;
    ok_ = false;
    if (!steps.is_array()) {
        error_ = "a script is a JSON list of steps";
        return;
    }
    playing_ = std::make_unique<Playing>();
    playing_->steps = steps;
}

void ScriptRunner::Finish(bool ok) {
    ok_ = ok;
    playing_.reset();
}

bool ScriptRunner::Advance() {
    if (!playing_) return false;
    if (advancing_) {
        Log::Error("script runner: Advance called from inside its own frame");
        return true;
    }
    struct Inside {
        bool& flag;
        explicit Inside(bool& f) : flag(f) { flag = true; }
        ~Inside() { flag = false; }
    } inside(advancing_);
    Playing& p = *playing_;
    const auto stepError = [&p](const std::string& why) {
        return "script step " + std::to_string(p.next + 1) + " " + Shown(p.steps[p.next]) + ": " + why;
    };
    // Steps that need no frame run one after the other, until one needs a frame or the script ends.
    for (;;) {
        if (!p.frames && p.next == p.steps.size()) {
            Finish(true);
            return false;
        }
        bool failed = false;
        try {
            if (!p.frames) {
                p.why.clear();
                failed = !Step(p.steps[p.next], p.why, p);
            }
            if (!failed && p.frames) {
                p.frames.Resume();
                if (!p.frames.Done()) {
                    Frame();
                    return true;
                }
                failed = !p.frames.Ok();
                p.frames.Reset();
            }
        } catch (const json::exception& e) {  // a member of the wrong kind
            p.why = e.what();
            failed = true;
        } catch (...) {
            // Not the script's doing: the run ends and the exception goes on to the caller.
            error_ = stepError("stopped by an exception");
            Finish(false);
            throw;
        }
        if (failed) {
            error_ = stepError(p.why);
            Finish(false);
            return false;
        }
        if (quit_ || Device::QuitRequested()) {
            quit_ = true;
            Finish(true);
            return false;
        }
        ++p.next;
    }
}

bool ScriptRunner::Run(const json& steps) {
    if (advancing_) {
        Log::Error("script runner: a script cannot run from inside a frame of another");
        return false;
    }
    Start(steps);
    while (Advance()) {
    }
    return Ok();
}
