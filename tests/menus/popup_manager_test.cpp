/*
 * Checks the question popup and the screenshot preview on a popup tree built in code. Opening the
 * question sets its text, character animation and OK action, and the button handlers then run that
 * action or close the window. The fixture listens to the trace and collects the ids of sound
 * events, so tests can tell which calls made a sound. Language, asset root, trace writer and sound
 * manager are reached through static calls, so SetUp prepares them before the popups are used.
 */
#include "menus/popup_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "localisation/localization_manager.h"
#include "localisation/localized_text.h"
#include "platform/device/device.h"
#include "platform/graphics/image.h"
#include "platform/graphics/label.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/graphics/resources.h"
#include "platform/scene/scene.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/texture.h"
#include "platform/base/trace.h"
#include "platform/tween/tween.h"
#include "sound/sound_manager.h"

namespace {
// The popup windows built in code over the game's assets (the English texts, the popup
// character), with the sound "Button" registered so its plays show in the trace.
class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The writer captures this fixture, so the old one is kept and put back in TearDown. A
        // sound event must carry a string id, as it is read without a check.
        oldWriter = Trace::SetWriter([this](const TraceEvent& e) {
            if (e.ev == "sound") sounds.push_back(std::get<std::string>(*e.Find("id")));
        });
        Device::SetLanguage("en");
        Resources::SetRoot(std::filesystem::path(WOBBLEBUS_SOURCE_DIR) / "assets");
        scene.MakeActive();
        scene.CreateRoot("LocalizationManager").AddComponent<LocalizationManager>();

        GameObject& root = scene.CreateRoot("PopupManager");
        popups = &root.AddComponent<PopupManager>();
        popups->NormalPopup = &root.CreateChild("NormalPopup");
        popups->NormalPopup->SetActive(false);
        GameObject& msgObj = popups->NormalPopup->CreateChild("Msg");
        msgLabel = &msgObj.AddComponent<Label>();
        popups->msg = &msgObj.AddComponent<LocalizedText>();
        GameObject& spineObj = popups->NormalPopup->CreateChild("SDSpineNormal");
        popups->SDSpineNormal = &spineObj.AddComponent<SkeletonAnimation>();
        std::string error;
        popups->SDSpineNormal->skeleton = SkeletonDataRef::FromSceneName("Popup", error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // popup character that did not load.
        ASSERT_TRUE(error.empty()) << error;

        popups->ScreenShotPopup = &root.CreateChild("ScreenShotPopup");
        popups->ScreenShotPopup->SetActive(false);
        frame = &popups->ScreenShotPopup->CreateChild("Frame");
        // The image is a child of the frame, so scaling the frame shrinks the picture with it.
        popups->ScreenShotImage = &frame->CreateChild("ScreenShotImage").AddComponent<Image>();

        Share::AudioElement button;
        button.Name = "Button";
        button.ID = "Button";
        Share::SoundManager::CreateAudioSourceElement(button);
        scene.Step(1.0f / 60);
        // Drops whatever was traced during the setup, so the tests compare only the sounds of
        // their own calls.
        sounds.clear();
    }
    void TearDown() override {
        Share::SoundManager::RemoveInstance();
        Trace::SetWriter(oldWriter);
        Log::SetEcho(true);
        Device::SetLanguage("");
    }

    Scene scene;
    PopupManager* popups = nullptr;
    Label* msgLabel = nullptr;
    GameObject* frame = nullptr;
    std::vector<std::string> sounds;
    Trace::Writer oldWriter;
};

TEST_F(PopupTest, OpeningShowsTheLocalisedMessageAndOneOfTheFiveCharacters) {
    // The fixed seed makes the draws repeatable. With five equally likely characters, 60 openings
    // miss a given one with a chance of 0.8 to the power 60, about 1.5 in a million.
    Random::Seed(3);
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        popups->OpenNormalPopup("game_quit", nullptr);
        seen.insert(popups->SDSpineNormal->CurrentAnimation());
        EXPECT_TRUE(popups->SDSpineNormal->CurrentLoops());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"tuvak_standing", "orvel_standing", "quindo_standing", "sabrel_standing",
                                           "fennik_standing"}));
    EXPECT_TRUE(popups->NormalPopup->ActiveSelf());
    EXPECT_EQ(popups->msg->key, "game_quit");
    EXPECT_EQ(msgLabel->text, "Do you want to stop\nplaying Wobblebus?");

    // An unknown key must replace the earlier message with the fallback text, not leave the old
    // question standing.
    popups->OpenNormalPopup("no_such_key", nullptr);
    EXPECT_EQ(msgLabel->text, "Localized text not found");
}

