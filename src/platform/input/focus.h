#pragma once
// Focus over what a tap can reach, for a child who plays with keys, a switch or a gamepad.
// Every frame the service gathers the targets of the screen: the shown, interactable buttons of
// both canvases and what the shown FocusSource components offer, keeping only those a finger's
// press at their centre would reach (a button under a popup is not). The keys then move the focus
// and act through the one pointer, so a key's tap is a finger's tap for the game.
#include <optional>
#include <vector>

#include "platform/base/vec.h"

class GameObject;
class Scene;

// What a target is for.
enum class FocusKind {
    Tap,    // pressed and released at its centre (every button is one)
    Carry,  // a press picks it up; it follows the focus over the drop targets; a press drops it
    Drop,   // where a carried target may go; a target only while carrying
    Brush,  // an area painted with a cursor: arrows move it, a held press paints
};

struct FocusTarget {
    GameObject* object = nullptr;
    FocusKind kind = FocusKind::Tap;
    // A drop target: where the carried object is held over it, from its position (world units);
    // the drop itself is the pointer's release there.
    Vec3 hover{};
};

// A component that offers targets besides the buttons (a game's pieces, pools, canvas). Asked
// every frame while it is shown; it lists what it would take a finger's press for right now.
class FocusSource {
public:
    virtual void AddFocusTargets(std::vector<FocusTarget>& out) const = 0;

protected:
    ~FocusSource() = default;
};

namespace Focus {
enum class Key { Left, Right, Up, Down, Next, Previous, Press, Back };
// Pointer: no ring until a key is pressed (a pointer press takes it away again); Keys: the ring
// always; ScanOne: the focus steps by itself, any switch taps; ScanTwo: Next steps, Press taps.
enum class Mode { Pointer, Keys, ScanOne, ScanTwo };

void SetMode(Mode mode);
Mode CurrentMode();
// Seconds between the steps of one-switch scanning.
void SetScanSeconds(float seconds);
// The game's input lock: while it holds there is no target at all.
void SetLocked(bool locked);

// Feeding, by the app before the frame runs; a press and its release in one frame both count.
void FeedKey(Key key, bool down);
// A real pointer press: in Pointer mode it hides the ring.
void PointerUsed();
// One-switch scanning takes a click anywhere as the switch, not as a pointer press.
bool ClickIsSwitch();

// Frame step 1, run by Input::Dispatch before the pointer's events: keys become focus moves
// and pointer input, scanning steps, the focus follows the screen.
void Step(Scene& scene);

// The targets of this frame in reading order (rows from the top, each left to right).
std::vector<FocusTarget> Targets(const Scene& scene);
GameObject* Focused();
bool Carrying();

// What the ring shows: screen pixels (lower-left origin), an animation phase from 0 to 1, and
// the brush cursor when there is one.
struct Ring {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float phase = 0;
    std::optional<Vec2> cursor;
    // A scanning sweep's line over a brush area: horizontal at y or vertical at x.
    std::optional<float> rowY, columnX;
    std::optional<Vec2> direction;  // the stroke direction the sweep offers
};
std::optional<Ring> CurrentRing();

void Reset();
}  // namespace Focus
