// Scripts for the scripted runner, played against an empty scene: every step is read and
// checked as in a real run; frames cost nothing.
#include <string>

#include <nlohmann/json.hpp>

#include "app/script_runner.h"
#include "app/trace_writer.h"
#include "fuzz_support.h"
#include "platform/scene/json_limits.h"
#include "platform/scene/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (fuzz::Quiet(), true);
    (void)ready;
    std::string why;
    const auto steps = JsonLimits::Parse(fuzz::Text(data, size), why);
    if (!steps) return 0;
    Scene scene;
    TraceWriter trace("", scene.Clock());
    ScriptRunner::Hooks hooks;
    hooks.frame = [] {};
    hooks.screenshot = [](const std::string&, std::string&) { return true; };
    hooks.window = [](WindowPresence::Change) {};
    ScriptRunner runner(scene, trace, hooks);
    runner.Run(*steps);
    return 0;
}
