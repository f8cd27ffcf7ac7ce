#pragma once
// Plays a script: a JSON array of steps, one after the other, each driving as many frames as it
// needs. A step that cannot be carried out ends the run.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/vec.h"
#include "platform/window/window_presence.h"

class Scene;
class TraceWriter;

class ScriptRunner {
public:
    struct Hooks {
        std::function<void()> frame;                          // run one frame
        // Draw and save into --out; false with `why` ("PATH: reason") when it cannot.
        std::function<bool(const std::string& file, std::string& why)> screenshot;
        std::function<void(WindowPresence::Change)> window;   // the window minimised, restored, ...
    };
    ScriptRunner(Scene& scene, TraceWriter& trace, Hooks hooks);

    // True when every step ran (or the game quit); otherwise error() says which step failed.
    bool Run(const nlohmann::json& steps);
    const std::string& Error() const { return error_; }
    bool Quit() const { return quit_; }

    // The screen point a target names, or an explanation of why there is none.
    std::optional<Vec2> TargetPoint(const nlohmann::json& target, std::string& why) const;
    class GameObject* TargetObject(const nlohmann::json& target, std::string& why) const;

private:
    bool Step(const nlohmann::json& step, std::string& why);
    bool Frames(int n);
    bool Frame();

    Scene& scene_;
    TraceWriter& trace_;
    Hooks hooks_;
    std::string error_;
    bool quit_ = false;
};
