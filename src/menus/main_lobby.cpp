/*
 * Runs the lobby as two panels under one object, the package screen and the game selection. A
 * package press stores the choice in GameManager, locks the buttons and plays the character's
 * "select" animation; a sequence waits for its length, then shows the game selection and lifts the
 * lock. The selection takes the package back from GameManager, so the choice must be stored before
 * it opens. A game press hides the lobby and hands the number to GameManager. Sprites and
 * animations are found by names built from the package's name, which CheckNames tests.
 */
#include "menus/main_lobby.h"

#include <cstddef>

#include "core/enums.h"
#include "core/game_manager.h"
#include "platform/scene/game_object.h"
#include "platform/graphics/image.h"
#include "platform/base/log.h"
#include "platform/input/scroll_list.h"
#include "platform/anim/skeleton_animation.h"
#include "sound/sound_manager.h"

namespace {
// Package values run from 0 to 4 and serve directly as indexes into PackageSpine.
constexpr int kPackageCount = 5;

void Show(GameObject* obj, bool active) {
    if (obj) obj->SetActive(active);
}

void SetScrolling(ScrollList* list, bool on) {
    if (list) list->SetScrollEnabled(on);
    else Log::Error("MainLobby: ScrollView is not set");
}
}  // namespace

void MainLobby::OpenPackage() {
    gameObject().SetActive(true);
    Show(PackageSelect, true);
    Show(GameSelect, false);
    if (ScrollContent) ScrollContent->SetLocalPosition({0, 0, 0});
    // A chosen character was left in its one-time "select" animation, so each one is put back to
    // its looping stand.
    for (SkeletonAnimation* spine : PackageSpine)
        if (spine) spine->SetAnimation(0, "standing", true);
    // OnClickPackage ignores presses while this flag is set, so opening the screen clears it.
    if (GameManager* gm = GameManager::Instance()) gm->SetButtonInActive(false);
    SetScrolling(ScrollView, true);
    Share::SoundManager::StopAudio("SelectBGM");
    Share::SoundManager::PlayBGM("MainBGM");
}

void MainLobby::OnClickPackage(int packageNum) {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->ButtonInActive()) return;
    // A button bound with a wrong number must not index past the characters.
    if (packageNum < 0 || packageNum >= kPackageCount || static_cast<std::size_t>(packageNum) >= PackageSpine.size() ||
        !PackageSpine[static_cast<std::size_t>(packageNum)]) {
        Log::Error("MainLobby: no package character " + std::to_string(packageNum));
        return;
    }
    const auto package = static_cast<PackageType>(packageNum);
    SkeletonAnimation& spine = *PackageSpine[static_cast<std::size_t>(packageNum)];

    // OpenGameSelect reads the package back from the manager for the background, the title and the
    // animation names.
    gm->SelectPackage(package);
    gm->SetButtonInActive(true);
    spine.SetAnimation(0, "select", false);
    // Duration gives 0 for an unknown animation, so the selection still opens and the lock is
    // still lifted, only without the wait.
    StartSequence(Co_OpenGameSelect(spine.Duration("select")));
    const GameObject* stand = spine.gameObject().Parent();
    gm->PlayFX(FXName::PACKAGE_SELECT, stand ? stand->Position() : spine.gameObject().Position(), 0);
    // The list stays still while the character plays; OpenPackage turns scrolling on again.
    SetScrolling(ScrollView, false);
    Share::SoundManager::PlayAudio(ValueName(package) + "_Select");
}

// The lock is lifted after the panels have changed, so a second press during the animation cannot
// start another sequence.
Sequence MainLobby::Co_OpenGameSelect(float duration) {
    co_await Wait::Seconds{duration};
    OpenGameSelect();
    if (GameManager* gm = GameManager::Instance()) gm->SetButtonInActive(false);
}

void MainLobby::OpenGameSelect() {
    gameObject().SetActive(true);
    Show(GameSelect, true);
    Show(PackageSelect, false);
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    gm->BGChangeByPackage();

    const PackageType package = gm->PackageType();
    if (!IsPackage(package)) {
        Log::Error("MainLobby: the game selection opened without a package");
    } else {
        const std::string n = ValueName(package) + "_";
        if (SDSpine) {
            SDSpine->SetAnimation(0, n + "start", false);
            // The delay is the length of the start animation: if that lasts 1.2 seconds, the
            // looping stand takes over 1.2 seconds after it began.
            SDSpine->AddAnimation(0, n + "standing", true, SDSpine->Duration(n + "start"));
        }
        if (TitleImage) TitleImage->sprite = MainAtlas.GetSprite(ValueName(package) + "_title");
    }
    Share::SoundManager::StopAudio("MainBGM");
    Share::SoundManager::PlayBGM("SelectBGM");
}

void MainLobby::OnClickGameSelect(int gameNum) {
    GameManager* gm = GameManager::Instance();
    // Hiding the lobby for a game that is not in the scene would leave the child on a bare
    // background, and back would then drop the chosen package; stay on the selection instead.
    const bool known = gm && gameNum >= 0 && static_cast<std::size_t>(gameNum) < gm->Gamebases.size() &&
                       gm->Gamebases[static_cast<std::size_t>(gameNum)];
    if (!known) {
        Log::Error("MainLobby: no game " + std::to_string(gameNum) + " to open");
        return;
    }
    gameObject().SetActive(false);
    Share::SoundManager::PlayAudio("Button");
    gm->OpenGame(gameNum);
}

// Gathers problems instead of stopping at the first one. A list that is too short is reported
// once, and the size test in the loop keeps the missing slots from being read while the names of
// the other packages are still checked.
void MainLobby::CheckNames(std::vector<std::string>& problems) const {
    const std::string where = gameObject().Path() + ": ";
    if (PackageSpine.size() != kPackageCount)
        problems.push_back(where + "PackageSpine needs " + std::to_string(kPackageCount) + " characters");
    for (int p = 0; p < kPackageCount; ++p) {
        const std::string name = ValueName(static_cast<PackageType>(p));
        if (static_cast<std::size_t>(p) < PackageSpine.size() && PackageSpine[static_cast<std::size_t>(p)]) {
            const SkeletonAnimation& spine = *PackageSpine[static_cast<std::size_t>(p)];
            for (const char* anim : {"standing", "select"})
                if (!spine.HasAnimation(anim)) problems.push_back(where + "PackageSpine[" + std::to_string(p) + "] lacks \"" + anim + "\"");
        }
        if (SDSpine)
            for (const char* suffix : {"_start", "_standing"})
                if (!SDSpine->HasAnimation(name + suffix)) problems.push_back(where + "SDSpine lacks \"" + name + suffix + "\"");
        if (!MainAtlas.Has(name + "_title")) problems.push_back(where + "MainAtlas lacks \"" + name + "_title\"");
    }
}
