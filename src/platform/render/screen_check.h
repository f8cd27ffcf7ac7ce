#pragma once
// For the scene checker: what would be drawn far larger than the screen, measured on the
// reference 1920 x 1080 screen as the renderer places it. Such a scale is almost surely a
// typing slip (35 for 0.35, a stray exponent); the renderer survives it, but nobody sees it.
#include <string>
#include <vector>

class Scene;

namespace ScreenCheck {
// Drawn wider or taller than this many reference screens: warned about.
inline constexpr float kFarScreens = 10;
// One line for each object whose image, label, sprite or skeleton part is that large, or whose
// scale is not a finite number.
std::vector<std::string> FarBeyondTheScreen(const Scene& scene);
}  // namespace ScreenCheck
