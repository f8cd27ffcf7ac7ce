#pragma once
// One pointer for mouse and touch, and the device back key. The app (window or script) feeds
// it; the dispatcher turns it into UI and collider events at the start of each frame.
#include "platform/base/vec.h"

class Scene;

namespace Input {
Vec2 PointerPosition();  // screen pixels, lower-left origin
bool PointerHeld();
bool BackPressed();  // this frame

// Feeding, by the app before the frame runs. A press and release fed between two frames are
// both delivered, in order, by the next dispatch.
void FeedPointer(Vec2 screen, bool held);
void FeedBack();
// Mouse wheel notches at the pointer, positive onwards (down or right); the next dispatch turns
// them to the scroll list under the pointer.
void FeedWheel(float notches);
// Frame step 1: first the focus's step (focus.h), whose keys feed the pointer and the back key;
// then it delivers pointer down, drag and up to UI rectangles and box colliders, and
// latches the back key for this frame.
//  - A press goes to the UI first (overlay canvas, then main canvas, topmost first). The hit
//    image's nearest object wanting the pointer gets OnPointerDown; a UI hit without one
//    swallows the press. Only without a UI hit does the collider under the point get
//    OnMouseDown (or when the image hit belongs to the collider's own object).
//  - While held: OnDrag to that UI object when the pointer moved; OnMouseDrag to the pressed
//    collider's object on every later frame.
//  - The release: OnPointerUp / OnMouseUp to the objects pressed, wherever it happens.
//  - Wheel notches go to the scroll list under the pointer, if any.
// Objects hidden or destroyed in between are skipped.
void Dispatch(Scene& scene);
void Reset();
}  // namespace Input
