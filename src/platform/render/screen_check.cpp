/*
 * Walks every object of a scene from its roots down and gives a warning line for an object whose
 * drawn parts span too many reference screens or have corners that are not finite.
 * FarBeyondTheScreen starts the walk at each root. Visit carries the accumulated matrix and the
 * canvas flag to the children, Screens turns a rectangle into a screen count, and Report filters
 * and words the result. The lines gather in one vector shared by the whole recursion.
 */
#include "platform/render/screen_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/image.h"
#include "platform/graphics/label.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/scene/camera.h"
#include "platform/scene/scene.h"

namespace ScreenCheck {
namespace {
// World units to reference pixels; sprite and bone pixels are canvas units on a canvas and
// hundredths of a world unit elsewhere, as the renderer draws them.
constexpr float kPixels = Camera::kCanvasUnitsPerWorldUnit;

struct Walk {
    std::vector<std::string>& out;

    // How many reference screens the rectangle [x0, x1] x [y0, y1] spans under `m`; -1 when its
    // corners are not numbers.
    static float Screens(const Affine& m, float x0, float y0, float x1, float y1) {
        // All four corners are needed because a turn or shear can put any of them at the extreme.
        float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
        for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
            const Vec3 p = m.Apply({x, y, 0});
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return -1;
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        // The larger of the two ratios counts. A box 192 world units wide gives 192 * 100 / 1920 =
        // 10 screens, which is exactly the limit and not yet reported.
        return std::max((maxX - minX) * kPixels / Camera::kReferenceWidth, (maxY - minY) * kPixels / Camera::kReferenceHeight);
    }

    void Report(const GameObject& o, const char* what, float screens) {
        if (screens >= 0 && screens <= kFarScreens) return;
        const Vec3 s = o.LossyScale();
        // snprintf cuts a message longer than 159 characters and still terminates it.
        char line[160];
        if (screens < 0)
            std::snprintf(line, sizeof line, "warning: %s: its %s has no place on the screen (scale %g, %g)", o.Path().c_str(), what, s.x, s.y);
        else
            std::snprintf(line, sizeof line, "warning: %s: its %s is drawn %.3g times the screen's size (scale %g, %g)", o.Path().c_str(),
                          what, screens, s.x, s.y);
        out.emplace_back(line);
    }

    void Visit(const GameObject& o, const Affine& parent, bool onCanvas) {
        const Affine world = parent * o.LocalMatrix();
        const float unit = onCanvas ? 1 : 1 / kPixels;
        float worst = 0;
        const char* what = nullptr;
        // Keeps the object's largest span and the name of the part that had it. A -1 replaces any
        // size and then stays: 12, -1, 40 ends as -1.
        auto consider = [&](const char* name, float screens) {
            if (worst < 0) return;  // no number at all: nothing worse to say
            if (screens < 0 || screens > worst) worst = screens, what = name;
        };
        for (const auto& c : o.Components()) {
            if (o.rect && (dynamic_cast<const Image*>(c.get()) || dynamic_cast<const Label*>(c.get()))) {
                const UIRect& r = *o.rect;
                // The pivot is a fraction of the size and sits at the local origin: width 200 with
                // pivot 0.5 runs from -100 to 100.
                const float x0 = -r.pivot.x * r.size.x, y0 = -r.pivot.y * r.size.y;
                consider(dynamic_cast<const Label*>(c.get()) ? "label" : "image", Screens(world, x0, y0, x0 + r.size.x, y0 + r.size.y));
            } else if (const auto* sr = dynamic_cast<const SpriteRenderer*>(c.get())) {
                if (const SpriteData* sd = sr->sprite.get()) {
                    const float x0 = -sd->pivot.x * sd->size.x * unit, y0 = -sd->pivot.y * sd->size.y * unit;
                    consider("sprite", Screens(world, x0, y0, x0 + sd->size.x * unit, y0 + sd->size.y * unit));
                }
            } else if (const auto* sk = dynamic_cast<const SkeletonAnimation*>(c.get())) {
                // The unit goes into the matrix here, so part sizes and part offsets are both
                // scaled, once.
                const Affine base = world * Affine{unit, 0, 0, unit, 0, 0, 0};
                for (const SkeletonAnimation::Part& p : sk->Parts())
                    if (const SpriteData* sd = p.sprite.get()) {
                        const float x0 = -sd->pivot.x * sd->size.x, y0 = -sd->pivot.y * sd->size.y;
                        consider("skeleton", Screens(base * p.matrix, x0, y0, x0 + sd->size.x, y0 + sd->size.y));
                    }
            }
        }
        // Null when nothing measured above zero. Otherwise the object gets at most one line, for
        // its worst part.
        if (what) Report(o, what, worst);
        for (const auto& child : o.Children()) Visit(*child, world, onCanvas);
    }
};
}  // namespace

std::vector<std::string> FarBeyondTheScreen(const Scene& scene) {
    std::vector<std::string> out;
    Walk walk{out};
    for (const auto& root : scene.Roots()) {
        // Only the root's name decides this; everything below it inherits the flag.
        const bool canvas = root->Name() == "Canvas" || root->Name() == "OverlayCanvas";
        walk.Visit(*root, Affine{}, canvas);
    }
    return out;
}
}  // namespace ScreenCheck
