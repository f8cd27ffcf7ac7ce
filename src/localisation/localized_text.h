#pragma once
// Sits beside a Label and writes the localised text of its key into it.
#include <string>

#include "platform/scene/component.h"

class Label;

class LocalizedText : public Component {
public:
    std::string key;

    template <class V>
    void Reflect(V& v) {
        v.Field("key", key);
        v.Operation("ReloadText", &LocalizedText::ReloadText);
    }

    void Start() override;
    void ReloadText();

private:
    void FindLabels();
    Label* Text = nullptr;     // the plain label on this object
    Label* TextPro = nullptr;  // the rich-text label on this object
};
