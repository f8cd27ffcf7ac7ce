/*
 * Carries a press, its drag and its release to one painter, and turns the finished drawing into a
 * photo. A press looks up the painter's entry and keeps it in m_SelectFromCanvasEle; the drag and
 * the release work through that pointer until the release or a disable clears it. Start has to run
 * first, since it gives the painters their camera. The photo is a timed sequence that hides the
 * pen controls, plays a flash, reads the screen and hands the texture to the draw manager.
 */
#include "games/draw/sample_painter_manager.h"

#include "games/draw/draw_game_base.h"
#include "games/draw/sample_collision_painter.h"
#include "platform/base/log.h"
#include "platform/graphics/image.h"
#include "platform/graphics/texture.h"
#include "platform/input/box_collider.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "sound/sound_manager.h"

void SamplePainterManager::PainterElement::InitPainter(Camera* _Camera) {
    if (m_Painter) m_Painter->InitCanvas(_Camera);
    if (m_ClearImage) m_ClearImage->SetActive(false);
}

bool SamplePainterManager::PainterElement::IsClear() const {
    // A comparison with NaN fails, so a painter without a picture area never counts as clear.
    return m_Painter && m_Painter->DrawPer() >= m_ClearPer;
}

void SamplePainterManager::Start() {
    if (!m_CameraCurrent) Log::Error("painter router " + gameObject().Path() + ": no camera");
    for (PainterElement& element : m_ArrPainter) {
        if (!element.m_Painter) Log::Error("painter router " + gameObject().Path() + ": an element without a painter");
        element.InitPainter(m_CameraCurrent.get());
    }
}

// Matches by pointer identity; if a painter is listed twice, the first entry wins.
SamplePainterManager::PainterElement* SamplePainterManager::GetEleFromPainter(const SampleCollisionPainter* _Painter) {
    for (PainterElement& element : m_ArrPainter)
        if (element.m_Painter == _Painter) return &element;
    return nullptr;
}

void SamplePainterManager::OnPointerDown(const PointerEvent& e) {
    if (!m_CameraCurrent) return;
    const Vec3 world = m_CameraCurrent->ScreenToWorldPoint({e.screenPosition.x, e.screenPosition.y, 0});
    BoxCollider2D* hit = Physics2D::OverlapPoint(scene(), world.xy());
    if (!hit) return;
    auto* painter = hit->gameObject().GetComponent<SampleCollisionPainter>();
    if (!painter) return;
    // A painter this router does not list has no element to carry the stroke.
    PainterElement* element = GetEleFromPainter(painter);
    if (!element) return;
    m_SelectFromCanvasEle = element;
    painter->OnDown(e.screenPosition, m_BrushColor);
    Share::SoundManager::PlayAudio("Draw_Drawing");
}

void SamplePainterManager::OnDrag(const PointerEvent& e) {
    if (m_SelectFromCanvasEle && m_SelectFromCanvasEle->m_Painter)
        m_SelectFromCanvasEle->m_Painter->OnDraw(e.screenPosition, m_BrushColor);
}

void SamplePainterManager::OnPointerUp(const PointerEvent&) {
    // Stopped before the selection is tested, so a release without a stroke still silences the
    // drawing sound.
    Share::SoundManager::StopAudio("Draw_Drawing");
    if (!m_SelectFromCanvasEle) return;
    // With a threshold of 0.6, a painted share of 0.65 turns the camera button on, while 0.5
    // leaves it as it was; nothing here turns it off again.
    if (m_SelectFromCanvasEle->IsClear() && _DrawManager) _DrawManager->ActiveCameraBtn(true);
    m_SelectFromCanvasEle = nullptr;
}

void SamplePainterManager::OnDisable() {
    if (!m_SelectFromCanvasEle) return;
    m_SelectFromCanvasEle = nullptr;
    Share::SoundManager::StopAudio("Draw_Drawing");
}

void SamplePainterManager::SetClearPer(float per) {
    if (m_ArrPainter.empty()) {
        Log::Error("painter router " + gameObject().Path() + ": no painter to set the clear percentage of");
        return;
    }
    // Only the first painter's threshold changes; the others keep theirs. front() on an empty
    // vector is undefined, hence the check above.
    m_ArrPainter.front().m_ClearPer = per;
}

void SamplePainterManager::CaptureScreenshot() { StartSequence(Co_CaptureScreenshot()); }

Sequence SamplePainterManager::Co_CaptureScreenshot() {
    if (_DrawManager) _DrawManager->ActivePenUI(false);
    co_await Wait::EndOfFrame{};
    BlinkUI();
    // The fade waits about 20 times 0.01 seconds, so a full second leaves room for it before the
    // flash object goes off. The frame waited for next is drawn without it, which keeps the flash
    // out of the photo.
    co_await Wait::Seconds{1.0f};
    if (TestBlink) TestBlink->SetActive(false);
    co_await Wait::EndOfFrame{};
    ScreenshotAndGallery();
    co_await Wait::EndOfFrame{};
    if (_DrawManager) _DrawManager->ActivePenUI(true);
    co_await Wait::Realtime{0.3f};
}

void SamplePainterManager::BlinkUI() {
    if (TestBlink) TestBlink->SetActive(true);
    StartSequence(FadeInOut());
}

Sequence SamplePainterManager::FadeInOut() {
    const Ref<Image> img = TestBlink ? TestBlink->GetComponent<Image>() : nullptr;
    Share::SoundManager::PlayAudio("Draw_Camera");
    float alpha = 0;
    while (alpha < 1) {
        alpha += 0.1f;
        if (Image* i = img.get()) i->color = {1, 1, 1, alpha};
        co_await Wait::Seconds{0.01f};
    }
    // Ten float additions of 0.1 need not land exactly on 1, so the way down starts from a set
    // value.
    alpha = 1;
    while (alpha > 0) {
        alpha -= 0.1f;
        if (Image* i = img.get()) i->color = {1, 1, 1, alpha};
        co_await Wait::Seconds{0.01f};
    }
}

void SamplePainterManager::ScreenshotAndGallery() {
    // The game's picture only, at the screen's resolution: a screen of another shape than the
    // game's shows bars beside it, which have no place in the parent's photo.
    const Camera::PixelBox box = Camera::Main().ReferenceBox();
    auto tex = std::make_shared<Texture2D>(box.width, box.height, TextureFormat::RGB24);
    tex->ReadPixels({box.x, box.y, box.width, box.height}, 0, 0);
    tex->Apply();
    if (_DrawManager) _DrawManager->OpenScreenShotPopup(std::move(tex));
}
