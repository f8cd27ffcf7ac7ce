#include "localisation/localization_manager.h"

#include <optional>

#include "localisation/localization_data.h"
#include "localisation/localized_text.h"
#include "platform/device/device.h"
#include "platform/base/log.h"
#include "platform/base/resource_files.h"
#include "platform/scene/scene.h"

Ref<LocalizationManager> LocalizationManager::instance;

LocalizationManager* LocalizationManager::Instance() { return instance.get(); }

std::string LocalizationManager::FileNameForLanguage(const std::string& languageCode) {
    return languageCode == "ko" ? "kor" : "eng";
}

void LocalizationManager::Awake() {
    if (LocalizationManager* registered = instance.get(); registered && registered != this) {
        scene().Destroy(gameObject());
        return;
    }
    instance = this;
    fileName = FileNameForLanguage(Device::Language());
    LoadLocalizedText(fileName);
}

void LocalizationManager::LoadLocalizedText(std::string file) {
    localizedText = {};
    const std::string path = "Texts/" + file;
    const std::optional<std::string> text =
        Resources::SafeResourcePath(path) ? Resources::LoadText(path) : std::nullopt;
    std::optional<LocalizationData> data;
    if (text && !text->empty()) data = LocalizationData::FromJson(*text);

    if (data) {
        // The first entry of a key wins.
        for (auto& item : data->items) localizedText.try_emplace(std::move(item.key), std::move(item.value));
        Log::Info("Data loaded, dictionary contains: " + std::to_string(localizedText.size()) + " entries");
    } else {
        // Missing, empty and unreadable files alike leave the table empty.
        Log::Error("Cannot find file!");
    }
    isReady = true;
}

void LocalizationManager::ReloadTexts(std::string file) {
    LoadLocalizedText(std::move(file));
    for (LocalizedText* label : scene().FindObjectsOfType<LocalizedText>()) label->ReloadText();
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) const {
    const auto it = localizedText.find(key);
    if (it == localizedText.end()) return missingTextString;
    std::string value = it->second;
    for (std::size_t at = value.find("\\n"); at != std::string::npos; at = value.find("\\n", at + 1))
        value.replace(at, 2, "\n");
    return value;
}
