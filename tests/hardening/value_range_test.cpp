// Scene values outside what their field means (a colour channel of 3, an enumeration value that
// names nothing, a negative size, duration, time scale, threshold or share, a position a
// billion units off) and art whose header cannot be (a truncated SVG, an empty view, a sprite
// pivot far outside it): each is one line naming the file and the field, and the object is
// refused, never drawn or played oddly in silence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/register_all.h"
#include "guard.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/raster.h"
#include "platform/graphics/resources.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"
#include "support/engine_scene.h"
#include "support/render_fixture.h"
#include "log_lines.h"

namespace {

// Shared setup for both tests: the scene test goes through Load, which turns a fragment of JSON
// into a scene file and hands back what the loader complained of, while the art test writes its
// own files and calls the raster, atlas and skeleton loaders directly.
class ValueRange : public ::testing::Test {
protected:
    // Scenes name their components by string ("Image", "Label"), so the types are registered
    // before a test loads one. This runs again for each test, so registering twice in one process
    // has to be harmless.
    void SetUp() override { RegisterAllComponents(); }
    // The errors of a scene of one object "P" with `node`'s keys.
    std::vector<std::string> Load(const std::string& node) {
        // `node` is pasted in raw after the name, so it must be one or more whole key and value
        // pairs, without outer braces or a trailing comma: "scale": 1e6 becomes {"name": "P",
        // "scale": 1e6}.
        dir.Write("scene.json", R"({"objects": [{"name": "P", )" + node + "}]}");
        Scene scene;
        // The scene is local and dies on return, so no object carries over from one case to the
        // next; the messages alone outlive it.
        return LoadScene(scene, dir.path(), "scene.json").errors;
    }
    // Read by the atlas checks, which look for a refused sprite's message in the log and not in an
    // error string.
    LogCapture log;
    TempDir dir;
};

// Each case spoils one value and expects its message to give the field and the number, with the
// object and component in front where the case spells them out.
TEST_F(ValueRange, AValueOutsideItsFieldsMeaningIsOneErrorNamingIt) {
    // The numbers in `error` are in the loader's printed form, not as typed in the JSON: 1e38 is
    // expected as 1e+38 and 1e9 as 1e+09. A change in how the loader formats numbers breaks these
    // cases.
    const struct Case {
        const char* what;
        const char* node;
        const char* error;
    } cases[] = {
        {"a colour channel above 1", R"("components": [{"type": "Image", "color": [3, 0, 0, 1]}])",
         "P: Image.color: 3 is outside 0 to 1"},
        {"a colour channel below 0", R"("components": [{"type": "Label", "color": [1, -0.5, 0]}])",
         "P: Label.color: -0.5 is outside 0 to 1"},
        {"an alignment that names nothing", R"("components": [{"type": "Label", "align": 7}])", "P: Label.align: 7 names no value"},
        {"a sound type that names nothing", R"("components": [{"type": "AudioObject", "audioList": [{"ID": "a", "AudioClipType": -1}]}])",
         "AudioClipType: -1 names no value"},
        {"a catalogue volume of two", R"("components": [{"type": "AudioObject", "audioList": [{"ID": "a", "Volume": 2}]}])",
         "Volume: 2 is outside 0 to 1"},
        {"a negative font size", R"("components": [{"type": "Label", "fontSize": -40}])", "P: Label.fontSize: -40 is outside"},
        {"a negative time scale", R"("components": [{"type": "SkeletonAnimation", "timeScale": -2}])",
         "P: SkeletonAnimation.timeScale: -2 is outside"},
        {"a negative drag threshold", R"("components": [{"type": "ScrollList", "dragThreshold": -1}])",
         "P: ScrollList.dragThreshold: -1 is outside"},
        {"a negative duration", R"("components": [{"type": "CustomFX", "time": -3}])", "P: CustomFX.time: -3 is outside"},
        {"a duration of ages", R"("components": [{"type": "CustomFX", "time": 1e38}])", "P: CustomFX.time: 1e+38 is outside"},
        {"a volume of three", R"("components": [{"type": "AudioSource", "volume": 3}])", "P: AudioSource.volume: 3 is outside 0 to 1"},
        {"a negative clear share", R"("components": [{"type": "SamplePainterManager", "_DrawManager": null, "TestBlink": null,
            "m_ArrPainter": [{"m_Painter": null, "m_ClearImage": null, "m_ClearPer": -0.5}]}])",
         "m_ClearPer: -0.5 is outside 0 to 1"},
        {"a collider of negative size", R"("components": [{"type": "BoxCollider2D", "size": [-10, 5]}])",
         "P: BoxCollider2D.size: -10 is outside"},
        {"a rectangle of negative size", R"("rect": {"size": [-100, 50]})", "P: rect: -100 is outside"},
        {"a pivot far outside its rectangle", R"("rect": {"size": [100, 50], "pivot": [40, 0.5]})", "P: rect: 40 is outside"},
        {"a position a billion units off", R"("position": [1e9, 0, 0])", "P: position: 1e+09 is outside"},
        {"a scale of a million", R"("scale": 1e6)", "P: scale: 1e+06 is outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto errors = Load(c.node);
        EXPECT_TRUE(Mentions(errors, "scene.json: ")) << Joined(errors);
        EXPECT_TRUE(Mentions(errors, c.error)) << Joined(errors);
    }
    // What means what it says still loads.
    const auto fine = Load(R"("position": [-3000, 4800, 0], "scale": 0, "rect": {"size": [0, 50], "pivot": [1, 0]},
        "components": [{"type": "Label", "color": [1, 0, 0.5, 0], "align": 2, "fontSize": 84},
                       {"type": "SkeletonAnimation", "timeScale": 0}, {"type": "CustomFX", "time": 0}])");
    // Several of these values sit exactly on a limit: colour channels of 0 and 1, a pivot of [1,
    // 0], and a width, scale, time scale and time of 0. Limits are therefore inclusive, and zero
    // is a legal value for these fields.
    EXPECT_TRUE(fine.empty()) << Joined(fine);
}

