/*
 * Builds scene objects from JSON files in two passes and wakes them only if no error was recorded.
 * The first pass walks the nodes, follows includes, creates objects and attaches components with
 * default values, noting each one as a Pending with the JSON it came from. The second pass,
 * FillFields, loads the fields once the objects that references may name exist. Errors collect in
 * one list and the walk goes on after them, except that a broken budget stops further building.
 * LoadScene then calls Awake and OnEnable on the new components that are not templates.
 */
#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/base/resource_files.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/json_limits.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene.h"

namespace {
using nlohmann::json;

// The shipped scene has about 600 objects in 15 files. The budget stops a fragment that
// includes itself several times over (a depth cap alone still allows 8^8 copies).
constexpr int kMaxObjects = 100000;
constexpr int kMaxIncludes = 1000;
// Counted from 0 in the top file, so eight includes may be open inside one another and the ninth
// is refused.
constexpr int kMaxIncludeDepth = 8;
// The shipped scene files hold about 140 kB; every parsed document is kept until the fields are
// filled, so the bytes read count too (one large fragment included many times).
constexpr std::size_t kMaxSceneBytes = std::size_t{64} << 20;
// Children nest this deep at most; the walk over them is recursive.
constexpr int kMaxObjectDepth = 100;
// Beyond any screen: the shipped scene places nothing farther than 4,800 canvas units from its
// parent, scales nothing past 1, and no rectangle is wider than 4,800.
constexpr float kMaxPosition = 1e6f;
// Applied to both signs, so a mirroring scale such as -1 passes.
constexpr float kMaxScale = 1000;
constexpr float kMaxRectSide = 1e6f;

// An error naming the field when a member lies outside [min, max].
void CheckRange(const Vec3& v, float min, float max, LoadContext& ctx) {
    const float members[] = {v.x, v.y, v.z};
    if (const std::string p = reflect_detail::OutsideRange(members, 3, min, max); !p.empty()) ctx.Fail(p);
}

// What the second pass needs for one component. The component belongs to its object and data
// points into a document held by docs_, so both must stay in place until FillFields is done. The
// path and file are there for messages.
struct Pending {
    Component* component;
    const json* data;
    std::string path;
    std::string file;
    bool templateObject;  // templates are never woken; their copies are
};

// Holds the state of a single load. The totals of includes, objects and bytes run across all files
// together and only grow, while depth_ falls again when an include is finished.
class Builder {
public:
    Builder(Scene& scene, std::filesystem::path assets) : scene_(scene), assets_(std::move(assets)) {}

    // `missing` is the message for a file that cannot be opened: an include names where it is.
    bool ReadFile(const std::string& file, json& out, const std::string& missing = {}) {
        std::string why;
        const auto text = Resources::ReadRegularFile(assets_ / file, why);
        if (!text) {
            errors_.push_back(missing.empty() ? file + ": cannot open the file: " + why : missing + ": " + why);
            return false;
        }
        // Added up before parsing, so a file that breaks the limit is not parsed. Each inclusion
        // counts again: six copies of a 10 MB fragment fit, the seventh does not.
        if ((bytes_ += text->size()) > kMaxSceneBytes) {
            OverBudget(file, "more than " + std::to_string(kMaxSceneBytes >> 20) + " MB of scene files");
            return false;
        }
        auto doc = JsonLimits::Parse(*text, why);
        if (!doc) {
            errors_.push_back(file + ": " + why);
            return false;
        }
        out = std::move(*doc);
        return true;
    }

    // Keeps parsed documents alive: components are filled from them in the second pass.
    json& Keep(json doc) {
        // Each document has its own allocation, so when docs_ grows only the pointers move. The
        // reference returned here and the addresses in pending_ stay valid.
        docs_.push_back(std::make_unique<json>(std::move(doc)));
        return *docs_.back();
    }

    // A null parent means the top level, where the templates flag decides which root the objects
    // go under. The file is the one this list was read from, so messages point to the right place.
    void Nodes(const json& list, GameObject* parent, bool templates, const std::string& file) {
        if (!list.is_array()) {
            errors_.push_back(file + ": " + (parent ? parent->Path() : std::string("(scene)")) + ": children: expected a list");
            return;
        }
        for (const json& node : list) Node(node, parent, templates, file);
    }

