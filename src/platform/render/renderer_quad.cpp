#include "platform/render/renderer_quad.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/render/renderer_clip.h"

namespace Quad {
namespace {

struct Decomposed {
    bool drawable = false;
    bool upright = false;  // no rotation left after folding half turns into flips
    double angle = 0;      // degrees clockwise on screen, as SDL counts
    int flip = SDL_FLIP_NONE;
    SDL_FRect rect{};      // before rotation, centred where the corners' centre is
    bool orthogonal = false;
};

float Length(SDL_FPoint p) { return std::sqrt(p.x * p.x + p.y * p.y); }

Decomposed Decompose(const Corners& c) {
    Decomposed d;
    const SDL_FPoint u{c.bottomRight.x - c.bottomLeft.x, c.bottomRight.y - c.bottomLeft.y};  // local +x
    const SDL_FPoint v{c.topLeft.x - c.bottomLeft.x, c.topLeft.y - c.bottomLeft.y};          // local +y
    const float w = Length(u), h = Length(v);
    if (!(w > 1e-3f) || !(h > 1e-3f)) return d;
    d.drawable = true;
    d.orthogonal = std::fabs(u.x * v.x + u.y * v.y) <= 1e-4f * w * h;
    if (!d.orthogonal) return d;
    double angle = std::atan2(u.y, u.x) * 180.0 / std::numbers::pi;
    const double rad = angle * std::numbers::pi / 180.0;
    // Unflipped, the texture's rows run down along (-sin, cos); they must run along -v.
    if (-v.x * -std::sin(rad) + -v.y * std::cos(rad) < 0) d.flip |= SDL_FLIP_VERTICAL;
    if (std::fabs(angle) < 1e-3) angle = 0;
    if (std::fabs(std::fabs(angle) - 180.0) < 1e-3) {
        angle = 0;
        d.flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
    }
    d.angle = angle;
    d.upright = angle == 0;
    const float cx = (c.bottomLeft.x + c.topRight.x) * 0.5f, cy = (c.bottomLeft.y + c.topRight.y) * 0.5f;
    d.rect = {cx - w * 0.5f, cy - h * 0.5f, w, h};
    return d;
}

// Edges rounded to whole pixels, so neighbouring rectangles meet without gaps or overlaps.
SDL_Rect Snap(const SDL_FRect& f) {
    const int x0 = static_cast<int>(std::lround(f.x)), y0 = static_cast<int>(std::lround(f.y));
    const int x1 = static_cast<int>(std::lround(f.x + f.w)), y1 = static_cast<int>(std::lround(f.y + f.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

void Triangles(SDL_Renderer* r, SDL_Texture* tex, const Corners& c, SDL_Color col) {
    const SDL_Vertex v[4] = {
        {c.topLeft, col, {0, 0}},
        {c.topRight, col, {1, 0}},
        {c.bottomLeft, col, {0, 1}},
        {c.bottomRight, col, {1, 1}},
    };
    static constexpr int kIndices[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(r, tex, v, 4, kIndices, 6);
}

// SDL's software renderer rasterises triangles in 32-bit fixed point and gives a copy with
// rotation or flips a surface as large as its rectangle: far outside the screen the first
// overflows and the second takes gigabytes. So only rectangles within a few pixels of the
// screen go to those as they are; a plain copy is clipped by SDL's blitter without
// allocating and may reach a screen beyond each side.
constexpr float kNearScreen = 4;

bool OutputSize(SDL_Renderer* r, int& width, int& height) {
    return SDL_GetRendererOutputSize(r, &width, &height) == 0 && width > 0 && height > 0;
}

void DrawClipped(SDL_Renderer* r, SDL_Texture* tex, const Corners& c, SDL_Color col, int width, int height) {
    const Clip::Polygon p = Clip::OnScreen(c, width, height, col);
    if (p.indices.empty()) return;
    SDL_RenderGeometry(r, tex, p.vertices.data(), static_cast<int>(p.vertices.size()), p.indices.data(),
                       static_cast<int>(p.indices.size()));
}

// A rectangle without shear, cut to the whole texels that can show on the screen and copied
// with its rotation and flips: what SDL allocates is bounded by the screen, and the texels
// land exactly where the whole copy would put them.
void CopyVisiblePart(SDL_Renderer* r, SDL_Texture* tex, const Decomposed& d, int width, int height) {
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return;
    const float cx = d.rect.x + d.rect.w * 0.5f, cy = d.rect.y + d.rect.h * 0.5f;
    const double rad = d.angle * std::numbers::pi / 180.0, cs = std::cos(rad), sn = std::sin(rad);
    // The screen's corners in the rectangle's own frame (unturned, from its top left corner).
    double x0 = d.rect.w, y0 = d.rect.h, x1 = 0, y1 = 0;
    for (const auto& [sx, sy] : {std::pair{0, 0}, {width, 0}, {0, height}, {width, height}}) {
        const double dx = sx - cx, dy = sy - cy;
        const double lx = cs * dx + sn * dy + d.rect.w * 0.5, ly = -sn * dx + cs * dy + d.rect.h * 0.5;
        x0 = std::min(x0, lx), x1 = std::max(x1, lx), y0 = std::min(y0, ly), y1 = std::max(y1, ly);
    }
    x0 = std::max(x0, 0.0), y0 = std::max(y0, 0.0), x1 = std::min(x1, double{d.rect.w}), y1 = std::min(y1, double{d.rect.h});
    if (!(x1 > x0) || !(y1 > y0)) return;
    // Out to whole texels; a flip reads the texture from its other side.
    const double perX = tw / double{d.rect.w}, perY = th / double{d.rect.h};
    const bool flipX = d.flip & SDL_FLIP_HORIZONTAL, flipY = d.flip & SDL_FLIP_VERTICAL;
    auto texels = [](double a, double b, bool flip, int size, double per, int& t0, int& t1) {
        const double u0 = flip ? size - b * per : a * per, u1 = flip ? size - a * per : b * per;
        t0 = std::clamp(static_cast<int>(std::floor(u0)), 0, size);
        t1 = std::clamp(static_cast<int>(std::ceil(u1)), 0, size);
    };
    int u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    texels(x0, x1, flipX, tw, perX, u0, u1);
    texels(y0, y1, flipY, th, perY, v0, v1);
    if (u1 <= u0 || v1 <= v0) return;
    const double left = (flipX ? tw - u1 : u0) / perX, top = (flipY ? th - v1 : v0) / perY;
    const SDL_Rect src{u0, v0, u1 - u0, v1 - v0};
    const SDL_FRect dst{static_cast<float>(d.rect.x + left), static_cast<float>(d.rect.y + top), static_cast<float>(src.w / perX),
                        static_cast<float>(src.h / perY)};
    const SDL_FPoint centre{static_cast<float>(d.rect.w * 0.5 - left), static_cast<float>(d.rect.h * 0.5 - top)};
    SDL_RenderCopyExF(r, tex, &src, &dst, d.angle, &centre, static_cast<SDL_RendererFlip>(d.flip));
}

}  // namespace

Corners Place(const Affine& m, float x0, float y0, float x1, float y1) {
    auto at = [&](float x, float y) {
        const Vec3 p = m.Apply({x, y, 0});
        return SDL_FPoint{p.x, p.y};
    };
    return {at(x0, y0), at(x1, y0), at(x0, y1), at(x1, y1)};
}

bool OffScreen(const Corners& c, int width, int height) {
    if (!Clip::InRange(c)) return true;  // not a place on any screen: nothing to draw or rasterise
    const float xs[4] = {c.bottomLeft.x, c.bottomRight.x, c.topLeft.x, c.topRight.x};
    const float ys[4] = {c.bottomLeft.y, c.bottomRight.y, c.topLeft.y, c.topRight.y};
    return *std::max_element(xs, xs + 4) <= 0 || *std::min_element(xs, xs + 4) >= static_cast<float>(width) ||
           *std::max_element(ys, ys + 4) <= 0 || *std::min_element(ys, ys + 4) >= static_cast<float>(height);
}

bool Point(const Corners& c) {
    auto same = [](SDL_FPoint a, SDL_FPoint b) { return a.x == b.x && a.y == b.y; };
    return same(c.bottomLeft, c.bottomRight) && same(c.bottomLeft, c.topLeft) && same(c.bottomLeft, c.topRight);
}

SDL_Color ToSDL(Color c) {
    auto byte = [](float v) {
        if (!(v > 0)) return Uint8{0};
        if (v >= 1) return Uint8{255};
        return static_cast<Uint8>(std::lround(v * 255.0f));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

std::optional<SDL_Rect> PlainCopyRect(SDL_Renderer* r, const Corners& c) {
    int width = 0, height = 0;
    if (!OutputSize(r, width, height)) width = height = 0;
    return PlainCopyRect(c, width, height);
}

std::optional<SDL_Rect> PlainCopyRect(const Corners& c, int width, int height) {
    if (!Clip::InRange(c)) return std::nullopt;
    const Decomposed d = Decompose(c);
    if (!d.drawable || !d.orthogonal || !d.upright || d.flip != SDL_FLIP_NONE) return std::nullopt;
    if (width > 0 && height > 0 && !Clip::Inside(c, width, height, static_cast<float>(std::max(width, height)))) return std::nullopt;
    const SDL_Rect dst = Snap(d.rect);
    if (dst.w <= 0 || dst.h <= 0) return std::nullopt;
    return dst;
}

void DrawTexture(SDL_Renderer* r, SDL_Texture* tex, const Corners& c, SDL_Color tint) {
    if (!tex || tint.a == 0 || !Clip::InRange(c)) return;
    const Decomposed d = Decompose(c);
    if (!d.drawable) return;
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, tint.a);
    int width = 0, height = 0;
    const bool sized = OutputSize(r, width, height);
    const bool plain = d.orthogonal && d.upright && d.flip == SDL_FLIP_NONE;
    const bool asIs = !sized || Clip::Inside(c, width, height, plain ? static_cast<float>(std::max(width, height)) : kNearScreen);
    if (!d.orthogonal) {
        if (asIs) Triangles(r, tex, c, SDL_Color{255, 255, 255, 255});
        else DrawClipped(r, tex, c, SDL_Color{255, 255, 255, 255}, width, height);
        return;
    }
    if (!asIs) return CopyVisiblePart(r, tex, d, width, height);
    if (d.upright) {
        const SDL_Rect dst = Snap(d.rect);
        if (dst.w <= 0 || dst.h <= 0) return;
        if (d.flip == SDL_FLIP_NONE) SDL_RenderCopy(r, tex, nullptr, &dst);
        else SDL_RenderCopyEx(r, tex, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(d.flip));
        return;
    }
    SDL_RenderCopyExF(r, tex, nullptr, &d.rect, d.angle, nullptr, static_cast<SDL_RendererFlip>(d.flip));
}

void DrawFlat(SDL_Renderer* r, SDL_Texture* tex, const Corners& c, SDL_Color tint) {
    if (!tex || tint.a == 0 || !Clip::InRange(c)) return;
    const Decomposed d = Decompose(c);
    if (!d.drawable) return;
    int width = 0, height = 0, tw = 0, th = 0;
    // Elsewhere the rectangle's pixels are found otherwise; there the plain copy stays.
    if (!d.orthogonal || !d.upright || d.flip != SDL_FLIP_NONE || !OutputSize(r, width, height) ||
        !Clip::Inside(c, width, height, static_cast<float>(std::max(width, height))) ||
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0)
        return DrawTexture(r, tex, c, tint);
    const SDL_Rect dst = Snap(d.rect);
    const SDL_Rect screen{0, 0, width, height};
    SDL_Rect area;
    if (dst.w <= 0 || dst.h <= 0 || !SDL_IntersectRect(&dst, &screen, &area)) return;
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, tint.a);
    for (int y = area.y; y < area.y + area.h; y += th)
        for (int x = area.x; x < area.x + area.w; x += tw) {
            const SDL_Rect src{0, 0, std::min(tw, area.x + area.w - x), std::min(th, area.y + area.h - y)};
            const SDL_Rect to{x, y, src.w, src.h};
            SDL_RenderCopy(r, tex, &src, &to);
        }
}

void DrawFilled(SDL_Renderer* r, const Corners& c, SDL_Color color) {
    if (color.a == 0 || !Clip::InRange(c)) return;
    const Decomposed d = Decompose(c);
    if (!d.drawable) return;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    int width = 0, height = 0;
    const bool sized = OutputSize(r, width, height);
    const bool rect = d.orthogonal && d.upright;
    if (sized && !Clip::Inside(c, width, height, rect ? static_cast<float>(std::max(width, height)) : kNearScreen))
        return DrawClipped(r, nullptr, c, color, width, height);
    if (rect) {
        const SDL_Rect dst = Snap(d.rect);
        if (dst.w <= 0 || dst.h <= 0) return;
        SDL_SetRenderDrawColor(r, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(r, &dst);
        return;
    }
    Triangles(r, nullptr, c, color);
}
void DrawCut(SDL_Renderer* r, const Corners& c) {
    if (!Clip::InRange(c)) return;
    const float xs[] = {c.bottomLeft.x, c.topLeft.x, c.topRight.x, c.bottomRight.x};
    const float ys[] = {c.bottomLeft.y, c.topLeft.y, c.topRight.y, c.bottomRight.y};
    const SDL_FRect box{*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), 0, 0};
    const SDL_FRect whole{box.x, box.y, *std::max_element(xs, xs + 4) - box.x, *std::max_element(ys, ys + 4) - box.y};
    const SDL_Rect dst = Snap(whole);
    if (dst.w <= 0 || dst.h <= 0) return;
    // SDL clips the fill to the viewport and the clip rectangle.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderFillRect(r, &dst);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

bool ExactWhenClipped(const Corners& c, int texW, int texH, int width, int height) {
    if (!Clip::InRange(c)) return false;
    const Decomposed d = Decompose(c);
    if (!d.drawable || !d.orthogonal || !d.upright) return false;
    const SDL_Rect dst = Snap(d.rect);
    if (dst.x < 0 || dst.y < 0 || dst.x + dst.w > width || dst.y + dst.h > height) return false;
    if (texW == 0) return true;
    return d.flip == SDL_FLIP_NONE && dst.w == texW && dst.h == texH;
}
}  // namespace Quad
