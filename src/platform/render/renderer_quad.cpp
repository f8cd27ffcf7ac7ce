#include "platform/render/renderer_quad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

}  // namespace

Corners Place(const Affine& m, float x0, float y0, float x1, float y1) {
    auto at = [&](float x, float y) {
        const Vec3 p = m.Apply({x, y, 0});
        return SDL_FPoint{p.x, p.y};
    };
    return {at(x0, y0), at(x1, y0), at(x0, y1), at(x1, y1)};
}

bool OffScreen(const Corners& c, int width, int height) {
    const float xs[4] = {c.bottomLeft.x, c.bottomRight.x, c.topLeft.x, c.topRight.x};
    const float ys[4] = {c.bottomLeft.y, c.bottomRight.y, c.topLeft.y, c.topRight.y};
    return *std::max_element(xs, xs + 4) <= 0 || *std::min_element(xs, xs + 4) >= static_cast<float>(width) ||
           *std::max_element(ys, ys + 4) <= 0 || *std::min_element(ys, ys + 4) >= static_cast<float>(height);
}

SDL_Color ToSDL(Color c) {
    auto byte = [](float v) {
        if (!(v > 0)) return Uint8{0};
        if (v >= 1) return Uint8{255};
        return static_cast<Uint8>(std::lround(v * 255.0f));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

void DrawTexture(SDL_Renderer* r, SDL_Texture* tex, const Corners& c, SDL_Color tint) {
    if (!tex || tint.a == 0) return;
    const Decomposed d = Decompose(c);
    if (!d.drawable) return;
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, tint.a);
    if (!d.orthogonal) {
        Triangles(r, tex, c, SDL_Color{255, 255, 255, 255});
        return;
    }
    if (d.upright) {
        const SDL_Rect dst = Snap(d.rect);
        if (dst.w <= 0 || dst.h <= 0) return;
        if (d.flip == SDL_FLIP_NONE) SDL_RenderCopy(r, tex, nullptr, &dst);
        else SDL_RenderCopyEx(r, tex, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(d.flip));
        return;
    }
    SDL_RenderCopyExF(r, tex, nullptr, &d.rect, d.angle, nullptr, static_cast<SDL_RendererFlip>(d.flip));
}

void DrawFilled(SDL_Renderer* r, const Corners& c, SDL_Color color) {
    if (color.a == 0) return;
    const Decomposed d = Decompose(c);
    if (!d.drawable) return;
    if (d.orthogonal && d.upright) {
        const SDL_Rect dst = Snap(d.rect);
        if (dst.w <= 0 || dst.h <= 0) return;
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(r, &dst);
        return;
    }
    Triangles(r, nullptr, c, color);
}
}  // namespace Quad
