// The fill game as a child meets it: the real program, headless, into tuvak's flower, pens
// tapped one after the other, wrong ones too, through the celebration to the pictures again;
// the screenshots are read back and checked for what the child sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/vec.h"
#include "platform/graphics/sprite.h"
#include "platform/graphics/texture.h"
#include "support/game_binary.h"

namespace {

using nlohmann::json;

constexpr int kSlowTaps = 6;   // each followed by a screenshot once the pen is back at its size
constexpr int kTaps = 24;      // four taps, one on each pen, always find a part's right colour

Color Hex(unsigned rgb) { return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, 1}; }

// Tuvak's flower, its coloured parts in order, each with a point inside it (screen pixels, from
// the top left of a 1920x1080 shot) and its right colour.
struct PartSpot {
    const char* what;
    int x, y;
    Color right;
};
const PartSpot kFlower[] = {
    {"the pot", 1020, 730, Hex(0xa86a3d)},   {"the stem", 1020, 550, Hex(0x4cc247)},   {"a leaf", 935, 565, Hex(0xb6e84a)},
    {"a petal", 1110, 335, Hex(0xff9f1c)},   {"the face", 1000, 425, Hex(0xffd21f)},
};
const Color kMarkerRed = Hex(0xff4b4b);
const Color kWhite{1, 1, 1, 1};

// The pens stand one above the other at the right; the wrong marker sits on the pen, a white
// cross on a red disc.
struct Spot {
    int x, y;
};
Spot MarkerCentre(int pen) { return {1790, 210 + 220 * pen}; }
Spot MarkerDisc(int pen) { return {1790, 180 + 220 * pen}; }
// The back and home buttons, on their coloured rims.
constexpr Spot kBackRim{165, 190}, kHomeRim{333, 190};

std::shared_ptr<Texture2D> ReadPng(const std::filesystem::path& file) {
    auto data = std::make_shared<SpriteData>();
    data->name = file.filename().string();
    data->size = {1920, 1080};
    data->file = file;
    return Sprite(data).ToTexture();
}

class Shot {
public:
    explicit Shot(const std::filesystem::path& file) : name_(file.filename().string()), tex_(ReadPng(file)) {
        EXPECT_TRUE(tex_ && tex_->Width() == 1920 && tex_->Height() == 1080) << name_;
    }
    bool ok() const { return tex_ && tex_->Width() == 1920 && tex_->Height() == 1080; }
    // Screen pixels from the top left; the texture counts rows from the bottom.
    Color At(Spot s) const { return tex_->GetPixel(s.x, 1079 - s.y); }
    bool Is(Spot s, Color want) const {
        const Color got = At(s);
        return std::abs(got.r - want.r) < 0.04f && std::abs(got.g - want.g) < 0.04f && std::abs(got.b - want.b) < 0.04f;
    }
    void Expect(Spot s, Color want, const std::string& what) const {
        const Color got = At(s);
        EXPECT_TRUE(Is(s, want)) << name_ << ": " << what << " is (" << got.r << ", " << got.g << ", " << got.b << ")";
    }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::shared_ptr<Texture2D> tex_;
};

// What the trace says stood on screen at each screenshot: how many parts had been coloured and
// which pens showed the wrong marker.
struct Moment {
    int coloured = 0;
    std::set<int> marked;
};

std::map<std::string, Moment> Moments(const std::vector<json>& trace) {
    std::map<std::string, Moment> out;
    Moment now;
    const std::string pens = "Canvas/FillManager/InGame/Pens/Pen_";
    for (const json& e : trace) {
        const std::string ev = e.value("ev", "");
        const std::string path = e.value("path", "");
        if (ev == "sound" && e.value("id", "") == "Correct") ++now.coloured;
        if ((ev == "show" || ev == "hide") && path.starts_with(pens) && path.ends_with("/Wrong")) {
            const int pen = std::stoi(path.substr(pens.size()));
            if (ev == "show") now.marked.insert(pen);
            else now.marked.erase(pen);
        }
        if (ev == "screenshot") out[e.value("file", "")] = now;
    }
    return out;
}

