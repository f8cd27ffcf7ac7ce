#pragma once
// The way in: opening clip, notice screen, title screen with its sliding title and pulsing start
// button, then the lobby.

#include "platform/scene/component.h"

class GameObject;

class Intro : public Component {
public:
    GameObject* Title = nullptr;
    GameObject* StartBtn = nullptr;
    GameObject* IntroVideo = nullptr;
    // The notice text over the notice background; shown with it, hidden when the title opens.
    GameObject* CopyRight = nullptr;

    // Where the title and the start button come to rest (canvas units).
    static constexpr float TITLE_Y = 50.0f;
    static constexpr float START_BTN_Y = -250.0f;
    static constexpr float NOTICE_SECONDS = 3.0f;
    static constexpr const char* STORAGE_PERMISSION = "android.permission.WRITE_EXTERNAL_STORAGE";

    template <class V>
    void Reflect(V& v) {
        v.Field("Title", Title);
        v.Field("StartBtn", StartBtn);
        v.Field("IntroVideo", IntroVideo);
        v.Field("CopyRight", CopyRight);
        v.Operation("OpenCopyRight", &Intro::OpenCopyRight);
        v.Operation("OpenIntro", &Intro::OpenIntro);
        v.Operation("OnClickStart", &Intro::OnClickStart);
    }

    void OpenCopyRight();
    void OpenIntro();
    void OnClickStart();

private:
    bool _CopyRightOpened = false;
};
