#pragma once
// Plays a script: a JSON array of steps, one after the other, each driving as many frames as it
// needs. A step that cannot be carried out ends the run.
//
// Run() plays a whole script in one call. A caller that must return between frames (the
// browser's frame callback) calls Start() once and then Advance() once a frame; both ways call
// the hooks in the same order.
#include <functional>
#include <memory>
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
    // Safe in the middle of a script: the step under way is dropped and its trace listener removed.
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // True when every step ran (or the game quit); otherwise Error() says which step failed.
    bool Run(const nlohmann::json& steps);

    // Begins a script (a copy of it is kept), dropping any script under way; nothing runs yet.
    void Start(const nlohmann::json& steps);
    // Plays on until the script has run exactly one frame, or until it ends. True while the
    // script still has work: a call that returns false ran no frame (only the steps after the
    // last frame), unless that frame itself threw and so ended the run.
    bool Advance();
    bool Finished() const { return !playing_; }  // also before the first Start
    // Once finished: every step ran, or the game quit. False while a script is under way.
    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }
    bool Quit() const { return quit_; }

    // The screen point a target names, or an explanation of why there is none.
    std::optional<Vec2> TargetPoint(const nlohmann::json& target, std::string& why) const;
    class GameObject* TargetObject(const nlohmann::json& target, std::string& why) const;

private:
    struct Playing;  // the script under way (script_runner.cpp)

    bool Step(const nlohmann::json& step, std::string& why, Playing& playing);
    void Frame();
    void Finish(bool ok);

    Scene& scene_;
    TraceWriter& trace_;
    Hooks hooks_;
    std::string error_;
    bool quit_ = false;
    bool ok_ = false;
    bool advancing_ = false;  // inside Advance(): its hooks must not restart or re-enter it
    std::unique_ptr<Playing> playing_;
};
