#pragma once
// Painters on a canvas root under the reference camera, with picture areas and brushes made
// from textures on the spot, and frames run as the app runs them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "games/draw/sample_collision_painter.h"
#include "platform/graphics/image.h"
#include "platform/graphics/sprite.h"
#include "platform/graphics/texture.h"
#include "platform/input/box_collider.h"
#include "platform/input/input.h"
#include "support/pointer_fixture.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/engine_scene.h"

namespace painter_fixture {

// A half-float texture whose alpha is `alpha(x, y)` (colour white).
inline std::shared_ptr<Texture2D> AlphaTexture(int w, int h, const std::function<float(int, int)>& alpha) {
    auto t = std::make_shared<Texture2D>(w, h, TextureFormat::RGBAHalf);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, {1, 1, 1, alpha(x, y)});
    t->Apply();
    return t;
}

inline std::shared_ptr<Texture2D> Opaque(int w, int h) {
    return AlphaTexture(w, h, [](int, int) { return 1.0f; });
}

// A square brush of full alpha.
inline Sprite SquareBrush(int size) { return Sprite::FromTexture(Opaque(size, size)); }

struct PainterSetup {
    std::string name = "Painter";
    Vec3 position{};
    Vec2 size{200, 100};
    Vec2 pivot{0.5f, 0.5f};
    std::shared_ptr<Texture2D> background;  // null: the image shows no sprite
    Sprite brush = SquareBrush(16);
    Color canvasColor = Color::White();
};

// A painter object as the scene has one: rectangle, image, collider over the rectangle.
inline SampleCollisionPainter& MakePainter(GameObject& parent, const PainterSetup& setup) {
    GameObject& o = parent.CreateChild(setup.name);
    o.SetLocalPosition(setup.position);
    o.rect = UIRect{setup.size, setup.pivot};
    Image& image = o.AddComponent<Image>();
    if (setup.background) image.sprite = Sprite::FromTexture(setup.background);
    BoxCollider2D& box = o.AddComponent<BoxCollider2D>();
    box.size = setup.size;
    box.offset = {(0.5f - setup.pivot.x) * setup.size.x, (0.5f - setup.pivot.y) * setup.size.y};
    auto& painter = o.AddComponent<SampleCollisionPainter>();
    painter.m_Brush = setup.brush;
    painter.m_CanvasColor = setup.canvasColor;
    return painter;
}

// The screen pixel over canvas pixel (x, y) of the painter.
inline Vec2 ScreenAt(const SampleCollisionPainter& painter, Vec2 canvasPixel) {
    const Vec2 off = painter.PivotOffsetSize();
    const Vec3 world = painter.gameObject().TransformPoint({canvasPixel.x - off.x, canvasPixel.y - off.y, 0});
    return Camera::Main().WorldToScreen(world);
}

inline bool Painted(const Texture2D& t, int x, int y, Color c) { return t.GetPixel(x, y) == c; }

class PainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Camera::Main().SetScreenSize(1920, 1080);
        Input::Reset();
        canvasRoot = &MakeCanvas(scene);
    }
    void TearDown() override { Input::Reset(); }

    // One frame: input, updates (the drain), timers, end of frame.
    void Frame() { InputFrame(scene, kDt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    SampleCollisionPainter& Ready(PainterSetup setup = {}) {
        if (!setup.background) setup.background = Opaque(static_cast<int>(setup.size.x), static_cast<int>(setup.size.y));
        SampleCollisionPainter& p = MakePainter(*canvasRoot, setup);
        p.InitCanvas(&Camera::Main());
        return p;
    }
    void Press(SampleCollisionPainter& p, Vec2 canvasPixel, Color c) { p.OnDown(ScreenAt(p, canvasPixel), c); }
    void DragTo(SampleCollisionPainter& p, Vec2 canvasPixel, Color c) { p.OnDraw(ScreenAt(p, canvasPixel), c); }

    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};
    LogCapture log;
    Scene scene;
    GameObject* canvasRoot = nullptr;
};

}  // namespace painter_fixture
