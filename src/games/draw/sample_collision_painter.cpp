/*
 * Turns screen positions into brush stamps on a half-float canvas and measures how much of a
 * picture's area they cover. InitCanvas comes first: it takes the picture area, makes the canvas
 * and reads the brush into a mask; without a canvas the press, drag and clear calls do nothing.
 * OnDown stamps right away, while OnDraw queues points that Update stamps later in m_BrushColor,
 * so a queued point gets the colour of the moment it is stamped. DrawPer compares canvas and area
 * by pixel index over a sparse sample, and gives NaN when the two do not match.
 */
#include "games/draw/sample_collision_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/log.h"
#include "platform/base/memory_budget.h"
#include "platform/graphics/image.h"
#include "platform/graphics/texture.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"

namespace {

// Sixths of full intensity, the channel steps of the rainbow table below.
constexpr float kSixth = 0.16666667f, kThird = 0.33333334f, kTwoThirds = 0.6666667f, kFiveSixths = 0.8333333f;

// Integer part of a canvas coordinate; false for a point too far off to stamp anything.
bool Truncate(float v, int& out) {
    // Converting a float outside the int range is undefined, and 1e9 stays well below the int
    // limit of 2147483647. The test is written negated because a comparison with NaN is false.
    if (!(std::fabs(v) < 1e9f)) return false;  // also NaN
    // The cast cuts towards zero: 3.9 becomes 3 and -0.5 becomes 0.
    out = static_cast<int>(v);
    return true;
}

// Four halves in RGBA order, 8 bytes, the same layout as a canvas pixel: a stamp copies it as it
// is, and DrawPer compares it as one 64-bit value.
struct HalfPixel {
    std::uint16_t c[4];
};

HalfPixel ToHalves(Color c) {
    return {{Texture2D::FloatToHalf(c.r), Texture2D::FloatToHalf(c.g), Texture2D::FloatToHalf(c.b), Texture2D::FloatToHalf(c.a)}};
}

// The colour rule (squared channel differences summing below 1e-10 is equal) for a stored
// pixel; a painted pixel usually differs in its first channel already.
bool Differs(const std::uint16_t* px, const Color& blank) {
    // Small differences add up: four channels each off by 0.000006 give 3.6e-11 apiece, none
    // enough alone, but their sum of 1.44e-10 makes the pixel differ.
    const float want[4] = {blank.r, blank.g, blank.b, blank.a};
    float sum = 0;
    for (int k = 0; k < 4; ++k) {
        const float d = Texture2D::HalfToFloat(px[k]) - want[k];
        // The sum can only grow, so one channel over the limit settles it.
        if (d * d >= 1e-10f) return true;
        sum += d * d;
    }
    // Negated so that a NaN channel counts as different.
    return !(sum < 1e-10f);
}

// Alpha above 0, read straight from the half's bits: positive, not zero, not NaN.
bool AlphaAboveZero(std::uint16_t h) { return h != 0 && h <= 0x7c00u; }
// The painted share reads every eighth pixel: enough for a share, and quick.
constexpr std::size_t kAreaStep = 8;

}  // namespace

// Runs from red through yellow, green, blue and purple back towards red. The last entry is one
// sixth away from the first in red and blue, so the wrap shows no jump.
const std::array<Color, SampleCollisionPainter::kRainbowSize> SampleCollisionPainter::rainbow = {{
    {1, 0, 0, 1},
    {1, kSixth, 0, 1},
    {1, kThird, 0, 1},
    {1, 0.5f, 0, 1},
    {1, kTwoThirds, 0, 1},
    {1, kFiveSixths, 0, 1},
    {1, 0.92156863f, 0.015686275f, 1},
    {kFiveSixths, 1, 0, 1},
    {kTwoThirds, 1, 0, 1},
    {0.5f, 1, 0, 1},
    {kThird, 1, 0, 1},
    {kSixth, 1, 0, 1},
    {0, 1, 0, 1},
    {0, kFiveSixths, kSixth, 1},
    {0, kTwoThirds, kThird, 1},
    {0, 0.5f, 0.5f, 1},
    {0, kThird, kTwoThirds, 1},
    {0, kSixth, kFiveSixths, 1},
    {0, 0, 1, 1},
    {0, 0, kFiveSixths, 1},
    {0, 0, kTwoThirds, 1},
    {0, 0, 0.5f, 1},
    {kSixth, 0, 0.5f, 1},
    {kThird, 0, 0.5f, 1},
    {0.5f, 0, 0.5f, 1},
    {kTwoThirds, 0, kThird, 1},
    {kFiveSixths, 0, kSixth, 1},
}};

