#pragma once
// The fill game inside the game's own scene: a package chosen, the game opened, pictures of the
// test's own making, and every trace event with the game time it happened at.
#include <functional>
#include <string>
#include <vector>

#include "core/enums.h"
#include "games/fill/stage_data.h"
#include "support/game_scene.h"

class FillManager;
class FillPen;
class GameManager;
class SpriteRenderer;

namespace fill_test {

inline constexpr Color kRed{1, 0, 0, 1};
inline constexpr Color kGreen{0, 1, 0, 1};
inline constexpr Color kBlue{0, 0, 1, 1};
inline constexpr Color kYellow{1, 1, 0, 1};
inline constexpr Color kPurple{1, 0, 1, 1};
inline constexpr Color kWhite{1, 1, 1, 1};

// A part whose right colour is `right`, offering `offered`.
PartsData Part(Color right, std::vector<Color> offered);
// A picture of `all` part sprites whose first parts are `parts`.
StageData Stage(int all, std::vector<PartsData> parts);

struct Timed {
    double t;
    TraceEvent e;
};

class FillGame : public GameSceneTest {
protected:
    void SetUp() override;

    double Now() const;
    void RunUntil(const std::function<bool()>& done, float maxSeconds);

    // Chooses the package and opens the fill game on its selection screen.
    void OpenFill(PackageType package);
    // Puts `stage` in as picture `num` of the package.
    void UseStage(PackageType package, int num, StageData stage);
    // Taps thumbnail `num`; returns the game time of the tap.
    double OpenPicture(int num);
    // Runs until the pens come up.
    void FinishOpening();
    // The index of the first shown pen whose colour equals `color` / differs from it; -1 if none.
    int PenWith(Color color) const;
    int PenWithout(Color color) const;
    // A press on pen i as the child makes it: pointer down and up over the pen.
    void Press(int i);

    FillPen& Pen(int i) const;
    SpriteRenderer& PartAt(int k) const;
    GameObject& PensHolder() const;
    bool Shown(const std::string& path) const;

    // Game times of sounds started with this ID (played, one-shot or as music).
    std::vector<double> SoundTimes(const std::string& id) const;
    std::vector<double> EventTimes(const std::string& ev, const std::string& path) const;
    bool Stopped(const std::string& id, double since) const;
    std::vector<std::string> FillErrors() const;

    GameManager* gm = nullptr;
    FillManager* fm = nullptr;
    std::vector<Timed> timed;
};

}  // namespace fill_test
