#pragma once
// What the game manager relies on from each of the three games.
#include "platform/scene/component.h"
#include "platform/flow/sequence.h"

class GameBase : public Component {
public:
    virtual void Init() = 0;
    virtual void Close() = 0;
    virtual void OnClickBackBtn() = 0;
    virtual Sequence Co_OpenResult() = 0;
};