namespace {
// Why a canvas of the rectangle's size cannot be made; empty when it can.
std::string CanvasOver(const UIRect& rect) {
    const std::string over = MemoryBudget::Over(rect.size.x, rect.size.y);
    if (over.empty()) return over;
    char size[64];
    std::snprintf(size, sizeof size, "%g x %g", static_cast<double>(rect.size.x), static_cast<double>(rect.size.y));
    return std::string("rect: size ") + size + ": " + over;
}
}  // namespace

// Uses the same test as InitCanvas, so a canvas that would be refused at run time is reported
// beforehand.
void SampleCollisionPainter::CheckNames(std::vector<std::string>& problems) const {
    if (gameObject().rect)
        if (const std::string over = CanvasOver(*gameObject().rect); !over.empty()) problems.push_back(gameObject().Path() + ": " + over);
}

void SampleCollisionPainter::InitCanvas(Camera* _CurrentCamera) {
    m_CameraCurrent = _CurrentCamera;
    const std::string who = "painter " + gameObject().Path();
    if (!gameObject().rect) {
        Log::Error(who + ": no UI rectangle to paint on");
        return;
    }
    const UIRect rect = *gameObject().rect;
    // Checked as floats, before they become ints and pixels.
    if (const std::string over = CanvasOver(rect); !over.empty()) {
        // Drops a canvas from an earlier call too, so the painting calls find none and return.
        m_TexCanvas.reset();
        Log::Error(who + ": " + over + "; no canvas");
        return;
    }
    // Fractions are cut off, so a width of 800.5 gives 800 pixels, and a negative size becomes 0.
    const int width = std::max(0, static_cast<int>(rect.size.x));
    const int height = std::max(0, static_cast<int>(rect.size.y));

    Image* image = gameObject().GetComponent<Image>();
    // Must happen before the canvas sprite replaces the image's sprite below, because that sprite
    // is the picture area.
    TakeArea(image && image->sprite ? image->sprite.ToTexture() : nullptr);
    // The share compares the two textures by pixel index, so anything but an equal size would
    // read the wrong pixels: no share at all then, and one line that says why.
    if (areaWidth_ == 0)
        Log::Error(who + ": no picture area; the painted share cannot be measured");
    else if (areaWidth_ != width || areaHeight_ != height)
        Log::Error(who + ": picture area " + std::to_string(areaWidth_) + "x" + std::to_string(areaHeight_) +
                   " is not the canvas size " + std::to_string(width) + "x" + std::to_string(height) +
                   "; the painted share cannot be measured");

    m_TexCanvas = std::make_shared<Texture2D>(width, height, TextureFormat::RGBAHalf);
    // Gives the new texture its blank colour, and drops points queued for an earlier canvas.
    ClearCanvas();
    if (image) image->sprite = Sprite::FromTexture(m_TexCanvas, {0, 0});
    else Log::Error(who + ": no UI image to show the canvas");

    // Local positions count from the pivot, canvas pixels from the lower left corner. With 800 x
    // 600 and pivot (0.5, 0.5) the offset is (400, 300), so local (-400, -300) becomes pixel (0,
    // 0).
    m_PivotOffsetSize = {rect.pivot.x * static_cast<float>(width), rect.pivot.y * static_cast<float>(height)};
    InitBrush();
}

void SampleCollisionPainter::SetPictureArea(const Sprite& area) {
    if (!m_TexCanvas) {
        // Not initialised yet: InitCanvas takes the image's sprite as the picture area.
        if (Image* image = gameObject().GetComponent<Image>()) image->sprite = area;
        return;
    }
    // An empty sprite clears the former area, and DrawPer then answers NaN instead of measuring
    // against the wrong picture.
    TakeArea(area ? area.ToTexture() : nullptr);
    if (!BackgroundFits())
        Log::Error("painter " + gameObject().Path() + ": picture area " + (area ? area.Name() : std::string("(none)")) +
                   " does not fit the canvas; the painted share cannot be measured");
}

