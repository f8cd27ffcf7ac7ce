#include "platform/input/focus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/base/trace.h"
#include "platform/input/box_collider.h"
#include "platform/input/button.h"
#include "platform/input/focus_geometry.h"
#include "platform/input/input.h"
#include "platform/input/scroll_list.h"
#include "platform/input/ui_hit.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace {
using Focus::Key;
using Focus::Mode;

constexpr std::size_t kKeys = 8;
// Brush cursor speed in screen heights a second; held longer than kFastAfter, kFastSpeed.
constexpr float kCursorSpeed = 0.25f;
constexpr float kFastSpeed = 0.75f;
constexpr float kFastAfter = 0.4f;
// A scanning sweep over a brush area: this many rows and columns, then eight directions.
constexpr int kSweepSteps = 8;
constexpr int kDirections = 8;
// A swept stroke: this share of the area's longer side, over this many frames.
constexpr float kStrokeShare = 0.3f;
constexpr int kStrokeFrames = 20;
constexpr std::size_t kMaxFed = 32;

enum class Sweep { None, Rows, Columns, Direction };

struct Candidate {
    FocusTarget target;
    ScreenBox box;
};

// The focus and what the keys are doing; one of the engine's singletons, beside the pointer.
struct FocusState {
    Mode mode = Mode::Pointer;
    float scanSeconds = 1.5f;
    bool locked = false;
    bool shown = false;  // the ring is up (in Pointer mode only after a key)
    std::vector<std::pair<Key, bool>> fed;
    std::array<bool, kKeys> held{};
    std::array<float, kKeys> heldFor{};

    Ref<GameObject> focused;
    FocusKind focusedKind = FocusKind::Tap;
    ScreenBox focusedBox;
    Vec2 lastCentre{};
    bool hadFocus = false;
    float scanTimer = 0;
    float phase = 0;

    std::optional<Vec2> releaseAt;  // a tap's release, next frame
    Ref<GameObject> carried;
    Vec2 carryPress{};  // where the press picked it up
    Vec3 carryStart{};  // its world position then
    Vec2 carryPointer{};

    Vec2 cursor{};
    bool painting = false;
    Sweep sweep = Sweep::None;
    int sweepIndex = 0;
    float sweepTimer = 0;
    int strokeLeft = 0;
    Vec2 strokeStep{};
};

FocusState& State() {
    static FocusState state;
    return state;
}

std::size_t Index(Key k) { return static_cast<std::size_t>(k); }

bool IsSelfOrAncestor(const GameObject& candidate, const GameObject& of) {
    for (const GameObject* o = &of; o; o = o->Parent())
        if (o == &candidate) return true;
    return false;
}

ScrollList* EnclosingList(const GameObject& o) {
    for (const GameObject* p = o.Parent(); p; p = p->Parent())
        if (auto* list = p->GetComponent<ScrollList>(); list && list->IsActive()) return list;
    return nullptr;
}

// Whether a finger's press at this screen point would reach the object.
bool ReachedAt(const Scene& scene, const GameObject& target, Vec2 screen) {
    const Vec2 world = Camera::Main().ScreenToWorld(screen).xy();
    if (GameObject* hit = RaycastUI(scene, screen)) {
        if (GameObject* wants = PointerTargetOf(*hit)) return wants == &target;
        const BoxCollider2D* col = Physics2D::OverlapPoint(scene, world);
        return col && &col->gameObject() == &target && IsSelfOrAncestor(target, *hit);
    }
    const BoxCollider2D* col = Physics2D::OverlapPoint(scene, world);
    return col && &col->gameObject() == &target;
}

bool OnScreen(Vec2 p) {
    const Camera& camera = Camera::Main();
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(camera.ScreenWidth()) && p.y < static_cast<float>(camera.ScreenHeight());
}

// A target a press can reach: at its centre, or, for one scrolled out of its list's window, the
// list itself is reachable (the focus scrolls it into view).
bool Reachable(const Scene& scene, const GameObject& o, const ScreenBox& box) {
    const Vec2 c = box.Centre();
    if (ScrollList* list = EnclosingList(o); list && list->gameObject().rect) {
        const ScreenBox window = ScreenBoundsOf(list->gameObject());
        const bool inside = c.x >= window.x0 && c.x <= window.x1 && c.y >= window.y0 && c.y <= window.y1;
        if (!inside) {
            const Vec2 w = window.Centre();
            GameObject* hit = OnScreen(w) ? RaycastUI(scene, w) : nullptr;
            return hit && IsSelfOrAncestor(list->gameObject(), *hit);
        }
    }
    return OnScreen(c) && ReachedAt(scene, o, c);
}

