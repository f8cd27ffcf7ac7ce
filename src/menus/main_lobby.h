/*
 * Declares the component that holds both lobby panels and the operations that move between them.
 * The chosen package is not a field here: it lives in GameManager, and the panels are filled from
 * it on opening.
 */
#pragma once
// The lobby: the scrolling package screen with the five characters, and the game selection of
// the chosen package.
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/flow/sequence.h"
#include "platform/graphics/sprite.h"

class GameObject;
class Image;
class ScrollList;
class SkeletonAnimation;

class MainLobby : public Component {
public:
    GameObject* PackageSelect = nullptr;
    GameObject* GameSelect = nullptr;
    ScrollList* ScrollView = nullptr;
    // Holds one title sprite for each package, named after the package with "_title" at the end.
    Atlas MainAtlas;
    Image* TitleImage = nullptr;
    GameObject* ScrollContent = nullptr;
    std::vector<SkeletonAnimation*> PackageSpine;  // by package value
    // Needs a "_start" and a "_standing" animation for each package, since one skeleton serves
    // them all.
    SkeletonAnimation* SDSpine = nullptr;

    template <class V>
    void Reflect(V& v) {
        v.Field("PackageSelect", PackageSelect);
        v.Field("GameSelect", GameSelect);
        v.Field("ScrollView", ScrollView);
        v.Field("MainAtlas", MainAtlas);
        v.Field("TitleImage", TitleImage);
        v.Field("ScrollContent", ScrollContent);
        v.Field("PackageSpine", PackageSpine);
        v.Field("SDSpine", SDSpine);
        v.Operation("OpenPackage", &MainLobby::OpenPackage);
        v.Operation("OpenGameSelect", &MainLobby::OpenGameSelect);
        v.Operation("OnClickPackage", &MainLobby::OnClickPackage);
        v.Operation("OnClickGameSelect", &MainLobby::OnClickGameSelect);
    }

    void CheckNames(std::vector<std::string>& problems) const override;

    void OpenPackage();
    void OpenGameSelect();
    void OnClickPackage(int packageNum);
    // Not registered as an operation: OnClickPackage starts it with the length of the animation to
    // wait for.
    Sequence Co_OpenGameSelect(float duration);
    void OnClickGameSelect(int gameNum);
};
