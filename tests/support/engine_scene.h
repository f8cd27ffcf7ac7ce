#pragma once
// Small helpers shared by the engine's tests: captured log lines, a throw-away folder, a canvas
// root and near-comparisons of positions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/base/log.h"
#include "platform/scene/scene.h"

// Collects log lines for its lifetime and keeps them off standard error.
class LogCapture {
public:
    LogCapture() {
        previous_ = Log::SetSink([this](bool isError, std::string_view text) { (isError ? errors : infos).emplace_back(text); });
        Log::SetEcho(false);
    }
    ~LogCapture() {
        Log::SetSink(std::move(previous_));
        Log::SetEcho(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool HasError(std::string_view part) const {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(part) != std::string::npos; });
    }
    void Clear() {
        errors.clear();
        infos.clear();
    }

    std::vector<std::string> errors, infos;

private:
    Log::Sink previous_;
};

// A fresh folder under the system's temporary directory (scene files, art, sounds written by a
// test), removed again at the end. Several per process; one process per test under CTest.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> made{0};
        path_ = std::filesystem::temp_directory_path() /
                ("wobblebus-test-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    void Write(const std::string& relative, const std::string& text) const {
        const auto file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A canvas root: canvas units are hundredths of world units.
inline GameObject& MakeCanvas(Scene& scene, const std::string& name = "Canvas") {
    GameObject& c = scene.CreateRoot(name);
    c.SetLocalScale({0.01f, 0.01f, 1});
    c.rect = UIRect{{1920, 1080}, {0.5f, 0.5f}};
    return c;
}

inline void ExpectNear(Vec3 actual, Vec3 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

inline void ExpectNear(Vec2 actual, Vec2 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}
