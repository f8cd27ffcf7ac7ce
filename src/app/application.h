#pragma once
// One run of the game: a window, a scripted headless run, the demo, or a scene check.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/options.h"

class Application {
public:
    explicit Application(Options options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    int Run();  // the process exit code

    static std::filesystem::path DefaultAssets();

private:
    struct State;
    int RunWindow();
    int RunWindowScript(const nlohmann::json& script, const std::function<bool()>& frame);
    int RunScript(const std::filesystem::path& script);
    // Plays a script's steps with this frame; writes the end of the trace; the exit code.
    int PlaySteps(const nlohmann::json& script, const std::string& traceFile, std::function<void()> frame);
    int CheckScene();
    bool LoadScene();
    // --time-start: the seconds from launch to the first drawn frame, and to the steps before it.
    int ReportStart() const;

    Options options_;
    std::unique_ptr<State> state_;
};
