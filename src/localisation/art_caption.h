#pragma once
// A word the art would otherwise carry, written in the player's language: a label (with its
// LocalizedText) on a child of an image or a skeleton. Whatever the parent shows named
// <spritePrefix><word><spriteSuffix> (its image's sprite, or one part of its skeleton) gives the
// word; the label shows the text of the key <keyPrefix><word>, sits on that skeleton part and
// fades with it. With no such sprite shown, the label shows nothing.
#include <string>

#include "platform/scene/component.h"

class ArtCaption : public Component {
public:
    std::string spritePrefix;
    std::string spriteSuffix;
    std::string keyPrefix;

    template <class V>
    void Reflect(V& v) {
        v.Field("spritePrefix", spritePrefix);
        v.Field("spriteSuffix", spriteSuffix);
        v.Field("keyPrefix", keyPrefix);
    }

    void Start() override;
    void Update() override;
    // The word of the sprite the parent shows now; empty when it shows none that fits.
    const std::string& Word() const { return word_; }

private:
    bool WordOf(const std::string& spriteName, std::string& word) const;
    void Follow();

    std::string word_;
    float alpha_ = 1;  // the label's own alpha, which the art's alpha scales
};
