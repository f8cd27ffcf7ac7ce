#pragma once
// Builds the scene from its JSON file. Objects are nodes:
//   {"name": "Logo", "active": true, "position": [x, y, z], "rotation": z or [x, y, z],
//    "scale": s or [x, y, z], "rect": {"size": [w, h], "pivot": [px, py]},
//    "components": [{"type": "Image", "sprite": "UI/logo"}], "children": [ ... ]}
// or {"include": "scene/lobby.json"} (a node or a list of nodes, relative to the assets folder).
// The file: {"objects": [ ... ], "templates": [ ... ]}.
#include <filesystem>
#include <string>
#include <vector>

class Scene;

struct SceneLoadResult {
    bool ok = false;
    std::vector<std::string> errors;  // "file: Object/Path: Class.field: problem"
};

// `file` is relative to `assetsDir`. On failure the scene may hold a partial tree; discard it.
SceneLoadResult LoadScene(Scene& scene, const std::filesystem::path& assetsDir, const std::string& file);

// After a successful load: every component's CheckNames, for --check-scene.
std::vector<std::string> CheckSceneNames(const Scene& scene);