json Script() {
    json script = json::parse(R"([
      {"waitfor": {"ev": "show", "path": "Canvas/Intro"}, "timeout": 20},
      {"wait": 1.5},
      {"tap": {"button": "OnClickStart"}},
      {"wait": 1.0},
      {"tap": {"button": "OnClickPackage", "arg": 0}},
      {"waitfor": {"ev": "sound", "op": "bgm", "id": "SelectBGM"}, "timeout": 10},
      {"wait": 0.5},
      {"tap": {"button": "OnClickGameSelect", "arg": 1}},
      {"wait": 1.0},
      {"screenshot": "pictures.png"},
      {"tap": {"button": "OnClickSelectPicture", "arg": 1}},
      {"wait": 1.4},
      {"screenshot": "egg_open.png"},
      {"wait": 4.4},
      {"screenshot": "sample.png"},
      {"waitfor": {"ev": "show", "path": "Canvas/FillManager/InGame/Pens"}, "timeout": 10},
      {"wait": 0.25},
      {"screenshot": "blinking.png"}
    ])");
    // The pens in turn, the first few slowly with a look after each, then quickly.
    for (int tap = 0; tap < kTaps; ++tap) {
        script.push_back({{"tap", {{"object", "FillManager.Pens[" + std::to_string(tap % 4) + "]"}}}});
        if (tap < kSlowTaps) {
            script.push_back({{"wait", 0.45}});
            script.push_back({{"screenshot", "tap_" + std::to_string(tap) + ".png"}});
        } else {
            script.push_back({{"wait", 0.15}});
        }
    }
    for (const json& step : json::parse(R"([
      {"waitfor": {"ev": "sound", "id": "Result1"}, "timeout": 10},
      {"screenshot": "finished.png"},
      {"wait": 1.0},
      {"screenshot": "celebration.png"},
      {"waitfor": {"ev": "sound", "op": "bgm", "id": "SelectBGM"}, "timeout": 10},
      {"wait": 0.5},
      {"screenshot": "pictures_again.png"}
    ])"))
        script.push_back(step);
    return script;
}

