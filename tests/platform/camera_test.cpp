/*
 * Checks how the main camera fits a fixed world view into screens of different shapes and converts
 * points both ways. Each test sets a screen size on the one shared camera, then compares projected
 * points, depths or the stored size. The fixture puts the size back afterwards so that no test
 * depends on the one before it.
 */
#include "platform/scene/camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/log.h"

namespace {
// The camera is a singleton; every test leaves it at the reference size.
class CameraTest : public ::testing::Test {
protected:
    void TearDown() override { Camera::Main().SetScreenSize(1920, 1080); }
};

struct ScreenCase {
    int w, h;
    float pixelsPerUnit;
    Vec2 lowerLeftOfView;  // where world (-9.6, -5.4) lands: the letterbox or pillarbox margin
};

// The scale is the smaller of width / 19.2 and height / 10.8, so the whole reference view stays
// visible. At 1024 x 768 that is 53.33 pixels per unit: the view is 576 pixels high, which leaves
// (768 - 576) / 2 = 96 below it.
TEST_F(CameraTest, FitsTheReferenceViewAndRoundTrips) {
    const ScreenCase cases[] = {
        {1920, 1080, 100, {0, 0}},
        {1280, 720, 1280.0f / 19.2f, {0, 0}},
        {1024, 768, 1024.0f / 19.2f, {0, 96}},  // 4:3: bands above and below
        {2560, 1080, 100, {320, 0}},            // wide: bands left and right
    };
    const Vec3 worldPoints[] = {{0, 0, 0}, {-9.6f, -5.4f, 0}, {9.6f, 5.4f, 0}, {-8, 4, 0}, {3.25f, -1.5f, 0}};
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Camera& cam = Camera::Main();
        cam.SetScreenSize(c.w, c.h);
        EXPECT_NEAR(cam.PixelsPerUnit(), c.pixelsPerUnit, 1e-3f);

        const Vec2 centre = cam.WorldToScreen({0, 0, 0});
        EXPECT_NEAR(centre.x, c.w / 2.0f, 1e-3f);
        EXPECT_NEAR(centre.y, c.h / 2.0f, 1e-3f);
        const Vec2 ll = cam.WorldToScreen({-9.6f, -5.4f, 0});
        EXPECT_NEAR(ll.x, c.lowerLeftOfView.x, 1e-2f);
        EXPECT_NEAR(ll.y, c.lowerLeftOfView.y, 1e-2f);
        // y grows upwards on the screen as in the world
        EXPECT_GT(cam.WorldToScreen({0, 1, 0}).y, centre.y);

        for (const Vec3 p : worldPoints) {
            const Vec3 back = cam.ScreenToWorld(cam.WorldToScreen(p));
            EXPECT_NEAR(back.x, p.x, 1e-4f);
            EXPECT_NEAR(back.y, p.y, 1e-4f);
            EXPECT_EQ(back.z, 0.0f);
        }
        // The screen corners can lie in the bands outside the reference view, so the conversion
        // must not clamp to that view.
        for (const Vec2 s : {Vec2{0, 0}, Vec2{static_cast<float>(c.w), static_cast<float>(c.h)}, Vec2{17.5f, 600.25f}}) {
            const Vec2 back = cam.WorldToScreen(cam.ScreenToWorld(s));
            EXPECT_NEAR(back.x, s.x, 1e-3f);
            EXPECT_NEAR(back.y, s.y, 1e-3f);
        }
    }
}

TEST_F(CameraTest, DepthIsMeasuredFromTheCameraAndComesBack) {
    Camera& cam = Camera::Main();
    cam.SetScreenSize(1280, 720);
    const Vec3 world{2.5f, -1.25f, 3};
    const Vec3 screen = cam.WorldToScreenPoint(world);
    // Screen z is the distance from the camera's plane at kZ, not the world z; ScreenToWorldPoint
    // needs that depth to restore z.
    EXPECT_NEAR(screen.z, 3 - Camera::kZ, 1e-5f);
    const Vec3 back = cam.ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, world.x, 1e-4f);
    EXPECT_NEAR(back.y, world.y, 1e-4f);
    EXPECT_NEAR(back.z, world.z, 1e-5f);
}

TEST_F(CameraTest, RefusesAnEmptyScreen) {
    std::vector<std::string> errors;
    // The sink refers to the local errors list, so the old one must be back before this function
    // returns. The checks come after the restore.
    const auto old = Log::SetSink([&](bool isError, std::string_view text) {
        if (isError) errors.emplace_back(text);
    });
    Log::SetEcho(false);
    Camera& cam = Camera::Main();
    cam.SetScreenSize(800, 600);
    cam.SetScreenSize(0, 600);
    cam.SetScreenSize(800, -1);
    Log::SetEcho(true);
    Log::SetSink(old);
    // Both bad sizes are reported and change nothing: 800 x 600, the last good size, stays in
    // force.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(cam.ScreenWidth(), 800);
    EXPECT_EQ(cam.ScreenHeight(), 600);
    EXPECT_GT(cam.PixelsPerUnit(), 0.0f);
}
}  // namespace
