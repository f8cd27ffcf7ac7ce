#pragma once
// A piece the child drags onto the colour pools: the car, or one house piece. It follows the
// pointer and reports where it is; the controller decides about the pools.
#include <cstdint>
#include <string>

#include "platform/scene/component.h"
#include "platform/base/vec.h"

class BoxCollider2D;
class ChangeManager;

class ChangeObject : public Component {
public:
    template <class V>
    void Reflect(V&) {}

    int TargetNum() const { return _TargetNum; }
    bool Correct() const { return _Correct; }
    Vec3 FirstPos() const { return _FirstPos; }

    void Awake() override;
    void Init(ChangeManager* manager, int targetNum);
    float GetScale() const;
    float GetStartScale() const;
    void ActiveBoxCollider(bool active);
    void CorrectAnswer();
    // The zero vector sends the piece home; any other vector is a jump there.
    void PosMove(Vec3 movePos);
    void ChangeColor(const std::string& colorName);
    // Forgets a press and its drag (the game opens or closes): nothing of it may follow.
    void ClearPress();

    // The same handlers serve collider events and UI pointer events, whichever the piece's
    // image lets through; a press counts only while the collider is on, so a locked or placed
    // piece is never the pointer's target.
    bool WantsPointer() const override;
    // A hidden piece's press is over: its release may never come.
    void OnDisable() override { ClearPress(); }
    void OnMouseDown() override;
    void OnMouseDrag() override { Drag(); }
    void OnMouseUp() override { Release(); }
    void OnPointerDown(const PointerEvent& e) override { Press(e.screenPosition); }
    void OnDrag(const PointerEvent&) override { Drag(); }
    void OnPointerUp(const PointerEvent&) override { Release(); }

    enum class SizeClass { Large, Medium, Small };
    static SizeClass ClassOf(Vec2 spriteSize);
    static float ScaleOf(SizeClass c);
    static float StartScaleOf(SizeClass c);
    static Color TintOf(const std::string& colorName);

private:
    SizeClass OwnSizeClass() const;
    void Press(Vec2 screen);
    void Drag();
    void Release();
    Sequence Co_Press();
    Sequence Co_Drag(std::uint32_t press);
    Sequence Co_Release();

    ChangeManager* _Manager = nullptr;
    int _TargetNum = 0;
    bool _Correct = false;
    BoxCollider2D* _BoxCol = nullptr;
    Vec3 _FirstPos{};

    // One drag loop per press; a later press ends an older loop. The grab offset is taken
    // where the press was, so the first move of a drag is not lost.
    std::uint32_t press_ = 0;
    Vec2 pressScreen_{};
    bool pressed_ = false;
    bool dragging_ = false;
};
