// The celebration over the coloured picture: nothing it draws lies on the finished picture, for
// the picture of every package, and its effects stay inside the picture's 16:9 screen.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "fill/fill_fixture.h"
#include "games/fill/fill_manager.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/device/device.h"
#include "platform/graphics/sprite_renderer.h"
#include "support/drawn_box.h"

namespace fill_test {
namespace {

// No state of its own: the class just gives these tests a suite name on top of the shared fill
// game fixture.
class CelebrationClearance : public FillGame {};

TEST_F(CelebrationClearance, TheFinishedPictureStaysInSight) {
    // Offline, the celebration ends by itself. The sampling loop below has no time limit of its
    // own, so it relies on that ending.
    Device::SetNetworkReachable(false);
    const PackageType packages[] = {PackageType::tuvak, PackageType::orvel, PackageType::quindo, PackageType::sabrel,
                                    PackageType::fennik};
    for (const PackageType p : packages) {
        SCOPED_TRACE(ValueName(p));
        OpenFill(p);
        // Two of the four part sprites carry colour data, so the two presses below finish the
        // picture.
        UseStage(p, 0, Stage(4, {Part(kRed, {kRed, kGreen, kBlue, kYellow}), Part(kBlue, {kRed, kGreen, kBlue, kYellow})}));
        OpenPicture(0);
        FinishOpening();
        Press(PenWith(kRed));
        Press(PenWith(kBlue));
        SkeletonAnimation& result = *gm->ResultAni;
        // The closing runs for a few seconds before the celebration shows. The wait gives up after
        // 8 game seconds, and the assertion after it turns a timeout into a clear failure.
        RunUntil([&] { return result.gameObject().ActiveSelf(); }, 8);
        ASSERT_TRUE(result.gameObject().ActiveSelf()) << "the celebration began";
        const SpriteRenderer& picture = *fm->ColorImage;
        ASSERT_TRUE(picture.gameObject().ActiveInHierarchy()) << "the finished picture is shown";
        int samples = 0;
        while (result.gameObject().ActiveSelf()) {
            ++samples;
            SCOPED_TRACE(result.CurrentTime());
            // Measured afresh for every sample, so the box follows the picture if it moves or
            // changes scale.
            const support::Box work = support::SpriteBox(picture.sprite, picture.gameObject().WorldMatrix());
            // A shrunken picture would leave more free room around it and let the overlap check
            // pass too easily.
            ASSERT_GT(work.x1 - work.x0, 7.0f) << "the picture at its full 800 x 640";
            for (const support::DrawnPart& part : support::DrawnParts(result, false)) {
                EXPECT_FALSE(part.box.Overlaps(work)) << part.sprite << " covers the picture";
            }
            // The effects, wherever the celebration spawned them, stay within the 16:9 picture:
            // on a screen of another shape nothing shows in the bars.
            for (const auto& fx : gm->FXParent->Children()) {
                const auto* sk = fx->GetComponent<SkeletonAnimation>();
                // Children without a skeleton, or hidden ones, have no drawn parts to measure.
                if (!sk || !fx->ActiveInHierarchy()) continue;
                for (const support::DrawnPart& part : support::DrawnParts(*sk, false)) {
                    // 9.6 and 5.4 are half of 19.2 by 10.8, a 16:9 area centred on the origin.
                    EXPECT_TRUE(part.box.y1 <= 5.4f && part.box.x0 >= -9.6f && part.box.x1 <= 9.6f)
                        << "an effect's " << part.sprite << " reaches out of the picture to " << part.box.x0 << ".."
                        << part.box.x1 << ", " << part.box.y1;
                }
            }
            // One bad sample is enough: without this return the same fault would be reported again
            // every 0.1 seconds and for each later package.
            if (HasFailure()) return;
            Run(0.1f);
        }
        // Samples are 0.1 seconds apart, so more than 30 means about three seconds of celebration.
        // One that closed at once would skip the checks above and still pass.
        EXPECT_GT(samples, 30);
        Run(1.0f);
        // Home takes the game down, so the next package opens from the lobby and not on top of
        // this one.
        gm->ClickHomeButton();
        Run(1.0f);
    }
    // The message after << is evaluated on failure alone, so front() is not called on an empty
    // list.
    EXPECT_TRUE(FillErrors().empty()) << FillErrors().front();
}

}  // namespace
}  // namespace fill_test