// What the shown buttons and sources offer, hidden branches skipped whole.
void Offered(GameObject& o, std::vector<FocusTarget>& out) {
    if (!o.ActiveSelf() || o.Destroyed()) return;
    for (const auto& c : o.Components()) {
        if (const auto* button = dynamic_cast<const Button*>(c.get()); button && button->interactable)
            out.push_back({&o, FocusKind::Tap});
        else if (const auto* source = dynamic_cast<const FocusSource*>(c.get()))
            source->AddFocusTargets(out);
    }
    for (const auto& child : o.Children()) Offered(*child, out);
}

std::vector<FocusTarget> Offered(const Scene& scene) {
    std::vector<FocusTarget> out;
    for (const auto& root : scene.Roots()) Offered(*root, out);
    return out;
}

// The targets of the screen in reading order; `offered` is what was offered, before the checks.
std::vector<Candidate> Gather(const Scene& scene, std::vector<FocusTarget>* offeredOut = nullptr) {
    const FocusState& s = State();
    std::vector<Candidate> out;
    if (s.locked) return out;
    const std::vector<FocusTarget> offered = Offered(scene);
    if (offeredOut) *offeredOut = offered;
    const GameObject* carried = s.carried.get();
    for (const FocusTarget& t : offered) {
        if (!t.object || !t.object->ActiveInHierarchy() || t.object->Destroyed()) continue;
        const bool drop = t.kind == FocusKind::Drop;
        // While carrying: the drop targets, and the carried one for going back home.
        if (carried ? !drop && t.object != carried : drop) continue;
        if (std::any_of(out.begin(), out.end(), [&](const Candidate& c) { return c.target.object == t.object; })) continue;
        const ScreenBox box = ScreenBoundsOf(*t.object);
        if (!drop && t.object != carried && !Reachable(scene, *t.object, box)) continue;
        out.push_back({t, box});
    }
    std::vector<ScreenBox> boxes;
    for (const Candidate& c : out) boxes.push_back(c.box);
    const float tolerance = 0.06f * static_cast<float>(Camera::Main().ScreenHeight());
    std::vector<Candidate> ordered;
    for (std::size_t i : ReadingOrder(boxes, tolerance)) ordered.push_back(out[i]);
    return ordered;
}

int Find(const std::vector<Candidate>& list, const GameObject* o) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].target.object == o) return static_cast<int>(i);
    return -1;
}

Vec2 Clamped(Vec2 p, const ScreenBox& b) { return {std::clamp(p.x, b.x0, b.x1), std::clamp(p.y, b.y0, b.y1)}; }

// Where the pointer goes so that the carried object's position lands on the drop's.
Vec2 DropPoint(const FocusState& s, const FocusTarget& drop) {
    const Camera& camera = Camera::Main();
    return camera.WorldToScreen(drop.object->Position() + drop.hover) - camera.WorldToScreen(s.carryStart) + s.carryPress;
}

void EndStroke(FocusState& s) {
    if (s.painting || s.strokeLeft > 0) Input::FeedPointer(s.cursor, false);
    s.painting = false;
    s.strokeLeft = 0;
}

void FocusOn(FocusState& s, const Candidate& c) {
    const bool same = s.focused.get() == c.target.object;
    if (!same && (s.painting || s.strokeLeft > 0)) EndStroke(s);
    if (!same) s.sweep = Sweep::None;
    s.focused = c.target.object;
    s.focusedKind = c.target.kind;
    s.scanTimer = 0;
    if (ScrollList* list = EnclosingList(*c.target.object)) list->Reveal(*c.target.object);
    s.focusedBox = ScreenBoundsOf(*c.target.object);
    s.lastCentre = s.focusedBox.Centre();
    s.hadFocus = true;
    if (c.target.kind == FocusKind::Brush && !same) s.cursor = s.focusedBox.Centre();
    if (s.carried.get()) {
        s.carryPointer = c.target.object == s.carried.get() ? s.carryPress : DropPoint(s, c.target);
        Input::FeedPointer(s.carryPointer, true);
    }
    if (!same && Trace::Enabled()) Trace::Emit(TraceEvent("focus").Add("path", c.target.object->Path()));
}

void Drop(FocusState& s) {
    if (!s.focused.get()) return;
    Input::FeedPointer(s.carryPointer, true);
    s.releaseAt = s.carryPointer;  // one frame to follow the pointer first
    s.carried = {};
}