void SampleCollisionPainter::InitBrush() {
    // Emptied first: if the brush is refused, its size stays 0 and the stamping overload of
    // SetBrush returns at once.
    m_BrushDataArr.clear();
    brushWidth_ = brushHeight_ = 0;
    const std::shared_ptr<Texture2D> brush = m_Brush ? m_Brush.ToTexture() : nullptr;
    // Below 4 pixels the stroke spacing, a quarter of the width, would round down to 0.
    if (!brush || brush->Width() < 4) {
        Log::Error("painter " + gameObject().Path() + ": the brush must be a readable sprite at least 4 pixels wide");
    } else {
        brushWidth_ = brush->Width();
        brushHeight_ = brush->Height();
        m_BrushDataArr.resize(static_cast<std::size_t>(brushWidth_) * static_cast<std::size_t>(brushHeight_));
        // Any alpha that shows as 8 bits above 0 counts as fully on.
        for (int j = 0; j < brushHeight_; ++j)
            for (int i = 0; i < brushWidth_; ++i)
                m_BrushDataArr[static_cast<std::size_t>(j) * static_cast<std::size_t>(brushWidth_) + static_cast<std::size_t>(i)] =
                    std::lround(std::clamp(brush->GetPixel(i, j).a, 0.0f, 1.0f) * 255.0f) > 0 ? 1 : 0;
    }
    m_isRainBow = false;
    // One short of kRainbowFrames, so the first stamping frame in rainbow mode already steps the
    // colour.
    time = 10;
}

// Goes from screen to world to the object's local space; the offset then moves the origin from the
// pivot to the canvas corner.
Vec2 SampleCollisionPainter::GetLocalPosition(Vec2 _MousePosition, const GameObject& _Trs, const Camera& _CurrentCamera, Vec2 _Offset) {
    const Vec3 world = _CurrentCamera.ScreenToWorldPoint({_MousePosition.x, _MousePosition.y, 0});
    const Vec3 local = _Trs.InverseTransformPoint(world);
    return {local.x + _Offset.x, local.y + _Offset.y};
}

// The index names the colour to come, not the one in use, and stays within 0 to 26.
void SampleCollisionPainter::NextRainbowColor() {
    m_BrushColor = rainbow[static_cast<std::size_t>(m_RainbowIndex)];
    if (++m_RainbowIndex >= kRainbowSize) m_RainbowIndex = 0;
}

void SampleCollisionPainter::SetBrush(int _CenterX, int _CenterY, Color _BColor, Texture2D& _CanvasTex) const {
    const int w = brushWidth_, h = brushHeight_;
    if (w <= 0 || h <= 0 || _CanvasTex.Format() != TextureFormat::RGBAHalf) return;
    const int cw = _CanvasTex.Width(), ch = _CanvasTex.Height();
    // A brush 8 wide centred on x = 3 starts at x0 = -1; iBegin is then 1, and the brush column
    // that falls left of the canvas is skipped.
    const int x0 = _CenterX - w / 2, y0 = _CenterY - h / 2;
    // Clip once to the brush columns and rows that land on the canvas: nothing wraps.
    const int iBegin = std::max(0, -x0), iEnd = std::min(w, cw - x0);
    const int jBegin = std::max(0, -y0), jEnd = std::min(h, ch - y0);
    if (iBegin >= iEnd || jBegin >= jEnd) return;
    // Converted once per stamp. Pixels are overwritten, not blended, so overlapping stamps of a
    // see-through colour do not build up.
    const HalfPixel pixel = ToHalves(_BColor);
    std::uint16_t* data = _CanvasTex.HalfData();
    for (int j = jBegin; j < jEnd; ++j) {
        const std::uint8_t* mask = &m_BrushDataArr[static_cast<std::size_t>(j) * static_cast<std::size_t>(w)];
        std::uint16_t* row = data + (static_cast<std::size_t>(y0 + j) * static_cast<std::size_t>(cw) + static_cast<std::size_t>(x0)) * 4;
        for (int i = iBegin; i < iEnd; ++i)
            if (mask[i]) std::memcpy(row + static_cast<std::size_t>(i) * 4, pixel.c, sizeof pixel.c);
    }
    // Only notes the touched rectangle; the callers run Apply, so several stamps can share one
    // upload.
    _CanvasTex.MarkDirty({x0 + iBegin, y0 + jBegin, iEnd - iBegin, jEnd - jBegin});
}

void SampleCollisionPainter::SetBrush(Vec2 _TVec, Color _BColor) {
    int cx = 0, cy = 0;
    if (!m_TexCanvas || !Truncate(_TVec.x, cx) || !Truncate(_TVec.y, cy)) return;
    SetBrush(cx, cy, _BColor, *m_TexCanvas);
}