// Three loaders are tried in turn: pictures and skeletons report through the error string, sprites
// of an atlas through the log.
TEST_F(ValueRange, ArtWhoseHeaderCannotBeIsOneErrorNamingTheFileAndField) {
    // `open` ends inside the svg tag and `body` starts with the bracket that closes it, so a case
    // puts its attributes between the two. The cut-short case leaves `body` out and stops within
    // the fill colour; its width and height are good, so the missing end is what gets reported.
    const std::string open = "<svg xmlns=\"http://www.w3.org/2000/svg\" ";
    const std::string body = "><rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>";
    const struct Case {
        const char* what;
        std::string svg;
        const char* error;
    } cases[] = {
        {"an empty view", open + "viewBox=\"0 0 0 0\"" + body, "viewBox: expected four numbers, the width and height above 0"},
        {"a view of negative width", open + "viewBox=\"0 0 -10 10\"" + body, "viewBox: expected four numbers"},
        {"a view that is no numbers", open + "viewBox=\"a b c d\"" + body, "viewBox: expected four numbers"},
        {"a negative width", open + "width=\"-10\" height=\"10\"" + body, "width: expected a length above 0"},
        {"cut short", open + "width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\" fill=\"#ff0", "cut short: no </svg>"},
        {"no svg at all", "<?xml version=\"1.0\"?><html></html>", "neither a PNG nor an SVG picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("odd.svg", c.svg);
        // Fresh for each case, so a message from the case before cannot satisfy the checks below.
        std::string error;
        EXPECT_FALSE(Raster::Load(dir.path() / "odd.svg", 20, 20, error));
        EXPECT_NE(error.find("odd.svg: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }

    // A sprite whose pivot lies far outside it, or whose size is no size, is refused by its atlas.
    render_fixture::AssetsScope assets;
    // All three entries share one picture and differ in the index alone: "far" has a pivot x of
    // 30, "flat" a width of 0, and "edge" a pivot on the very limits, which is allowed.
    assets.dir.Write("atlas/Odd/index.json", R"({"sprites": [{"name": "far", "file": "a.svg", "pivot": [30, 0.5]},
        {"name": "flat", "file": "a.svg", "size": [0, 10]}, {"name": "edge", "file": "a.svg", "pivot": [1, 0]}]})");
    // A sound 10 by 10 picture, so a refusal can come from the index entry and not from the art.
    assets.dir.Write("atlas/Odd/a.svg", render_fixture::SolidSvg(10, 10, "#ff0000"));
    std::string error;
    const Atlas atlas = Resources::LoadAtlas("Odd", error);
    EXPECT_FALSE(atlas.Find("far"));
    EXPECT_TRUE(log.HasError("atlas \"Odd\": sprite \"far\": pivot: 30 is outside 0 to 1")) << Joined(log.errors);
    EXPECT_FALSE(atlas.Find("flat"));
    EXPECT_TRUE(log.HasError("sprite \"flat\": size: expected [w, h] above 0")) << Joined(log.errors);
    // One bad entry costs its own sprite, not the atlas: the good neighbour is still found.
    EXPECT_TRUE(atlas.Find("edge"));

    // An animation that lasts for ever (or less than nothing) is refused with its skeleton.
    render_fixture::WritePartsAtlas(assets.dir);
    // The third case has a good duration of 1 and a key at 1e30 seconds, so key times are held to
    // the same 0 to 3600 range as durations.
    const struct {
        const char* what;
        const char* animation;
        const char* error;
    } skeletons[] = {
        {"a duration of ages", R"({"duration": 1e38})", "animation \"a\": duration: expected a number from 0 to 3600 seconds"},
        {"a negative duration", R"({"duration": -1})", "animation \"a\": duration: expected a number from 0 to 3600 seconds"},
        {"a key at the end of time", R"({"duration": 1, "bones": {"root": [{"t": 1e30, "y": 1}]}})", "t from 0 to 3600 seconds"},
    };
    int n = 0;
    for (const auto& k : skeletons) {
        SCOPED_TRACE(k.what);
        // A new name for each case (Long0, Long1, Long2) matters because `error` is shared and not
        // cleared here: text left by an earlier load would name another file and fail the path
        // check.
        const std::string name = "Long" + std::to_string(n++);
        assets.dir.Write("skeletons/" + name + ".json",
                         std::string(R"({"bones": [{"name": "root"}], "animations": {"a": )") + k.animation + "}}");
        // The returned reference is dropped; the case is judged by the message alone.
        SkeletonDataRef::FromSceneName(name, error);
        EXPECT_NE(error.find("skeletons/" + name + ".json"), std::string::npos) << error;
        EXPECT_NE(error.find(k.error), std::string::npos) << error;
    }
}

}  // namespace
