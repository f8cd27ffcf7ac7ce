/*
 * Start stores the label's own alpha, and from then on Follow runs on every update. It takes the
 * word from the parent's image or, failing that, from a skeleton part, and sets the label's alpha
 * from the art. The text is reloaded only when the word changes.
 */
#include "localisation/art_caption.h"

#include <cmath>

#include "localisation/localized_text.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/image.h"
#include "platform/graphics/label.h"
#include "platform/scene/game_object.h"

namespace {
std::string BaseName(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}
}  // namespace

void ArtCaption::Start() {
    // Read before the first Follow, which overwrites the label's alpha with the scaled value.
    if (const Label* label = gameObject().GetComponent<Label>()) alpha_ = label->color.a;
    Follow();
}

void ArtCaption::Update() { Follow(); }

bool ArtCaption::WordOf(const std::string& spriteName, std::string& word) const {
    const std::string name = BaseName(spriteName);
    // The strict length test keeps the word from being empty, which Follow takes as no match, and
    // keeps prefix and suffix from sharing characters. With "btn_" and "_on", "btn_go_on" gives
    // "go", but "btn_on" fails: 6 characters against 7.
    if (name.size() <= spritePrefix.size() + spriteSuffix.size() || !name.starts_with(spritePrefix) ||
        !name.ends_with(spriteSuffix))
        return false;
    word = name.substr(spritePrefix.size(), name.size() - spritePrefix.size() - spriteSuffix.size());
    return true;
}

void ArtCaption::Follow() {
    Label* label = gameObject().GetComponent<Label>();
    const GameObject* parent = gameObject().Parent();
    if (!label || !parent) return;
    std::string word;
    float artAlpha = 0;
    if (const auto* image = parent->GetComponent<Image>(); image && WordOf(image->sprite.Name(), word)) {
        artAlpha = image->color.a;
    } else if (const auto* skeleton = parent->GetComponent<SkeletonAnimation>()) {
        for (const SkeletonAnimation::Part& part : skeleton->Parts()) {
            if (!WordOf(part.sprite.Name(), word)) continue;
            // The part's matrix places the sprite's centre; the label takes its place.
            const Affine& m = part.matrix;
            // Splits the matrix into scale and rotation; the determinant keeps the sign, so a
            // mirrored part gets a negative sy. For a=0, b=2, c=-3, d=0, sx is 2, sy is 6 / 2 = 3
            // and the angle is 90 degrees.
            const float sx = std::hypot(m.a, m.b);
            const float sy = sx > 0 ? (m.a * m.d - m.b * m.c) / sx : 0;
            gameObject().SetLocalPosition({m.tx, m.ty, 0});
            gameObject().SetLocalEuler({0, 0, std::atan2(m.b, m.a) * 180.0f / 3.14159265f});
            gameObject().SetLocalScale({sx, sy, 1});
            artAlpha = part.alpha * skeleton->color.a;
            break;
        }
    }
    label->color.a = word.empty() ? 0 : alpha_ * artAlpha;
    // Alpha is set before this return because the art can fade while its word stays the same.
    if (word == word_) return;
    word_ = word;
    if (auto* text = gameObject().GetComponent<LocalizedText>(); text && !word_.empty()) {
        text->key = keyPrefix + word_;
        text->ReloadText();
    }
}
