// The celebration over the finished house: its rainbows, star, confetti and line-up of buses stay
// clear of the child's house and of the bus waiting beside it, the buses of the line-up stand
// apart, and nothing is drawn outside the picture, all through the animation and for every
// package's house.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "games/shape/change_manager.h"
#include "games/shape/change_object.h"
#include "platform/device/device.h"
#include "platform/input/ui_hit.h"
#include "shape/shape_fixture.h"
#include "support/drawn_box.h"

namespace shape_test {
namespace {

using support::Box;

Box RectBox(const GameObject& o) {
    Box b;
    for (const Vec3& c : WorldCorners(o)) b.Add(c);
    return b;
}

class CelebrationClearance : public ShapeGame {};

TEST_F(CelebrationClearance, TheHouseTheWaitingBusAndEachBusOfTheLineUpStayInSight) {
    Device::SetNetworkReachable(false);
    const PackageType packages[] = {PackageType::tuvak, PackageType::orvel, PackageType::quindo, PackageType::sabrel,
                                    PackageType::fennik};
    const std::set<std::string> lineUp = {"tuvak_body", "orvel_body", "quindo_body", "sabrel_body", "fennik_body"};
    for (const PackageType p : packages) {
        SCOPED_TRACE(ValueName(p));
        OpenGame(p);
        PlayCar();
        for (int pool = 0; PieceInPlay(); pool = (pool + 1) % 5) ColourPiece(pool);
        SkeletonAnimation& result = *gm->ResultAni;
        RunUntil([&] { return result.gameObject().ActiveSelf(); }, 12);
        ASSERT_TRUE(result.gameObject().ActiveSelf()) << "the celebration began";

        const SkeletonAnimation& waiting = *cm->CarWaitingSpine.at(static_cast<std::size_t>(p));
        int samples = 0;
        while (result.gameObject().ActiveSelf()) {
            ++samples;
            const double t = result.CurrentTime();
            SCOPED_TRACE(t);
            std::vector<std::pair<std::string, Box>> work;
            for (const auto& piece : cm->HouseObjectList()) work.push_back({"a house piece", RectBox(piece->gameObject())});
            ASSERT_FALSE(work.empty());
            const Box bus = support::Union(support::DrawnParts(waiting, true));
            ASSERT_FALSE(bus.Empty()) << "the player's bus waits beside its house";
            work.push_back({"the player's bus", bus});

            std::vector<Box> bodies;
            for (const support::DrawnPart& part : support::DrawnParts(result, false)) {
                // Within the 16:9 picture: on a screen of another shape nothing shows in the bars.
                EXPECT_TRUE(part.box.x0 >= -9.6f && part.box.x1 <= 9.6f && part.box.y0 >= -5.4f && part.box.y1 <= 5.4f)
                    << part.sprite << " reaches out of the picture to " << part.box.x0 << ", " << part.box.y0 << " .. "
                    << part.box.x1 << ", " << part.box.y1;
                for (const auto& [what, box] : work) {
                    EXPECT_FALSE(part.box.Overlaps(box)) << part.sprite << " covers " << what;
                }
                if (lineUp.contains(part.sprite)) bodies.push_back(part.box);
            }
            // Until the buses fade out at the end, each is drawn and none stands on another.
            if (t < 3.3) {
                EXPECT_EQ(bodies.size(), 5u);
            }
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                for (std::size_t j = i + 1; j < bodies.size(); ++j) EXPECT_FALSE(bodies[i].Overlaps(bodies[j])) << i << " and " << j;
            }
            if (HasFailure()) return;
            Run(0.1f);
        }
        EXPECT_GT(samples, 30) << "the whole animation was looked at";
        Run(1.0f);
    }
    EXPECT_TRUE(GameErrors().empty()) << GameErrors().front();
}

}  // namespace
}  // namespace shape_test