TEST(FillScriptedRun, TuvakColoursTheFlowerAndComesBackToThePictures) {
    const auto dir = support::FreshDir("fill_run");
    const auto run = support::Script(Script(), dir, {"--network", "off", "--seed", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const json& e : support::Events(run.trace, "log")) EXPECT_NE(e["level"], "error") << e["text"];

    // Five parts coloured one by one, wrong pens along the way, then the closing and the
    // celebration.
    const auto correct = support::Times(run.trace, {{"ev", "sound"}, {"id", "Correct"}});
    ASSERT_EQ(correct.size(), 5u);
    EXPECT_FALSE(support::Times(run.trace, {{"ev", "sound"}, {"id", "Wrong"}}).empty());
    const auto result = support::Times(run.trace, {{"ev", "sound"}, {"id", "Fill_Result"}});
    ASSERT_EQ(result.size(), 1u);
    EXPECT_NEAR(result[0], correct.back() + 1.0, 0.02);
    const auto celebration = support::Times(run.trace, {{"ev", "sound"}, {"id", "Result1"}});
    ASSERT_EQ(celebration.size(), 1u);
    EXPECT_NEAR(celebration[0], correct.back() + 4.2, 0.02);
    const auto egg = support::Times(run.trace, {{"ev", "anim"}, {"path", "Canvas/FillManager/InGame/Stage/Egg"}, {"name", "tuvak_start"}});
    ASSERT_EQ(egg.size(), 1u);
    // The pictures again afterwards, with the selection music.
    const auto again = support::Times(run.trace, {{"ev", "show"}, {"path", "Canvas/FillManager/SelectPicture"}});
    ASSERT_FALSE(again.empty());
    EXPECT_GT(again.back(), celebration[0]);
    const auto ends = support::Events(run.trace, "end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["game"], 1);
    EXPECT_EQ(ends[0]["lock"], false);

    const auto moments = Moments(run.trace);
    const auto shot = [&](const std::string& name) { return Shot(dir / name); };

    // The first part blinks: red and blue full, green on its way down; the rest still white.
    {
        const Shot s = shot("blinking.png");
        ASSERT_TRUE(s.ok());
        const Color pot = s.At({kFlower[0].x, kFlower[0].y});
        EXPECT_GT(pot.r, 0.95f);
        EXPECT_GT(pot.b, 0.95f);
        EXPECT_LT(pot.g, 0.9f) << "the pot does not blink";
        for (int k = 1; k < 5; ++k) s.Expect({kFlower[k].x, kFlower[k].y}, kWhite, kFlower[k].what);
        s.Expect(kBackRim, Hex(0xff9f1c), "the back button");
        s.Expect(kHomeRim, Hex(0x2eaaff), "the home button");
    }

    // After each slow tap: the parts coloured so far in their right colours, the next one
    // blinking, the others white, and the marker on exactly the pens the trace says.
    int wrongSeen = 0;
    for (int tap = 0; tap < kSlowTaps; ++tap) {
        const std::string name = "tap_" + std::to_string(tap) + ".png";
        ASSERT_TRUE(moments.contains(name)) << name;
        const Moment& m = moments.at(name);
        const Shot s = shot(name);
        ASSERT_TRUE(s.ok());
        for (int k = 0; k < 5; ++k) {
            const Spot at{kFlower[k].x, kFlower[k].y};
            if (k < m.coloured) {
                s.Expect(at, kFlower[k].right, std::string(kFlower[k].what) + ", coloured");
            } else if (k == m.coloured) {
                const Color c = s.At(at);
                EXPECT_TRUE(c.r > 0.95f && c.b > 0.95f && !s.Is(at, kFlower[k].right)) << name << ": " << kFlower[k].what << " should blink";
            } else {
                s.Expect(at, kWhite, std::string(kFlower[k].what) + ", not yet coloured");
            }
        }
        for (int pen = 0; pen < 4; ++pen) {
            if (m.marked.contains(pen)) {
                ++wrongSeen;
                s.Expect(MarkerCentre(pen), kWhite, "the marker's cross on pen " + std::to_string(pen));
                s.Expect(MarkerDisc(pen), kMarkerRed, "the marker's disc on pen " + std::to_string(pen));
            } else {
                EXPECT_FALSE(s.Is(MarkerCentre(pen), kWhite)) << name << ": a marker on pen " << pen;
            }
        }
    }
    EXPECT_GT(wrongSeen, 0) << "no wrong choice was caught on a screenshot";

    // The finished picture over the parts, the back and home buttons gone.
    {
        const Shot s = shot("finished.png");
        ASSERT_TRUE(s.ok());
        for (const PartSpot& p : kFlower) s.Expect({p.x, p.y}, p.right, p.what);
        EXPECT_FALSE(s.Is(kBackRim, Hex(0xff9f1c))) << "the back button is still up";
        EXPECT_FALSE(s.Is(kHomeRim, Hex(0x2eaaff))) << "the home button is still up";
    }
    {
        const Shot s = shot("celebration.png");
        ASSERT_TRUE(s.ok());
        EXPECT_FALSE(s.Is(kBackRim, Hex(0xff9f1c))) << "the back button is up during the celebration";
        EXPECT_FALSE(s.Is(kHomeRim, Hex(0x2eaaff))) << "the home button is up during the celebration";
    }
    // The pictures again: the flower's thumbnail in its colours, the buttons back.
    {
        const Shot s = shot("pictures_again.png");
        ASSERT_TRUE(s.ok());
        s.Expect({960, 656}, Hex(0xa86a3d), "the thumbnail's pot");
        s.Expect({915, 468}, Hex(0xff9f1c), "the thumbnail's petal");
        s.Expect({1000, 560}, Hex(0xb6e84a), "the thumbnail's leaf");
        s.Expect(kBackRim, Hex(0xff9f1c), "the back button");
        s.Expect(kHomeRim, Hex(0x2eaaff), "the home button");
    }
    for (const char* name : {"pictures", "egg_open", "sample"})
        EXPECT_GT(std::filesystem::file_size(dir / (std::string(name) + ".png")), 10000u) << name;
}

}  // namespace
