/*
 * Loads images, texts and atlases by path from a throwaway assets folder and checks sizes, pivots,
 * cached handles and error messages. Tests on the fixture start from the same small folder,
 * written before each one, and go through the static Resources calls, which look below the current
 * assets root. Failed loads give empty handles; what they report is read from the captured log or
 * from an error string. Because loaded things are kept between calls, handles are compared for
 * identity as well as by value.
 */
#include "platform/graphics/resources.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/sprite.h"
#include "platform/graphics/texture.h"
#include "support/render_fixture.h"

namespace {
using render_fixture::AssetsScope;
using render_fixture::SolidSvg;

// A small assets folder: atlas "UI" with two sprites, a background and two texts.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto& d = assets.dir;
        // Two entries are broken on purpose. "ghost" names a file that is not written, while
        // "escape" climbs out of atlas/UI to BG/Intro.svg, which does exist, so that refusal
        // cannot be put down to a missing file.
        d.Write("atlas/UI/index.json", R"({"sprites": [
            {"name": "back", "file": "back.svg", "size": [150, 120], "pivot": [0.25, 0]},
            {"name": "dot", "file": "dot.svg"},
            {"name": "ghost", "file": "missing.svg", "size": [10, 10]},
            {"name": "escape", "file": "../../BG/Intro.svg", "size": [10, 10]}]})");
        d.Write("atlas/UI/back.svg", SolidSvg(150, 120, "#ff0000"));
        d.Write("atlas/UI/dot.svg", SolidSvg(32, 16, "#00ff00"));
        d.Write("BG/Intro.svg", SolidSvg(1920, 1080, "#0000ff"));
        // With no width or height attribute, the size has to come from the viewBox.
        d.Write("BG/ViewBoxOnly.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 640 360"><rect width="640" height="360"/></svg>)");
        d.Write("Texts/kor.json", R"({"items": []})");
        d.Write("Texts/notes.txt", "plain");
    }
    // Members are built in this order and destroyed in reverse, so the log is already capturing
    // when the assets scope starts and still is when it ends.
    LogCapture log;
    AssetsScope assets;
};

// Two dots are refused only as a whole path part: "name..with.dots" passes, while "BG/.." fails
// although it would lead no further than the assets folder itself. Backslashes and colons are
// refused on every platform.
TEST(ResourcePaths, StayInsideTheAssetsFolder) {
    const struct {
        const char* path;
        bool safe;
    } cases[] = {
        {"BG/Intro", true},    {"Texts/kor", true},      {"a/b/c", true},        {"name..with.dots", true},
        {"", false},           {"..", false},            {"../x", false},        {"BG/../../etc/passwd", false},
        {"BG/..", false},      {"/etc/passwd", false},   {"BG\\Intro", false},   {"C:/Windows", false},
        {"http://x/y", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Resources::SafeResourcePath(c.path), c.safe) << '"' << c.path << '"';
}

TEST_F(ResourcesTest, LoadsImagesWithTheirDeclaredSizeAndACentredPivot) {
    const Sprite intro = Resources::LoadImage("BG/Intro");
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro.Size(), (Vec2{1920, 1080}));
    EXPECT_EQ(intro.Pivot(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(intro.get()->file, assets.dir.path() / "BG" / "Intro.svg");
    EXPECT_TRUE(Resources::LoadImage("BG/Intro") == intro) << "loaded once";
    EXPECT_EQ(Resources::LoadImage("BG/ViewBoxOnly").Size(), (Vec2{640, 360}));

    // "Shot" exists only as a PNG, so the lookup without an extension must try more than SVG.
    // Unequal sides would show up a swapped width and height.
    Texture2D png(7, 3, TextureFormat::RGB24);
    ASSERT_TRUE(png.SavePNG(assets.dir.path() / "BG" / "Shot.png"));
    EXPECT_EQ(Resources::LoadImage("BG/Shot").Size(), (Vec2{7, 3}));

    // A missing image and a refused path both give an empty sprite; "unsafe" in the log belongs to
    // the refused one.
    EXPECT_FALSE(Resources::LoadImage("BG/Nothing"));
    EXPECT_FALSE(Resources::LoadImage("../BG/Intro"));
    EXPECT_TRUE(log.HasError("unsafe"));
}

// The result is optional: value_or turns a failed load into an empty string, so the comparison
// fails instead of reading a missing value.
TEST_F(ResourcesTest, LoadsTextsByPathWithoutExtension) {
    EXPECT_EQ(Resources::LoadText("Texts/kor").value_or(""), R"({"items": []})");
    EXPECT_EQ(Resources::LoadText("Texts/notes").value_or(""), "plain");
    EXPECT_FALSE(Resources::LoadText("Texts/eng"));
    EXPECT_FALSE(Resources::LoadText("/etc/hostname"));
}

TEST_F(ResourcesTest, ReadsAnAtlasIndexOnceAndSkipsBrokenEntries) {
    const Atlas ui = Resources::LoadAtlas("UI");
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui.Name(), "UI");
    const Sprite back = ui.GetSprite("back");
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Name(), "back");
    EXPECT_EQ(back.get()->atlas, "UI");
    EXPECT_EQ(back.Size(), (Vec2{150, 120}));
    EXPECT_EQ(back.Pivot(), (Vec2{0.25f, 0}));
    EXPECT_EQ(ui.GetSprite("dot").Size(), (Vec2{32, 16})) << "no size given: the file's own";
    EXPECT_FALSE(ui.Has("ghost")) << "its file is missing";
    EXPECT_FALSE(ui.Has("escape")) << "its file lies outside the atlas folder";
    EXPECT_TRUE(log.HasError("ghost"));
    EXPECT_TRUE(log.HasError("escape"));
    EXPECT_EQ(Resources::LoadAtlas("UI").get(), ui.get()) << "cached";

    // Loading the index has already logged "ghost" and "escape"; without clearing them the count
    // of one below would not hold.
    log.errors.clear();
    EXPECT_FALSE(ui.GetSprite("nope"));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "no sprite \"nope\" in atlas \"UI\"");
}