void PutBack(FocusState& s, const std::vector<Candidate>& list) {
    if (const int home = Find(list, s.carried.get()); home >= 0) FocusOn(s, list[static_cast<std::size_t>(home)]);
    s.carryPointer = s.carryPress;
    Drop(s);
}

void StepOrder(FocusState& s, const std::vector<Candidate>& list, int by) {
    if (list.empty()) return;
    const int at = Find(list, s.focused.get());
    const int n = static_cast<int>(list.size());
    const int next = at < 0 ? (by > 0 ? 0 : n - 1) : ((at + by) % n + n) % n;
    FocusOn(s, list[static_cast<std::size_t>(next)]);
}

Vec2 DirectionOf(Key k) {
    switch (k) {
        case Key::Left: return {-1, 0};
        case Key::Right: return {1, 0};
        case Key::Up: return {0, 1};
        case Key::Down: return {0, -1};
        default: return {};
    }
}

bool Arrow(Key k) { return k == Key::Left || k == Key::Right || k == Key::Up || k == Key::Down; }

void MoveInDirection(FocusState& s, const std::vector<Candidate>& list, Key k) {
    const int at = Find(list, s.focused.get());
    if (at < 0) return StepOrder(s, list, 1);
    std::vector<ScreenBox> boxes;
    for (const Candidate& c : list) boxes.push_back(c.box);
    if (const auto next = NearestInDirection(boxes, static_cast<std::size_t>(at), DirectionOf(k))) FocusOn(s, list[*next]);
}

bool CursorAtEdge(const FocusState& s, Key k) {
    const ScreenBox& b = s.focusedBox;
    switch (k) {
        case Key::Left: return s.cursor.x <= b.x0 + 0.5f;
        case Key::Right: return s.cursor.x >= b.x1 - 0.5f;
        case Key::Up: return s.cursor.y >= b.y1 - 0.5f;
        case Key::Down: return s.cursor.y <= b.y0 + 0.5f;
        default: return false;
    }
}

bool Scanning(const FocusState& s) { return s.mode == Mode::ScanOne || s.mode == Mode::ScanTwo; }

// The sweep's switch press: a row, then a column, then a direction, and the stroke is painted.
void PickSweep(FocusState& s) {
    const ScreenBox& b = s.focusedBox;
    const auto at = [](float lo, float hi, int i) { return lo + (hi - lo) * (static_cast<float>(i) + 0.5f) / kSweepSteps; };
    switch (s.sweep) {
        case Sweep::None: s.sweep = Sweep::Rows; break;
        case Sweep::Rows:
            s.cursor.y = at(b.y1, b.y0, s.sweepIndex);
            s.sweep = Sweep::Columns;
            break;
        case Sweep::Columns:
            s.cursor.x = at(b.x0, b.x1, s.sweepIndex);
            s.sweep = Sweep::Direction;
            break;
        case Sweep::Direction: {
            const float angle = static_cast<float>(s.sweepIndex) * 6.2831853f / kDirections;
            const float length = kStrokeShare * std::max(b.Width(), b.Height());
            s.strokeStep = Vec2{std::cos(angle), std::sin(angle)} * (length / kStrokeFrames);
            s.strokeLeft = kStrokeFrames;
            Input::FeedPointer(s.cursor, true);
            s.sweep = Sweep::None;
            break;
        }
    }
    s.sweepIndex = 0;
    s.sweepTimer = 0;
}

void AdvanceSweep(FocusState& s) {
    const int n = s.sweep == Sweep::Direction ? kDirections : kSweepSteps;
    s.sweepIndex = (s.sweepIndex + 1) % n;
    s.sweepTimer = 0;
}

void Press(FocusState& s, const std::vector<Candidate>& list) {
    GameObject* o = s.focused.get();
    if (s.carried.get()) return o == s.carried.get() ? PutBack(s, list) : Drop(s);
    if (!o || s.releaseAt || s.strokeLeft > 0) return;
    const Vec2 centre = s.focusedBox.Centre();
    switch (s.focusedKind) {
        case FocusKind::Tap:
        case FocusKind::Drop:
            // Pressed and released in this one frame: the tap is over before anything the frame
            // does (the back key, a popup opening) could come between its press and its release.
            Input::FeedPointer(centre, true);
            Input::FeedPointer(centre, false);
            break;
        case FocusKind::Carry:
            Input::FeedPointer(centre, true);
            s.carried = o;
            s.carryPress = centre;
            s.carryStart = o->Position();
            s.carryPointer = centre;
            break;
        case FocusKind::Brush:
            if (Scanning(s)) return PickSweep(s);
            s.cursor = Clamped(s.cursor, s.focusedBox);
            s.painting = true;
            Input::FeedPointer(s.cursor, true);
            break;
    }
}

