#pragma once
// Small fixtures for the drawing, texture, resource, sound and skeleton tests: the resources
// pointed at a throw-away assets folder, SVG art written on the spot, screen colour checks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "support/engine_scene.h"
#include "platform/scene/camera.h"
#include "platform/graphics/image.h"
#include "platform/render/renderer.h"
#include "platform/graphics/resources.h"
#include "platform/scene/scene.h"
#include "platform/graphics/texture.h"

namespace render_fixture {

// An SVG of w x h filled with one colour ("#rrggbb").
inline std::string SolidSvg(int w, int h, const std::string& fill) {
    const std::string ws = std::to_string(w), hs = std::to_string(h);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + ws + "\" height=\"" + hs + "\" viewBox=\"0 0 " + ws + " " + hs +
           "\"><rect x=\"0\" y=\"0\" width=\"" + ws + "\" height=\"" + hs + "\" fill=\"" + fill + "\"/></svg>";
}

// Left half one colour, right half another: shows flips and rotations.
inline std::string SplitSvg(int w, int h, const std::string& left, const std::string& right) {
    const std::string ws = std::to_string(w), hs = std::to_string(h), half = std::to_string(w / 2);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + ws + "\" height=\"" + hs + "\" viewBox=\"0 0 " + ws + " " + hs +
           "\"><rect x=\"0\" y=\"0\" width=\"" + half + "\" height=\"" + hs + "\" fill=\"" + left + "\"/><rect x=\"" + half +
           "\" y=\"0\" width=\"" + half + "\" height=\"" + hs + "\" fill=\"" + right + "\"/></svg>";
}

// Points the resources at a temporary assets folder for one test and back afterwards.
class AssetsScope {
public:
    AssetsScope() : previous_(Resources::Root()) { Resources::SetRoot(dir.path()); }
    ~AssetsScope() { Resources::SetRoot(previous_); }
    AssetsScope(const AssetsScope&) = delete;
    AssetsScope& operator=(const AssetsScope&) = delete;
    TempDir dir;

private:
    std::filesystem::path previous_;
};

// A UI object with a rectangle and a plain coloured image.
inline GameObject& MakeBox(GameObject& parent, const std::string& name, Vec3 position, Vec2 size, Color color) {
    GameObject& o = parent.CreateChild(name);
    o.SetLocalPosition(position);
    o.rect = UIRect{size, {0.5f, 0.5f}};
    o.AddComponent<Image>().color = color;
    return o;
}

inline Renderer::Options Headless(int w, int h) {
    Renderer::Options o;
    o.headless = true;
    o.width = w;
    o.height = h;
    return o;
}

// Screen colours are bytes: compare with a tolerance of a few steps.
inline bool Near(Color a, Color b, float tolerance = 3.0f / 255.0f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

inline std::string Show(Color c) {
    return "(" + std::to_string(static_cast<int>(c.r * 255 + 0.5f)) + ", " + std::to_string(static_cast<int>(c.g * 255 + 0.5f)) +
           ", " + std::to_string(static_cast<int>(c.b * 255 + 0.5f)) + ")";
}

// The colour at a world point of the last frame (the reference camera on that screen).
inline Color AtWorld(const Texture2D& screen, float wx, float wy) {
    const Vec2 s = Camera::Main().WorldToScreen({wx, wy, 0});
    return screen.GetPixel(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
}

// Resets the shared camera after tests that change the screen size.
class CameraReset : public ::testing::Test {
protected:
    void TearDown() override { Camera::Main().SetScreenSize(1920, 1080); }
};

// The "Parts" atlas the skeleton tests build their puppets from: a red body, a green arm and a
// blue hat, each a plain block of its size.
inline void WritePartsAtlas(const TempDir& d) {
    d.Write("atlas/Parts/index.json", R"({"sprites": [
        {"name": "body", "file": "body.svg", "size": [40, 20], "pivot": [0.5, 0]},
        {"name": "arm", "file": "arm.svg", "size": [10, 30], "pivot": [0.5, 0]},
        {"name": "hat", "file": "hat.svg", "size": [20, 20]}]})");
    d.Write("atlas/Parts/body.svg", SolidSvg(40, 20, "#ff0000"));
    d.Write("atlas/Parts/arm.svg", SolidSvg(10, 30, "#00ff00"));
    d.Write("atlas/Parts/hat.svg", SolidSvg(20, 20, "#0000ff"));
}

inline constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1};

}  // namespace render_fixture