    // Handles one entry: an include, replaced by what its file holds, or an object with its
    // transform, components and children. A mistake is recorded and the walk goes on with the next
    // sibling, but once overBudget_ is set every later call returns at once.
    void Node(const json& node, GameObject* parent, bool templates, const std::string& file) {
        if (overBudget_) return;
        const std::string where = file + ": " + (parent ? parent->Path() + "/" : std::string());
        if (!node.is_object()) {
            errors_.push_back(where + "?: expected an object");
            return;
        }
        if (const auto inc = node.find("include"); inc != node.end()) {
            // The included file may hold a whole list, so another key beside "include" would have
            // no single object to apply to.
            if (node.size() != 1) {
                errors_.push_back(where + "include: an include holds nothing else");
                return;
            }
            if (!inc->is_string() || !SafeRelative(inc->get<std::string>())) {
                errors_.push_back(where + "include: expected a path inside the assets folder");
                return;
            }
            const std::string sub = inc->get<std::string>();
            json doc;
            if (depth_ >= kMaxIncludeDepth) {
                // Most often a fragment that includes itself: one error, not one per copy.
                overBudget_ = true;
                errors_.push_back(where + "include: includes nest more than " + std::to_string(kMaxIncludeDepth) + " deep");
                return;
            }
            // The depth limit alone does not bound the total. Three includes in every file make 3
            // + 9 + 27 + 81 + 243 + 729 = 1,092 over six levels, past the 1,000 allowed.
            if (++includes_ > kMaxIncludes) return OverBudget(file, "more than " + std::to_string(kMaxIncludes) + " includes");
            if (!ReadFile(sub, doc, where + "include: cannot open " + sub)) return;
            // Moved into docs_ before the walk, because pending_ takes the addresses of nodes
            // inside it.
            const json& kept = Keep(std::move(doc));
            ++depth_;
            // The content joins the including node's parent as if it were written there, with the
            // same templates flag but with its own file name for messages.
            if (kept.is_array()) Nodes(kept, parent, templates, sub);
            else Node(kept, parent, templates, sub);
            --depth_;
            return;
        }
        const auto nameIt = node.find("name");
        // A slash separates the names in an object path, so a name that held one could not be
        // found by its path.
        if (nameIt == node.end() || !nameIt->is_string() || nameIt->get<std::string>().empty() ||
            nameIt->get<std::string>().find('/') != std::string::npos) {
            errors_.push_back(where + "?: name: expected a non-empty name without '/'");
            return;
        }
        const std::string name = nameIt->get<std::string>();
        if (++objects_ > kMaxObjects) return OverBudget(file, "more than " + std::to_string(kMaxObjects) + " objects");
        // Counted by walking up the parents, so an include adds no level of its own. A root is
        // level 1 and its child level 2; an object at level 101 is refused together with
        // everything below it.
        int level = 1;
        for (const GameObject* p = parent; p; p = p->Parent()) ++level;
        if (level > kMaxObjectDepth) {
            errors_.push_back(where + name + ": children nest more than " + std::to_string(kMaxObjectDepth) + " levels deep");
            return;
        }
        // Created before its other keys are checked, since messages use its path and its children
        // need it as their parent.
        GameObject& obj = parent ? parent->CreateChild(name) : (templates ? scene_.Templates().CreateChild(name) : scene_.CreateRoot(name));
        LoadContext ctx{file, &scene_, {}, obj.Path(), ""};
        // A misspelt key would silently drop what it holds (a whole subtree for "children").
        static constexpr std::string_view kNodeKeys[] = {"name", "active", "position", "rotation",
                                                         "scale", "rect", "components", "children"};
        for (const auto& [key, _] : node.items())
            if (std::find(std::begin(kNodeKeys), std::end(kNodeKeys), key) == std::end(kNodeKeys)) {
                ctx.field = key;
                ctx.Fail("no such key in an object");
            }
        ctx.field.clear();
        Transform(node, obj, ctx);
        if (const auto comps = node.find("components"); comps != node.end()) {
            if (!comps->is_array()) ctx.Fail("components: expected a list");
            else
                for (std::size_t i = 0; i < comps->size(); ++i) {
                    const json& c = (*comps)[i];
                    ctx.field = "components[" + std::to_string(i) + "]";
                    // The end iterator stands for both an entry that is no object and an object
                    // without the key, so one test covers the two.
                    const auto type = c.is_object() ? c.find("type") : c.end();
                    if (type == c.end() || !type->is_string()) {
                        ctx.Fail("component without a \"type\"");
                        continue;
                    }
                    const ComponentType* t = ComponentRegistry::Instance().Find(type->get<std::string>());
                    if (!t) {
                        ctx.Fail("unknown component \"" + type->get<std::string>() + "\"");
                        continue;
                    }
                    // Only default values so far. A field may refer to an object that comes later
                    // in the file, so filling waits for the second pass.
                    obj.Attach(t->create());
                    // Relies on Attach having put the new component last in the object's list.
                    pending_.push_back({obj.Components().back().get(), &c, obj.Path(), file, templates});
                }
            ctx.field.clear();
        }
        // Handed over before the children are visited, so an object's own errors come ahead of
        // theirs.
        for (auto& e : ctx.errors) errors_.push_back(std::move(e));
        if (const auto kids = node.find("children"); kids != node.end()) Nodes(*kids, &obj, templates, file);
        // The shown flag is set last so children are built under their final parent state.
        if (const auto act = node.find("active"); act != node.end()) {
            if (!act->is_boolean()) errors_.push_back(file + ": " + obj.Path() + ": active: expected true or false");
            else obj.InitActive(act->get<bool>());
        }
    }

