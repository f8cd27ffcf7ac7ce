#pragma once
// A UI rectangle a child paints on: the canvas (RGBA, 16-bit float channels, (0, 0) at the lower
// left) replaces the image's sprite, whose texture stays behind as the picture area. A press
// stamps the brush at once; a drag queues points a quarter brush apart, and each frame stamps
// at most eight of them, so a fast stroke spreads over the next frames.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/vec.h"
#include "platform/graphics/sprite.h"
#include "platform/scene/component.h"

class Camera;
class GameObject;
class Texture2D;

class SampleCollisionPainter : public Component {
public:
    static constexpr int kRainbowSize = 27;
    static constexpr int kMaxStampsPerFrame = 8;
    static constexpr int kRainbowFrames = 11;  // draining frames per timed rainbow step
    static const std::array<Color, kRainbowSize> rainbow;

    // Scene data.
    Color m_CanvasColor = Color::White();
    Sprite m_Brush;

    // Rainbow mode; the pens write it directly.
    bool m_isRainBow = false;

    template <class V>
    void Reflect(V& v) {
        v.Field("m_CanvasColor", m_CanvasColor);
        v.Field("m_Brush", m_Brush);
        v.Operation("InitRainBow", &SampleCollisionPainter::InitRainBow);
        v.Operation("ActiveRainBowPen", &SampleCollisionPainter::ActiveRainBowPen);
        v.Operation("ClearCanvas", &SampleCollisionPainter::ClearCanvas);
    }

    // The canvas has the UI rectangle's size; a size past the memory budget gets no canvas and
    // one line naming the painter.
    void InitCanvas(Camera* _CurrentCamera);
    // --check-scene: the canvas this painter would take.
    void CheckNames(std::vector<std::string>& problems) const override;
    void InitRainBow() { m_RainbowIndex = 0; }
    void ActiveRainBowPen(bool active) { m_isRainBow = active; }
    void OnDown(Vec2 _Pos, Color _Color);
    void OnDraw(Vec2 _Pos, Color _Color);
    void ClearCanvas();
    // Another picture brings its own picture area; the canvas stays as it is.
    void SetPictureArea(const Sprite& area);
    // The painted share of the picture area; not a number without one.
    float DrawPer() const;

    // Each frame: stamp up to eight queued points, then one upload.
    void Update() override;

    static Vec2 GetLocalPosition(Vec2 _MousePosition, const GameObject& _Trs, const Camera& _CurrentCamera, Vec2 _Offset);
    static void ClearTexture(Texture2D& _CanvasTex, Color _ClearColor);

    // What the painter holds, for the router and for tests.
    const std::shared_ptr<Texture2D>& Canvas() const { return m_TexCanvas; }
    // The picture area's size in pixels, (0, 0) without one.
    std::pair<int, int> AreaSize() const { return {areaWidth_, areaHeight_}; }
    Color BrushColor() const { return m_BrushColor; }
    int RainbowIndex() const { return m_RainbowIndex; }
    int RainbowTime() const { return time; }
    Vec2 PositionPrev() const { return m_PositionPrev; }
    Vec2 PivotOffsetSize() const { return m_PivotOffsetSize; }
    const std::deque<Vec2>& Queue() const { return m_DrawingVector; }
    int BrushWidth() const { return brushWidth_; }
    int BrushHeight() const { return brushHeight_; }
    const std::vector<std::uint8_t>& BrushMask() const { return m_BrushDataArr; }

private:
    void InitBrush();
    void SetBrush(Vec2 _TVec, Color _BColor);
    void SetBrush(Vec2 _TVec, Vec2 _PVec, Color _BColor);
    void SetBrush(int _CenterX, int _CenterY, Color _BColor, Texture2D& _CanvasTex) const;
    void NextRainbowColor();
    // Whether the picture area can be compared with the canvas pixel by pixel.
    bool BackgroundFits() const;
    // Keeps of the picture area only what the painted share reads: whether each sampled pixel
    // is inside it (the area's own pixels would be a canvas-sized texture held for nothing).
    void TakeArea(const std::shared_ptr<Texture2D>& area);
    // For every half value, bit k set when it lies within the painted test's reach of the
    // blank's channel k; built once per canvas colour.
    const std::uint8_t* NearBlankTable(const std::array<std::uint16_t, 4>& blank, const Color& stored) const;

    // One byte a brush pixel (a vector<bool> would pack bits and slow the stamp), rows from
    // the bottom: entry j * W + i is column i of row j.
    std::vector<std::uint8_t> m_BrushDataArr;
    Camera* m_CameraCurrent = nullptr;
    std::shared_ptr<Texture2D> m_TexCanvas;
    std::vector<std::uint8_t> area_;  // 1 where the area shows, for every eighth pixel
    int areaWidth_ = 0, areaHeight_ = 0;
    bool areaReadable_ = false;
    Vec2 m_PositionPrev{};
    Vec2 m_PivotOffsetSize{};
    std::deque<Vec2> m_DrawingVector;
    Color m_BrushColor = Color::White();
    std::int32_t m_RainbowIndex = 0;
    std::int32_t time = 10;

    int brushWidth_ = 0;
    int brushHeight_ = 0;
    mutable std::vector<std::uint8_t> nearBlank_;
    mutable std::array<std::uint16_t, 4> nearBlankFor_{};
};
