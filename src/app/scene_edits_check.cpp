/*
 * Looks through a loaded scene for settings that are valid as data but leave the game unplayable,
 * and describes each in a line of text. Problems runs six independent checks one after another;
 * each reads the scene and appends its lines to one shared list. Several of them walk the object
 * tree with EachObject, which also visits hidden objects. Range tests are mostly written as a
 * negated "is in range", so that a NaN counts as a problem too.
 */
#include "app/scene_edits_check.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <variant>

#include "core/game_base.h"
#include "core/game_manager.h"
#include "games/draw/sample_painter_manager.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/anim/skeleton_data.h"
#include "platform/input/button.h"
#include "platform/scene/camera.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace SceneEditsCheck {
namespace {

// %g keeps the lines short: 0.5 prints as "0.5", where std::to_string would give "0.500000". It
// writes at most six significant digits, so the buffer has ample room.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string ArgText(const BindArg& a) {
    if (const auto* s = std::get_if<std::string>(&a)) return "the text \"" + *s + "\"";
    if (const auto* i = std::get_if<int>(&a)) return "the number " + std::to_string(*i);
    if (const auto* f = std::get_if<float>(&a)) return "the number " + Number(*f);
    if (const auto* b = std::get_if<bool>(&a)) return *b ? "true" : "false";
    return "no argument";
}

// Every object, hidden ones too, parents before their children.
template <class F>
void EachObject(const GameObject& o, const F& f) {
    f(o);
    for (const auto& child : o.Children()) EachObject(*child, f);
}
// Goes through the roots in order and finishes each one's tree before the next. This order decides
// which object a check calls the first.
template <class F>
void EachObject(const Scene& scene, const F& f) {
    for (const auto& root : scene.Roots()) EachObject(*root, f);
}

// Looks at descendants only; a rect on `o` itself does not count.
bool HasRectBelow(const GameObject& o) {
    for (const auto& child : o.Children())
        if (child->rect || HasRectBelow(*child)) return true;
    return false;
}

// A canvas is a root with UI below it; scaled to nothing (or to no number) it shows none of it.
void Canvases(const Scene& scene, std::vector<std::string>& out) {
    for (const auto& root : scene.Roots()) {
        if (!HasRectBelow(*root)) continue;
        const Vec3 s = root->LocalScale();
        // Finiteness is tested by itself because a NaN compared with 1e-6 is false and would pass.
        // A mirrored scale such as -1 is accepted, and z is ignored.
        const bool none = !std::isfinite(s.x) || !std::isfinite(s.y) || std::abs(s.x) < 1e-6f || std::abs(s.y) < 1e-6f;
        if (none)
            out.push_back(root->Path() + ": scale " + Number(s.x) + ", " + Number(s.y) +
                          ": a canvas scaled to nothing shows none of its screens");
    }
}

// Half the reference view's width in world units: what every screen shows whatever its shape.
constexpr float kHalfViewX = Camera::kReferenceWidth / Camera::kCanvasUnitsPerWorldUnit / 2;

void Buttons(const Scene& scene, std::vector<std::string>& out) {
    EachObject(scene, [&](const GameObject& o) {
        const Button* b = o.GetComponent<Button>();
        if (!b) return;
        const std::string self = o.Path() + ": Button";
        // Matches by ending, so an operation name with a class in front of it counts as well.
        const bool start = b->onClick.operation.ends_with("OnClickStart");
        if (o.rect && (!(o.rect->size.x > 0) || !(o.rect->size.y > 0)))
            out.push_back(self + ": rect size " + Number(o.rect->size.x) + " x " + Number(o.rect->size.y) +
                          (start ? ": the start button cannot be tapped" : ": the button cannot be tapped"));
        if (start && o.rect) {
            const UIRect& r = *o.rect;
            // The middle of the rect measured from its pivot, then taken to world space. With a
            // pivot of (0, 0) and a size of 200 x 100 the local point is (100, 50); with a pivot
            // of (0.5, 0.5) it is (0, 0).
            const Vec3 centre = o.TransformPoint({(0.5f - r.pivot.x) * r.size.x, (0.5f - r.pivot.y) * r.size.y, 0});
            // Across only: the opening slides the button up to its row from wherever it stands.
            if (!(std::abs(centre.x) <= kHalfViewX))
                out.push_back(self + ": position: the start button stands off the screen, at (" +
                              Number(centre.x * Camera::kCanvasUnitsPerWorldUnit) + ", " +
                              Number(centre.y * Camera::kCanvasUnitsPerWorldUnit) + ") in the 1920 x 1080 view");
        }
        const Binding& bind = b->onClick;
        // Only an argument of the wrong kind is reported here. A button without a target, or with
        // an operation its target does not have, is passed over, and the target must be tested
        // first because the other calls dereference it.
        if (bind.target && HasOperation(*bind.target, bind.operation) && !OperationTakes(*bind.target, bind.operation, bind.arg))
            out.push_back(self + ": onClick: " + bind.operation + " on " + bind.target->Path() + " cannot take " + ArgText(bind.arg));
    });
}