    // One error for the whole load: the rest of the scene is not built.
    void OverBudget(const std::string& file, const std::string& what) {
        // Node tests this flag on entry, so the recursion unwinds without creating more.
        // Components attached before that still go through FillFields and can add their own
        // errors.
        overBudget_ = true;
        errors_.push_back(file + ": the scene has " + what + " (an include that repeats itself?)");
    }

    // Applies the keys that are present and leaves the rest of the object as it was created.
    // Position, scale and rect compare the error count before and after reading, so a value that
    // could not be read gets no second message about its range.
    void Transform(const json& node, GameObject& obj, LoadContext& ctx) {
        if (const auto p = node.find("position"); p != node.end()) {
            Vec3 v{};
            ctx.field = "position";
            const std::size_t before = ctx.errors.size();
            reflect_detail::Read(*p, v, ctx);
            if (ctx.errors.size() == before) CheckRange(v, -kMaxPosition, kMaxPosition, ctx);
            obj.SetLocalPosition(v);
        }
        if (const auto r = node.find("rotation"); r != node.end()) {
            Vec3 v{};
            ctx.field = "rotation";
            // A single number turns about z, so 90 means (0, 0, 90).
            if (r->is_number()) reflect_detail::Read(*r, v.z, ctx);
            else reflect_detail::Read(*r, v, ctx);
            obj.SetLocalEuler(v);
        }
        if (const auto s = node.find("scale"); s != node.end()) {
            // Starts at 1, so a scale written as [2, 3] keeps z at 1 and does not flatten the
            // object.
            Vec3 v{1, 1, 1};
            ctx.field = "scale";
            const std::size_t before = ctx.errors.size();
            if (s->is_number()) {
                reflect_detail::Read(*s, v.x, ctx);
                // One number serves all three axes: 0.5 becomes (0.5, 0.5, 0.5).
                v = {v.x, v.x, v.x};
            } else {
                reflect_detail::Read(*s, v, ctx);
            }
            if (ctx.errors.size() == before) CheckRange(v, -kMaxScale, kMaxScale, ctx);
            obj.SetLocalScale(v);
        }
        if (const auto rc = node.find("rect"); rc != node.end()) {
            // Members left out keep the defaults of UIRect, and even an empty "rect" object gives
            // the object a rectangle.
            UIRect rect;
            ctx.field = "rect";
            if (!rc->is_object()) ctx.Fail("expected {\"size\": [w, h], \"pivot\": [x, y]}");
            else {
                for (const auto& [key, _] : rc->items())
                    if (key != "size" && key != "pivot") ctx.Fail("no such key \"" + key + "\"");
                const std::size_t before = ctx.errors.size();
                if (const auto sz = rc->find("size"); sz != rc->end()) reflect_detail::Read(*sz, rect.size, ctx);
                if (const auto pv = rc->find("pivot"); pv != rc->end()) reflect_detail::Read(*pv, rect.pivot, ctx);
                // A size below 0 is no size; a pivot is a fraction of the rectangle.
                if (ctx.errors.size() == before) {
                    // The third member only fills up the Vec3 that CheckRange takes; 0 lies inside
                    // both ranges, so it cannot raise an error.
                    CheckRange({rect.size.x, rect.size.y, 0}, 0, kMaxRectSide, ctx);
                    CheckRange({rect.pivot.x, rect.pivot.y, 0}, 0, 1, ctx);
                }
            }
            obj.rect = rect;
        }
        ctx.field.clear();
    }

