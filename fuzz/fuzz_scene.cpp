// The scene file and its fragments: the input is the scene, and also the fragment
// scene/self.json, so that includes of it nest and repeat.
#include "app/register_all.h"
#include "fuzz_support.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzz::Quiet();
        RegisterAllComponents();
        return true;
    }();
    (void)ready;
    const auto text = fuzz::Text(data, size);
    fuzz::Write("scene.json", text);
    fuzz::Write("scene/self.json", text);
    Scene scene;
    LoadScene(scene, fuzz::Folder(), "scene.json");
    return 0;
}
