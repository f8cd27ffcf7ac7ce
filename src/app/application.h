#pragma once
// One run of the game: a window, a scripted headless run, the demo, or a scene check.
#include <filesystem>
#include <memory>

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
    int RunScript(const std::filesystem::path& script);
    int CheckScene();
    bool LoadScene();

    Options options_;
    std::unique_ptr<State> state_;
};
