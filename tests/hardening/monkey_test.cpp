// A monkey plays the real game: seeded random taps on what is shown and anywhere, drags of
// pieces and across the screen, back and home, pauses. After every event the game's own rules
// must still hold; memory must stay flat once every screen has been seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/enums.h"
#include "core/game_manager.h"
#include "games/draw/sample_painter_manager.h"
#include "games/shape/change_object.h"
#include "guard.h"
#include "platform/input/button.h"
#include "platform/input/input.h"
#include "platform/scene/camera.h"
#include "support/game_scene.h"

namespace {

class Monkey : public GameSceneTest {
protected:
    // What is shown and takes a press: buttons and the shape game's pieces.
    std::vector<const GameObject*> Pressable() const {
        std::vector<const GameObject*> out;
        scene.Visit([&](GameObject& o) {
            if (!o.ActiveInHierarchy()) return;
            if (const Button* b = o.GetComponent<Button>(); b && b->interactable) out.push_back(&o);
            else if (o.GetComponent<ChangeObject>()) out.push_back(&o);
        });
        return out;
    }

    Vec2 RandomPoint() {
        std::uniform_real_distribution<float> x(0, 1920), y(0, 1080);
        return {x(rng), y(rng)};
    }

    void Event() {
        const int kind = std::uniform_int_distribution<int>(0, 99)(rng);
        if (kind < 50) {
            const auto targets = Pressable();
            if (!targets.empty()) return Tap(*targets[std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(rng)]);
            return Run(0.2f);
        }
        if (kind < 65) {  // a tap anywhere, held for a frame or a few
            const Vec2 at = RandomPoint();
            const int held = std::uniform_int_distribution<int>(1, 4)(rng);
            for (int i = 0; i < held; ++i) {
                Input::FeedPointer(at, true);
                Frame();
            }
            Input::FeedPointer(at, false);
            return Frame();
        }
        if (kind < 85) {  // a drag, from something shown when there is one
            const auto targets = Pressable();
            const Vec2 from = !targets.empty() && kind < 78
                                  ? ScreenOf(*targets[std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(rng)])
                                  : RandomPoint();
            return Drag(from, RandomPoint(), std::uniform_int_distribution<int>(1, 8)(rng));
        }
        if (kind < 90) return BackKey();
        if (kind < 94) {  // home, which a game's screen offers
            if (GameManager* gm = GameManager::Instance(); gm && gm->GameType() != GameType::NONE) gm->ClickHomeButton();
            return Frame();
        }
        Run(std::uniform_real_distribution<float>(0.1f, 1.5f)(rng));  // the sequences play out
    }

    // The game's rules; an empty string while they hold.
    std::string Violation() const {
        const GameManager* gm = GameManager::Instance();
        if (!gm) return "the game manager is gone";
        const int game = static_cast<int>(gm->GameType()), package = static_cast<int>(gm->PackageType());
        if (game < 0 || game > static_cast<int>(GameType::NONE)) return "game type " + std::to_string(game);
        if (!((package >= 0 && package <= 4) || gm->PackageType() == PackageType::NONE)) return "package type " + std::to_string(package);
        if (gm->GameType() != GameType::NONE && gm->PackageType() == PackageType::NONE) return "a game open without a package";
        std::string v;
        scene.Visit([&](GameObject& o) {
            if (!v.empty()) return;
            if (const auto* painters = o.GetComponent<SamplePainterManager>()) {
                const PainterElement* s = painters->Selected();
                const auto& all = painters->m_ArrPainter;
                if (s && (all.empty() || s < all.data() || s >= all.data() + all.size())) v = o.Path() + ": a selected painter not its own";
            }
            if (const auto* piece = o.GetComponent<ChangeObject>(); piece && piece->Correct() && piece->WantsPointer())
                v = o.Path() + ": a placed piece still takes the pointer";
        });
        return v;
    }

    std::size_t ObjectCount() const {
        std::size_t n = 0;
        scene.Visit([&](GameObject&) { ++n; });
        return n;
    }

    std::mt19937 rng{20261224};
};

TEST_F(Monkey, HundredThousandRandomEventsBreakNoRuleAndLeakNothing) {
    constexpr int kEvents = 100'000;
    Run(1);
    const std::size_t startObjects = ObjectCount();
    std::size_t mostObjects = startObjects;
    std::set<std::pair<int, int>> seen;  // (package, game) pairs the monkey reached
    long settledMegabytes = 0;
    for (int i = 0; i < kEvents; ++i) {
        Event();
        const std::string v = Violation();
        ASSERT_TRUE(v.empty()) << "event " << i << ": " << v;
        const GameManager* gm = GameManager::Instance();
        seen.insert({static_cast<int>(gm->PackageType()), static_cast<int>(gm->GameType())});
        if (i % 1000 == 0) {
            // What the fixture records of the trace and the log grows with play; the game must not.
            events.clear();
            logLines.clear();
            mostObjects = std::max(mostObjects, ObjectCount());
            ASSERT_LT(mostObjects, startObjects * 2 + 200) << "event " << i << ": objects pile up";
        }
        if (i == kEvents / 5) settledMegabytes = hardening::PeakMegabytes();
    }
    EXPECT_LT(hardening::PeakMegabytes() - settledMegabytes, 32) << "memory grows as the monkey plays";
    // Every game was open at some point, and the screens before them too.
    std::set<int> games;
    for (const auto& [package, game] : seen) games.insert(game);
    for (const GameType g : {GameType::JIGSAW_PUZZLE, GameType::HIDDEN_CATCH, GameType::MATCH_SHAPE, GameType::NONE})
        EXPECT_TRUE(games.contains(static_cast<int>(g))) << "never reached game " << static_cast<int>(g);
    std::string lines;
    for (const std::string& e : errors) lines += e + "\n";
    EXPECT_TRUE(errors.empty()) << errors.size() << " error lines:\n" << lines;
}

}  // namespace