// The three names fail differently: no index at all, JSON cut short, and valid JSON without a
// "sprites" list. Each still gives an atlas that knows its name.
TEST_F(ResourcesTest, AMissingOrBadIndexGivesAnEmptyAtlasAndOneLogLine) {
    assets.dir.Write("atlas/Bad/index.json", "{\"sprites\": [ {");
    assets.dir.Write("atlas/Odd/index.json", "{\"pictures\": []}");
    for (const char* name : {"Missing", "Bad", "Odd"}) {
        SCOPED_TRACE(name);
        log.errors.clear();
        const Atlas a = Resources::LoadAtlas(name);
        EXPECT_EQ(a.Name(), name);
        EXPECT_FALSE(a.Has("anything"));
        EXPECT_EQ(log.errors.size(), 1u);
        Resources::LoadAtlas(name);
        EXPECT_EQ(log.errors.size(), 1u) << "logged once";
        // The failure is remembered, so a repeated load logs nothing more, yet the overload with
        // an error string must still fill it for its caller.
        std::string error;
        Resources::LoadAtlas(name, error);
        EXPECT_NE(error.find(name), std::string::npos) << "the scene loader is told too: " << error;
    }
}

// The part before the slash picks the message: "UI" is an atlas, so a missing sprite is blamed on
// it, while "BG" and "Elsewhere" are not and fall back to images. An empty name means no sprite
// and is not an error.
TEST_F(ResourcesTest, SceneNamesFindAtlasSpritesOrImages) {
    const struct {
        const char* name;
        bool found;
        const char* error;
    } cases[] = {
        {"UI/back", true, ""},
        {"BG/Intro", true, ""},
        {"", false, ""},
        {"UI/nope", false, "no sprite \"nope\" in atlas \"UI\""},
        {"BG/Nope", false, "no image \"BG/Nope\""},
        {"Elsewhere/x", false, "no image \"Elsewhere/x\""},
        {"../UI/back", false, "unsafe sprite name \"../UI/back\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from old text shows that a successful or empty lookup clears the string.
        std::string error = "stale";
        const Sprite s = Sprite::FromSceneName(c.name, error);
        EXPECT_EQ(static_cast<bool>(s), c.found);
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_TRUE(Sprite::FromSceneName("UI/back", error) == Resources::LoadAtlas("UI").GetSprite("back"));
    EXPECT_TRUE(Atlas::FromSceneName("UI", error));
    EXPECT_TRUE(error.empty());
    Atlas::FromSceneName("Nope", error);
    EXPECT_EQ(error, "no atlas \"Nope\"");
    EXPECT_FALSE(Atlas().GetSprite("x"));
    EXPECT_TRUE(log.HasError("\"x\""));
}

TEST_F(ResourcesTest, ANewRootForgetsWhatTheOldOneHeld) {
    const Sprite first = Resources::LoadAtlas("UI").GetSprite("back");
    // From here the new folder is the root, although the fixture's own scope is still alive. Both
    // hold "UI/back", so a size of 150 by 120 below would mean a stale cache.
    AssetsScope other;
    other.dir.Write("atlas/UI/index.json", R"({"sprites": [{"name": "back", "file": "b.svg", "size": [10, 20]}]})");
    other.dir.Write("atlas/UI/b.svg", SolidSvg(10, 20, "#000000"));
    const Sprite second = Resources::LoadAtlas("UI").GetSprite("back");
    EXPECT_EQ(second.Size(), (Vec2{10, 20}));
    EXPECT_FALSE(second == first);
}

// SVG counts y downwards and the texture counts rows upwards. The red half covers SVG rows 0 and
// 1, which become texture rows 3 and 2, so row 3 is red and row 0 blue.
TEST_F(ResourcesTest, SpritesGiveTheirPixelsAsATextureWithTheLowerLeftFirst) {
    assets.dir.Write("BG/TopRed.svg",
                     R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4" viewBox="0 0 8 4">)"
                     R"(<rect x="0" y="0" width="8" height="2" fill="#ff0000"/><rect x="0" y="2" width="8" height="2" fill="#0000ff"/></svg>)");
    const std::shared_ptr<Texture2D> t = Resources::LoadImage("BG/TopRed").ToTexture();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Width(), 8);
    EXPECT_EQ(t->Height(), 4);
    EXPECT_EQ(t->Format(), TextureFormat::RGBAHalf);
    EXPECT_EQ(t->GetPixel(3, 3), (Color{1, 0, 0, 1})) << "the SVG's top is the texture's high rows";
    EXPECT_EQ(t->GetPixel(3, 0), (Color{0, 0, 1, 1}));

    // A sprite made from a texture hands back that same shared texture, not a copy.
    auto own = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBAHalf);
    const Sprite fromTexture = Sprite::FromTexture(own, {0, 0});
    EXPECT_EQ(fromTexture.ToTexture(), own);
    EXPECT_EQ(fromTexture.Size(), (Vec2{2, 2}));
    EXPECT_EQ(fromTexture.Pivot(), (Vec2{0, 0}));
    EXPECT_FALSE(Sprite().ToTexture());
    EXPECT_FALSE(Sprite::FromTexture(nullptr));
}

}  // namespace