    // The second pass, in the order the components were attached. An exception from one load
    // becomes an error for that component, and the others are still filled.
    void FillFields() {
        for (const Pending& p : pending_) {
            const ComponentType* t = ComponentRegistry::Instance().Find(*p.component);
            LoadContext ctx{p.file, &scene_, {}, p.path, ""};
            try {
                t->load(*p.component, *p.data, ctx);
            } catch (const std::exception& e) {
                ctx.Fail(std::string("cannot read: ") + e.what());
            }
            for (auto& e : ctx.errors) errors_.push_back(std::move(e));
        }
    }

    // Compares whole path parts, so "rooms/../x.json" is refused while a file named "a..b.json" is
    // allowed. Empty and absolute paths are refused too.
    static bool SafeRelative(const std::string& p) {
        const std::filesystem::path path(p);
        if (path.is_absolute() || p.empty()) return false;
        for (const auto& part : path)
            if (part == "..") return false;
        return true;
    }

    Scene& scene_;
    std::filesystem::path assets_;
    std::vector<std::string> errors_;
    std::vector<Pending> pending_;
    std::vector<std::unique_ptr<json>> docs_;
    int depth_ = 0;
    int includes_ = 0;
    int objects_ = 0;
    std::size_t bytes_ = 0;
    bool overBudget_ = false;
};
}  // namespace

// One error anywhere leaves all the new components unwoken, including those that loaded well. The
// objects built up to then are not removed here.
SceneLoadResult LoadScene(Scene& scene, const std::filesystem::path& assetsDir, const std::string& file) {
    SceneLoadResult result;
    Builder b(scene, assetsDir);
    json doc;
    scene.SetLoading(true);
    if (b.ReadFile(file, doc)) {
        const json& kept = b.Keep(std::move(doc));
        if (!kept.is_object()) {
            b.errors_.push_back(file + ": expected {\"objects\": [...], \"templates\": [...]}");
        } else {
            for (const auto& [key, _] : kept.items())
                if (key != "objects" && key != "templates") b.errors_.push_back(file + ": (scene): " + key + ": no such key");
            // References between the two lists do not depend on this order, as they are looked up
            // in FillFields after both are built. Templates may be absent, objects may not.
            if (const auto t = kept.find("templates"); t != kept.end()) b.Nodes(*t, nullptr, true, file);
            if (const auto o = kept.find("objects"); o != kept.end()) b.Nodes(*o, nullptr, false, file);
            else b.errors_.push_back(file + ": (scene): objects: missing");
            b.FillFields();
        }
    }
    scene.SetLoading(false);
    result.errors = std::move(b.errors_);
    result.ok = result.errors.empty();
    if (!result.ok) return result;
    // Awake once every field of every object is filled, then enable what is shown. Only what
    // this load built: objects already in the scene were woken when they were made.
    std::vector<Ref<Component>> built;
    // Kept as Ref and tested again before each call, since an Awake or OnEnable may remove a
    // component that is still ahead in the list.
    for (const Pending& p : b.pending_)
        if (!p.templateObject) built.emplace_back(p.component);
    for (const auto& c : built)
        if (c) c->Awake();
    // A loop of its own, so every Awake has run before the first OnEnable. IsActive is asked only
    // now, so an object hidden by an Awake is not enabled.
    for (const auto& c : built)
        if (c && c->IsActive()) c->OnEnable();
    return result;
}

// Gathers what the components report through CheckNames into one list. Visit also reaches hidden
// objects but leaves out the templates. Loading does not run this check, so a caller has to ask
// for it.
std::vector<std::string> CheckSceneNames(const Scene& scene) {
    std::vector<std::string> problems;
    scene.Visit([&](GameObject& o) {
        for (const auto& c : o.Components()) c->CheckNames(problems);
    });
    return problems;
}