// Queues points along the line from _PVec to _TVec. The colour is left unused because Update
// stamps with m_BrushColor.
void SampleCollisionPainter::SetBrush(Vec2 _TVec, Vec2 _PVec, Color /*_BColor*/) {
    const Vec2 delta = _TVec - _PVec;
    const float d = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    const int step = brushWidth_ / 4;  // 0 only without a usable brush
    // A jump beyond any screen (a collapsed rectangle) would queue without end.
    if (step >= 1 && d >= 1.0f && d < 1e6f) {
        // With a brush 16 wide the step is 4; a 10 pixel drag queues points at 0, 0.4 and 0.8 of
        // the way, and the end point follows below.
        const int n = static_cast<int>(d);
        for (int s = 0; s < n; s += step)
            m_DrawingVector.push_back(_PVec + delta * (static_cast<float>(s) / static_cast<float>(n)));
    }
    // The end point is queued even for a tiny or refused distance; a coordinate too far off is
    // dropped later by Truncate.
    m_DrawingVector.push_back(_TVec);
}

void SampleCollisionPainter::OnDown(Vec2 _Pos, Color _Color) {
    if (!m_TexCanvas || !m_CameraCurrent) return;
    // Each press in rainbow mode starts with the next colour.
    if (m_isRainBow) NextRainbowColor();
    const Vec2 p = GetLocalPosition(_Pos, gameObject(), *m_CameraCurrent, m_PivotOffsetSize);
    // The first drag after the press draws its line from here.
    m_PositionPrev = p;
    // Outside rainbow mode m_BrushColor is left alone, so points still queued from the last stroke
    // keep their colour until the next drag sets another.
    SetBrush(p, m_isRainBow ? m_BrushColor : _Color);
    m_TexCanvas->Apply();  // the dot shows in the frame of the press
}

void SampleCollisionPainter::OnDraw(Vec2 _Pos, Color _Color) {
    if (!m_TexCanvas || !m_CameraCurrent) return;
    const Vec2 t = GetLocalPosition(_Pos, gameObject(), *m_CameraCurrent, m_PivotOffsetSize);
    SetBrush(t, m_PositionPrev, _Color);
    // In rainbow mode the colour belongs to NextRainbowColor, and the pen's own must not replace
    // it.
    if (!m_isRainBow) m_BrushColor = _Color;
    m_PositionPrev = t;
}

void SampleCollisionPainter::Update() {
    // Returning before the counter moves means that idle frames do not advance the rainbow.
    if (m_DrawingVector.empty() || !m_TexCanvas) return;
    if (m_isRainBow && ++time >= kRainbowFrames) {
        time = 0;
        NextRainbowColor();
    }
    // The rest waits for later frames: 20 queued points take three, with 8, 8 and 4 stamps.
    const std::size_t k = std::min<std::size_t>(kMaxStampsPerFrame, m_DrawingVector.size());
    for (std::size_t i = 0; i < k; ++i) {
        SetBrush(m_DrawingVector.front(), m_BrushColor);
        m_DrawingVector.pop_front();
    }
    m_TexCanvas->Apply();
}

void SampleCollisionPainter::ClearTexture(Texture2D& _CanvasTex, Color _ClearColor) {
    _CanvasTex.Fill(_ClearColor);
    _CanvasTex.Apply();
}

void SampleCollisionPainter::ClearCanvas() {
    if (!m_TexCanvas) return;
    // Otherwise the next Update would stamp the rest of the old stroke onto the cleared canvas.
    m_DrawingVector.clear();
    ClearTexture(*m_TexCanvas, m_CanvasColor);
}

void SampleCollisionPainter::TakeArea(const std::shared_ptr<Texture2D>& area) {
    area_.clear();
    // The size is kept even when the format cannot be read, so InitCanvas can tell a missing area
    // from one of the wrong size.
    areaWidth_ = area ? area->Width() : 0;
    areaHeight_ = area ? area->Height() : 0;
    areaReadable_ = area && area->Format() == TextureFormat::RGBAHalf;
    if (!areaReadable_) return;
    const std::uint16_t* px = area->HalfData();
    const std::size_t pixels = static_cast<std::size_t>(areaWidth_) * static_cast<std::size_t>(areaHeight_);
    // Rounded up, since a last partial step still gives a sample: 20 pixels yield 3, at 0, 8 and
    // 16.
    area_.reserve((pixels + kAreaStep - 1) / kAreaStep);
    // Alpha is the fourth half of a pixel. Sample i lands at entry i / 8, which is how DrawPer
    // looks it up.
    for (std::size_t i = 0; i < pixels; i += kAreaStep) area_.push_back(AlphaAboveZero(px[i * 4 + 3]) ? 1 : 0);
}