// The managers the game looks up as the one of their class: a second is never the one it finds.
void OneOfEach(const Scene& scene, std::vector<std::string>& out) {
    // Manager class name to the paths of the objects carrying it, in walk order. Two on the same
    // object add its path twice and so are reported as well.
    std::map<std::string, std::vector<std::string>> where;
    EachObject(scene, [&](const GameObject& o) {
        for (const auto& c : o.Components()) {
            const ComponentType* t = ComponentRegistry::Instance().Find(*c);
            if (!t) continue;
            for (const char* manager : {"GameManager", "PopupManager", "MainLobby", "ChangeManager", "FillManager", "DrawManager"})
                if (t->name == manager) where[manager].push_back(o.Path());
        }
    });
    for (const auto& [manager, paths] : where)
        for (std::size_t i = 1; i < paths.size(); ++i)
            out.push_back(paths[i] + ": " + manager + ": a second " + manager + " (the first is on " + paths[0] +
                          "); the game finds one of them only");
}

void Games(const Scene& scene, std::vector<std::string>& out) {
    for (const GameManager* m : scene.FindObjectsOfType<GameManager>(true)) {
        const std::string self = m->gameObject().Path() + ": GameManager.Gamebases";
        // Compares each entry with the ones before it; empty entries are skipped and may repeat.
        for (std::size_t i = 0; i < m->Gamebases.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (m->Gamebases[i] && m->Gamebases[i] == m->Gamebases[j]) {
                    out.push_back(self + "[" + std::to_string(i) + "]: names the game of Gamebases[" + std::to_string(j) + "] (" +
                                  m->Gamebases[i]->gameObject().Path() + ") again; each game needs its own entry");
                    // One line an entry, against its earliest twin: for A, B, A, A entries 2 and 3
                    // are both reported as repeating entry 0.
                    break;
                }
    }
}

void Painters(const Scene& scene, std::vector<std::string>& out) {
    for (const SamplePainterManager* m : scene.FindObjectsOfType<SamplePainterManager>(true)) {
        const std::string self = m->gameObject().Path() + ": SamplePainterManager.m_ArrPainter";
        if (m->m_ArrPainter.empty()) out.push_back(self + ": empty: nothing is measured, so the camera can never come");
        for (std::size_t i = 0; i < m->m_ArrPainter.size(); ++i) {
            // A share of the picture where 1 is all of it: 1 passes, 1.2 is reported.
            const float share = m->m_ArrPainter[i].m_ClearPer;
            if (!(share <= 1))
                out.push_back(self + "[" + std::to_string(i) + "].m_ClearPer: " + Number(share) +
                              " is more than the whole picture: the camera can never come");
        }
    }
}

void Animations(const Scene& scene, std::vector<std::string>& out) {
    std::map<const SkeletonData*, bool> seen;
    EachObject(scene, [&](const GameObject& o) {
        const SkeletonAnimation* sk = o.GetComponent<SkeletonAnimation>();
        const SkeletonData* data = sk ? sk->skeleton.get() : nullptr;
        // Objects can share one skeleton's data, so it is checked once, under the first object
        // that uses it. emplace reports false for data already seen; the map's bool values are
        // never read.
        if (!data || !seen.emplace(data, true).second) return;
        // A clip of exactly the longest allowed length passes; a NaN length is reported.
        for (const auto& [name, clip] : data->animations)
            if (!(clip.duration <= kLongestAnimationSeconds))
                out.push_back(o.Path() + ": SkeletonAnimation.skeleton: skeletons/" + data->name + ": animation \"" + name + "\" lasts " +
                              Number(clip.duration) + " s (at most " + Number(kLongestAnimationSeconds) +
                              "): what waits for its end never goes on");
    });
}

}  // namespace

// An empty list means that none of the checks found anything. Lines are grouped by check in the
// order of the calls, and one object can appear in several of them.
std::vector<std::string> Problems(const Scene& scene) {
    std::vector<std::string> out;
    Canvases(scene, out);
    Buttons(scene, out);
    OneOfEach(scene, out);
    Games(scene, out);
    Painters(scene, out);
    Animations(scene, out);
    return out;
}

}  // namespace SceneEditsCheck
