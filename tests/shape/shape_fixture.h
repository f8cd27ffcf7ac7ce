#pragma once
// The shape game on its own: the game's screen from the assets, a game manager, an audio
// catalogue and the effect templates, with the trace and the log captured.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/enums.h"
#include "platform/scene/scene.h"
#include "platform/base/trace.h"
#include "platform/base/vec.h"

#include <ostream>

inline void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

class ChangeManager;
class ChangeObject;
class GameManager;

namespace shape_test {

struct Event {
    double t;  // game time when it happened
    TraceEvent e;
    std::string Str(const char* key) const;
    Vec3 Pos() const;
};

class ShapeGame : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // Frames with input dispatch, as the application runs them.
    void Frame();
    void Run(float seconds);
    void RunUntil(const std::function<bool()>& done, float maxSeconds);
    double Now() const { return scene.Clock().gameTime; }

    // Pointer in world units.
    void PointerDown(Vec3 world);
    void PointerMove(Vec3 world);
    void PointerUp();
    // Press on the piece, move to `to` over `frames` frames, release.
    void Drag(const GameObject& piece, Vec3 to, int frames = 10);

    void OpenGame(PackageType package);
    // The car onto its own pool, through to the first house piece.
    void PlayCar();
    // The piece in play into a pool, through to the next piece or the assembly.
    void ColourPiece(int pool);
    ChangeObject* PieceInPlay() const;
    Vec3 PoolPos(int pool) const;

    std::vector<Event> Find(const std::string& ev) const;
    // Sounds started (played, one-shot or as music) with this ID, by time.
    std::vector<double> SoundTimes(const std::string& id) const;
    bool Stopped(const std::string& id) const;
    std::vector<Event> FxSince(double t) const;
    // Error lines the shape game or its content caused.
    std::vector<std::string> GameErrors() const;

    Scene scene;
    GameManager* gm = nullptr;
    ChangeManager* cm = nullptr;
    std::vector<Event> trace;
    std::vector<std::string> errors;

private:
    Trace::Writer oldWriter_;
};

}  // namespace shape_test