void Handle(FocusState& s, const std::vector<Candidate>& list, Key k, bool down) {
    s.held[Index(k)] = down;
    s.heldFor[Index(k)] = 0;
    if (!down) {
        if (k == Key::Press && s.painting) EndStroke(s);
        return;
    }
    if (k == Key::Back) {
        if (s.carried.get()) return PutBack(s, list);
        if (s.painting || s.strokeLeft > 0) return EndStroke(s);
        if (s.sweep != Sweep::None) {
            s.sweep = Sweep::None;
            return;
        }
        return Input::FeedBack();
    }
    if (!s.shown) {
        // The first key shows where the focus is; it does nothing else.
        s.shown = true;
        if (!s.focused.get() && !list.empty()) FocusOn(s, list.front());
        return;
    }
    if (k == Key::Press) return Press(s, list);
    if (s.sweep != Sweep::None && (k == Key::Next || k == Key::Previous)) return AdvanceSweep(s);
    if (k == Key::Next) return StepOrder(s, list, 1);
    if (k == Key::Previous) return StepOrder(s, list, -1);
    if (Arrow(k)) {
        // On a brush area the arrows move the cursor, and leave the area from its edge.
        if (s.focusedKind == FocusKind::Brush && s.focused.get() && s.sweep == Sweep::None && !CursorAtEdge(s, k)) return;
        MoveInDirection(s, list, k);
    }
}

void MoveCursor(FocusState& s, float dt) {
    if (s.focusedKind != FocusKind::Brush || !s.focused.get() || s.sweep != Sweep::None) return;
    const float height = static_cast<float>(Camera::Main().ScreenHeight());
    Vec2 move{};
    for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down}) {
        if (!s.held[Index(k)]) continue;
        const float speed = (s.heldFor[Index(k)] > kFastAfter ? kFastSpeed : kCursorSpeed) * height;
        move = move + DirectionOf(k) * (speed * dt);
    }
    if (move == Vec2{}) return;
    s.cursor = Clamped(s.cursor + move, s.focusedBox);
    if (s.painting) Input::FeedPointer(s.cursor, true);
}
}  // namespace

