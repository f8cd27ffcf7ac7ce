#pragma once
// One run of the game: a window, a scripted headless run, the demo, or a scene check.
#include <filesystem>
#include <cstddef>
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
    // `closing` turns the script's exit code into the window run's.
    int RunWindowScript(const nlohmann::json& script, const std::function<bool()>& frame, const std::function<int(int)>& closing);
    int RunScript(const std::filesystem::path& script);
    // Plays a script's steps with this frame, for `sliceSeconds` at a time (0: one frame) between
    // the system's turns; writes the end of the trace; the exit code, passed through `closing`.
    int PlaySteps(const nlohmann::json& script, const std::string& traceFile, std::function<void()> frame, double sliceSeconds,
                  const std::function<int(int)>& closing);
    // The end of a script's run: its error, the trace's last line, the lost pictures; the exit code.
    int FinishScript(const class ScriptRunner& runner, std::size_t failedSaves);
    int CheckScene();
    int CheckClips();
    bool LoadScene();
    // --time-start: the seconds from launch to the first drawn frame, and to the steps before it.
    int ReportStart() const;

    Options options_;
    std::unique_ptr<State> state_;
};
