#pragma once
// Scene edits that load without an error yet leave a game that cannot be played, and nobody
// told: a canvas scaled to nothing, a start button that cannot be tapped, two game managers, a
// games list naming one game twice, a painting whose camera can never come, a button bound
// with a text where its operation takes a number, an animation that never ends. --check-scene
// reports each as a problem; a run logs each as an error line once the scene is loaded.
#include <string>
#include <vector>

class Scene;

namespace SceneEditsCheck {
// The longest an animation may last: what waits for its end (the opening) goes on after it.
inline constexpr float kLongestAnimationSeconds = 600;

// One line a problem, naming the object and the field.
std::vector<std::string> Problems(const Scene& scene);
}  // namespace SceneEditsCheck