// DrawPer indexes both the canvas and area_ by the area's size, so it may only go on when this
// holds.
bool SampleCollisionPainter::BackgroundFits() const {
    return areaReadable_ && m_TexCanvas && areaWidth_ == m_TexCanvas->Width() && areaHeight_ == m_TexCanvas->Height();
}

float SampleCollisionPainter::DrawPer() const {
    // NaN fails each ordered comparison, so a test for enough paint does not pass without an area.
    if (!BackgroundFits()) return std::nanf("");
    // The canvas holds its colour as halves: compare with that, or a colour a half cannot hold
    // exactly would make a blank canvas count as painted.
    const HalfPixel blank = ToHalves(m_CanvasColor);
    const Color stored{Texture2D::HalfToFloat(blank.c[0]), Texture2D::HalfToFloat(blank.c[1]),
                       Texture2D::HalfToFloat(blank.c[2]), Texture2D::HalfToFloat(blank.c[3])};
    const std::uint16_t* canvas = m_TexCanvas->HalfData();
    const std::size_t pixels = static_cast<std::size_t>(areaWidth_) * static_cast<std::size_t>(areaHeight_);
    const std::array<std::uint16_t, 4> key{blank.c[0], blank.c[1], blank.c[2], blank.c[3]};
    const std::uint8_t* near = NearBlankTable(key, stored);
    std::uint64_t blankBits = 0;
    std::memcpy(&blankBits, blank.c, sizeof blankBits);
    std::size_t total = 0, painted = 0;
    // Without branches on what the child painted, which mixes blank and painted samples.
    for (std::size_t i = 0; i < pixels; i += kAreaStep) {
        const bool inside = area_[i / kAreaStep] != 0;
        const std::uint16_t* c = canvas + i * 4;
        std::uint64_t bits = 0;
        std::memcpy(&bits, c, sizeof bits);
        // Equal bits mean an untouched pixel, which settles blank samples without any float
        // arithmetic.
        const bool changed = inside && bits != blankBits;
        // Each table entry holds one bit per channel; 15 means that all four channels lie close to
        // the blank, and only then is the slower Differs needed.
        const unsigned close = (near[c[0]] & 1u) | (near[c[1]] & 2u) | (near[c[2]] & 4u) | (near[c[3]] & 8u);
        total += inside;
        // A channel out of reach decides at once; only when each is close does their sum.
        if (changed && close == 15u) [[unlikely]]
            painted += Differs(c, stored);
        else
            painted += changed;
    }
    // With 12000 samples inside the area and 3000 of them painted the share is 0.25. If no sample
    // lies inside, 0 / 0 gives NaN here too.
    return static_cast<float>(painted) / static_cast<float>(total);
}

const std::uint8_t* SampleCollisionPainter::NearBlankTable(const std::array<std::uint16_t, 4>& blank, const Color& stored) const {
    // The blank's halves are enough as a key, because stored is computed from them. The table is
    // rebuilt only when the canvas colour changes.
    if (!nearBlank_.empty() && nearBlankFor_ == blank) return nearBlank_.data();
    const float want[4] = {stored.r, stored.g, stored.b, stored.a};
    // One entry for each 16-bit pattern, so a channel's raw bits serve directly as the index.
    nearBlank_.assign(65536, 0);
    for (std::uint32_t h = 0; h < 65536; ++h) {
        const float v = Texture2D::HalfToFloat(static_cast<std::uint16_t>(h));
        std::uint8_t bits = 0;
        for (int k = 0; k < 4; ++k) {
            const float d = v - want[k];
            // The limit must stay the same as in Differs: a channel that misses it alone makes the
            // pixel count as painted. NaN and infinite patterns miss it too and leave their bits
            // clear.
            if (d * d < 1e-10f) bits = static_cast<std::uint8_t>(bits | (1u << k));
        }
        nearBlank_[h] = bits;
    }
    nearBlankFor_ = blank;
    return nearBlank_.data();
}