TEST_F(PopupTest, SecondOpeningReplacesTheOkAction) {
    std::vector<int> calls;
    popups->OpenNormalPopup("game_quit", [&] { calls.push_back(1); });
    popups->OpenNormalPopup("game_quit", [&] { calls.push_back(2); });
    popups->OnClickOkBtn();
    EXPECT_EQ(calls, (std::vector<int>{2}));
    // With an action OK leaves the popup up (the quit action ends the application).
    EXPECT_TRUE(popups->NormalPopup->ActiveSelf());
    // A single entry means that the two openings were silent and only the OK press sounded.
    EXPECT_EQ(sounds, (std::vector<std::string>{"Button"}));
}

TEST_F(PopupTest, OkWithoutAnActionOnlyCloses) {
    // Opening with a null action must also clear the earlier one; if it were kept, OK would run
    // this FAIL.
    popups->OpenNormalPopup("game_quit", [] { FAIL() << "replaced action ran"; });
    popups->OpenNormalPopup("game_quit", nullptr);
    popups->OnClickOkBtn();
    EXPECT_FALSE(popups->NormalPopup->ActiveSelf());
    EXPECT_EQ(sounds, (std::vector<std::string>{"Button"}));
}

TEST_F(PopupTest, OkActionIsAnEventOfAddedAndRemovedActions) {
    std::vector<int> calls;
    popups->OpenNormalPopup("game_quit", [&] { calls.push_back(1); });
    // The returned handle is what removes this one action later; the others keep the order in
    // which they were added, giving 1 then 3.
    const auto second = popups->AddOKBtnHandler([&] { calls.push_back(2); });
    popups->AddOKBtnHandler([&] { calls.push_back(3); });
    popups->RemoveOKBtnHandler(second);
    popups->OnClickOkBtn();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST_F(PopupTest, CancelClosesKeepsTheActionAndWhileHiddenOnlySounds) {
    int calls = 0;
    popups->OpenNormalPopup("game_quit", [&] { ++calls; });
    popups->OnClickCancel();
    EXPECT_FALSE(popups->NormalPopup->ActiveSelf());
    EXPECT_EQ(calls, 0);
    // Cancel only hides the window. The action stays until a later opening replaces it.
    EXPECT_TRUE(popups->HasOKBtnHandler());

    sounds.clear();
    const std::string animation = popups->SDSpineNormal->CurrentAnimation();
    popups->OnClickCancel();
    EXPECT_FALSE(popups->NormalPopup->ActiveSelf());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(popups->SDSpineNormal->CurrentAnimation(), animation);
    EXPECT_EQ(sounds, (std::vector<std::string>{"Button"}));
}

TEST_F(PopupTest, ScreenshotPreviewShrinksToHalfAndRestartsFromFullSize) {
    auto texture = std::make_shared<Texture2D>(16, 9, TextureFormat::RGB24);
    const Sprite shot = Sprite::FromTexture(texture);
    popups->OpenScreenShotPopup(shot);
    EXPECT_TRUE(popups->ScreenShotPopup->ActiveSelf());
    EXPECT_EQ(popups->ScreenShotImage->sprite, shot);
    // The shrink runs from 1 to 0.5 in 0.5 s at an even pace, so after 0.25 s the scale is 1 -
    // 0.25 = 0.75.
    scene.StepSeconds(0.25f);
    EXPECT_NEAR(frame->LocalScale().x, 0.75f, 0.01f);
    scene.StepSeconds(0.25f);
    EXPECT_NEAR(frame->LocalScale().x, 0.5f, 1e-3f);

    // Closed mid-shrink and opened again: from 1, not from where it was.
    popups->CloseScreenShotPopup();
    EXPECT_FALSE(popups->ScreenShotPopup->ActiveSelf());
    EXPECT_EQ(frame->LocalScale(), (Vec3{1, 1, 1}));
    popups->OpenScreenShotPopup(shot);
    // After 0.1 s the frame is at about 0.9. A second shrink starting from there would be near 0.7
    // after 0.25 s, so the 0.75 expected below proves the restart from full size.
    scene.StepSeconds(0.1f);
    popups->CloseScreenShotPopup();
    popups->OpenScreenShotPopup(shot);
    scene.StepSeconds(0.25f);
    EXPECT_NEAR(frame->LocalScale().x, 0.75f, 0.01f);
    // 0.55 s in total is past the end of the shrink, so the frame must hold at 0.5.
    scene.StepSeconds(0.3f);
    EXPECT_NEAR(frame->LocalScale().x, 0.5f, 1e-3f);
    // Two closings give two sounds; the three openings add none.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Button"), 2);
}
}  // namespace
