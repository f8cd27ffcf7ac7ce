#include "localisation/localized_text.h"

#include "localisation/localization_manager.h"
#include "platform/scene/game_object.h"
#include "platform/graphics/label.h"
#include "platform/base/log.h"

void LocalizedText::Start() { ReloadText(); }

void LocalizedText::FindLabels() {
    Text = nullptr;
    TextPro = nullptr;
    for (const auto& c : gameObject().Components()) {
        auto* label = dynamic_cast<Label*>(c.get());
        if (!label) continue;
        Label*& slot = label->richText ? TextPro : Text;
        if (!slot) slot = label;
    }
}

void LocalizedText::ReloadText() {
    // Looked up on every reload: a label under a hidden popup is asked to reload before it ever
    // started, and a spawned copy must not write into the original's labels.
    FindLabels();
    if (!Text && !TextPro) return;
    const LocalizationManager* manager = LocalizationManager::Instance();
    if (!manager) {
        Log::Error("LocalizedText: no LocalizationManager for key " + key);
        return;
    }
    const std::string value = manager->GetLocalizedValue(key);
    if (Text) Text->text = value;
    if (TextPro) TextPro->text = value;
}
