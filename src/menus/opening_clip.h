#pragma once
// The opening clip: plays its skeleton's animation once on the object it sits on and, when the
// animation is over, fires the scene's binding (the intro's OpenCopyRight).
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

class OpeningClip : public Component {
public:
    std::string animation = "animation";
    Binding onFinished;

    template <class V>
    void Reflect(V& v) {
        v.Field("animation", animation);
        v.Field("onFinished", onFinished);
    }

    void Start() override;
    void CheckNames(std::vector<std::string>& problems) const override;
};
