#pragma once
// The drawing game's input router and screenshot taker. It sits on the UI object over the
// drawing area (an ancestor of the painters, so their images' pointer events reach it): a press
// finds the painter under the pointer by a point query over the colliders, the drag stays with
// that painter, and the release tests whether the picture is painted enough for the camera.
#include <memory>
#include <vector>

#include "games/draw/draw_game_base.h"
#include "platform/base/vec.h"
#include "platform/scene/camera.h"
#include "platform/scene/component.h"
#include "platform/input/focus.h"

class GameObject;
class SampleCollisionPainter;
class Texture2D;

class SamplePainterManager : public Component, public FocusSource {
public:
    struct PainterElement {
        SampleCollisionPainter* m_Painter = nullptr;
        GameObject* m_ClearImage = nullptr;  // may be absent
        float m_ClearPer = 0;

        template <class V>
        void Reflect(V& v) {
            v.Field("m_Painter", m_Painter);
            v.Field("m_ClearImage", m_ClearImage);
            v.Field("m_ClearPer", m_ClearPer, Range{0, 1});  // a share of the picture area
        }
        void InitPainter(Camera* _Camera);
        // A share that is not a number (no picture area) is never clear.
        bool IsClear() const;
    };

    // Scene data.
    DrawGameBase* _DrawManager = nullptr;
    std::vector<PainterElement> m_ArrPainter;
    CameraRef m_CameraCurrent;
    Color m_BrushColor = Color::White();
    GameObject* TestBlink = nullptr;

    template <class V>
    void Reflect(V& v) {
        v.Field("_DrawManager", _DrawManager);
        v.Field("m_ArrPainter", m_ArrPainter);
        v.Field("m_CameraCurrent", m_CameraCurrent);
        v.Field("m_BrushColor", m_BrushColor);
        v.Field("TestBlink", TestBlink);
        v.Operation("CaptureScreenshot", &SamplePainterManager::CaptureScreenshot);
        v.Operation("SetClearPer", &SamplePainterManager::SetClearPer);
    }

    void Start() override;
    bool WantsPointer() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    // Hidden mid-stroke (the game closed under the finger), the release never comes: the stroke
    // ends here, with its sound.
    void OnDisable() override;

    // For the keys: the drawing area, painted with a cursor.
    void AddFocusTargets(std::vector<FocusTarget>& out) const override { out.push_back({&gameObject(), FocusKind::Brush}); }

    void CaptureScreenshot();
    void SetBrushColor(Color changeColor) { m_BrushColor = changeColor; }
    void SetClearPer(float per);

    const PainterElement* Selected() const { return m_SelectFromCanvasEle; }

private:
    PainterElement* GetEleFromPainter(const SampleCollisionPainter* _Painter);
    void BlinkUI();
    void ScreenshotAndGallery();
    Sequence Co_CaptureScreenshot();
    Sequence FadeInOut();

    // Points into m_ArrPainter, which the scene fills once and nothing resizes.
    PainterElement* m_SelectFromCanvasEle = nullptr;
};

using PainterElement = SamplePainterManager::PainterElement;