namespace Focus {
void SetMode(Mode mode) {
    FocusState& s = State();
    s.mode = mode;
    s.shown = mode != Mode::Pointer;
}
Mode CurrentMode() { return State().mode; }
void SetScanSeconds(float seconds) {
    if (std::isfinite(seconds) && seconds > 0) State().scanSeconds = seconds;
}
void SetLocked(bool locked) { State().locked = locked; }

void FeedKey(Key key, bool down) {
    FocusState& s = State();
    // A flood of presses is cut short; a key's release always counts, or it would stay held.
    if (Index(key) >= kKeys || (down && s.fed.size() >= kMaxFed)) return;
    s.fed.emplace_back(key, down);
}

void PointerUsed() {
    FocusState& s = State();
    if (s.mode != Mode::Pointer || !s.shown) return;
    // The finger takes over the pointer: a carry or a stroke of the keys is its now.
    s.shown = false;
    s.focused = {};
    s.sweep = Sweep::None;
    s.carried = {};
    s.releaseAt.reset();
    s.painting = false;
    s.strokeLeft = 0;
}

bool ClickIsSwitch() { return State().mode == Mode::ScanOne; }

std::vector<FocusTarget> Targets(const Scene& scene) {
    std::vector<FocusTarget> out;
    for (const Candidate& c : Gather(scene)) out.push_back(c.target);
    return out;
}

GameObject* Focused() {
    const FocusState& s = State();
    return s.shown ? s.focused.get() : nullptr;
}
bool Carrying() { return State().carried.get() != nullptr; }

void Step(Scene& scene) {
    FocusState& s = State();
    const float dt = scene.Clock().deltaTime;
    s.phase = std::fmod(s.phase + scene.Clock().realDeltaTime, 1.0f);
    if (s.releaseAt) Input::FeedPointer(*std::exchange(s.releaseAt, std::nullopt), false);
    const std::vector<std::pair<Key, bool>> fed = std::exchange(s.fed, {});
    if (!s.shown && s.mode == Mode::Pointer && std::none_of(fed.begin(), fed.end(), [](const auto& f) { return f.second; })) {
        for (const auto& [k, down] : fed) s.held[Index(k)] = down;
        return;
    }
    std::vector<FocusTarget> offered;
    std::vector<Candidate> list = Gather(scene, &offered);
    // A carried object that was placed, or taken away, ends the carrying.
    if (s.carried.get()) {
        const bool stillOffered = !s.locked && std::any_of(offered.begin(), offered.end(), [&](const FocusTarget& t) {
            return t.object == s.carried.get() && t.kind == FocusKind::Carry;
        });
        if (!stillOffered) {
            Input::FeedPointer(Input::PointerPosition(), false);
            s.carried = {};
            list = Gather(scene);
        }
    }
    // The focus follows the screen: a target gone takes it to the nearest one left (the first,
    // when scanning or at the very start); with no targets there is no focus.
    if (s.focused.get() && Find(list, s.focused.get()) < 0) {
        EndStroke(s);
        s.focused = {};
        s.sweep = Sweep::None;
    }
    if (!s.focused.get() && !list.empty() && (s.hadFocus || s.mode != Mode::Pointer)) {
        std::size_t pick = 0;
        if (!Scanning(s) && s.hadFocus) {
            float best = 1e30f;
            for (std::size_t i = 0; i < list.size(); ++i) {
                const Vec2 d = list[i].box.Centre() - s.lastCentre;
                const float dist = d.x * d.x + d.y * d.y;
                if (dist < best) {
                    best = dist;
                    pick = i;
                }
            }
        }
        FocusOn(s, list[pick]);
    } else if (const int at = Find(list, s.focused.get()); at >= 0) {
        s.focusedBox = list[static_cast<std::size_t>(at)].box;  // it may move
        s.focusedKind = list[static_cast<std::size_t>(at)].target.kind;
    }
    // One act a frame (a tap, a carry's pick or drop, the back key): a second one waits for the
    // next frame, when the screen shows what the first did.
    for (std::size_t i = 0; i < fed.size(); ++i) {
        const auto [k, down] = fed[i];
        Handle(s, list, k, down);
        if (down && (k == Key::Press || k == Key::Back) && i + 1 < fed.size()) {
            s.fed.insert(s.fed.begin(), fed.begin() + static_cast<std::ptrdiff_t>(i) + 1, fed.end());
            break;
        }
    }
    for (std::size_t i = 0; i < kKeys; ++i)
        if (s.held[i]) s.heldFor[i] += dt;
    MoveCursor(s, dt);
    if (s.strokeLeft > 0) {
        s.cursor = Clamped(s.cursor + s.strokeStep, s.focusedBox);
        if (--s.strokeLeft == 0) Input::FeedPointer(s.cursor, false);
        else Input::FeedPointer(s.cursor, true);
    }
    // One-switch scanning steps by itself: through the targets, or through a sweep's lines.
    if (s.mode == Mode::ScanOne && s.shown && s.strokeLeft == 0 && !s.releaseAt) {
        if (s.sweep != Sweep::None) {
            s.sweepTimer += dt;
            if (s.sweepTimer + 1e-4f >= s.scanSeconds) AdvanceSweep(s);
        } else if (!list.empty()) {
            s.scanTimer += dt;
            if (s.scanTimer + 1e-4f >= s.scanSeconds) StepOrder(s, list, 1);
        }
    }
}

std::optional<Ring> CurrentRing() {
    const FocusState& s = State();
    const GameObject* o = s.focused.get();
    if (!s.shown || !o || !o->ActiveInHierarchy()) return std::nullopt;
    Ring r;
    const ScreenBox b = ScreenBoundsOf(*o);
    r.x0 = b.x0;
    r.y0 = b.y0;
    r.x1 = b.x1;
    r.y1 = b.y1;
    r.phase = s.phase;
    if (s.focusedKind == FocusKind::Brush) {
        r.cursor = s.cursor;
        const auto at = [](float lo, float hi, int i) { return lo + (hi - lo) * (static_cast<float>(i) + 0.5f) / kSweepSteps; };
        if (s.sweep == Sweep::Rows) r.rowY = at(b.y1, b.y0, s.sweepIndex);
        if (s.sweep == Sweep::Columns) r.columnX = at(b.x0, b.x1, s.sweepIndex);
        if (s.sweep == Sweep::Direction) {
            const float angle = static_cast<float>(s.sweepIndex) * 6.2831853f / kDirections;
            r.direction = Vec2{std::cos(angle), std::sin(angle)};
        }
    }
    return r;
}

void Reset() { State() = FocusState{}; }
}  // namespace Focus
