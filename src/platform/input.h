#pragma once
// One pointer for mouse and touch, and the device back key. The app (window or script) feeds
// it; the dispatcher turns it into UI and collider events at the start of each frame.
#include "platform/vec.h"

class Scene;

namespace Input {
Vec2 PointerPosition();  // screen pixels, lower-left origin
bool PointerHeld();
bool BackPressed();  // this frame

// Feeding, by the app before the frame runs.
void FeedPointer(Vec2 screen, bool held);
void FeedBack();
// Frame step 1: delivers pointer down, drag and up to UI rectangles and box colliders, and
// latches the back key for this frame.
void Dispatch(Scene& scene);
void Reset();
}  // namespace Input
