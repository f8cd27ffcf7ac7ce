#pragma once
// The table of localised texts, loaded from "Texts/kor" or "Texts/eng" by the device language.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

class LocalizationManager : public Component {
public:
    static Ref<LocalizationManager> instance;
    // The registered manager, or null when there is none.
    static LocalizationManager* Instance();

    std::string fileName;  // "kor" or "eng", chosen at creation

    template <class V>
    void Reflect(V& v) {
        v.Operation("LoadLocalizedText", &LocalizationManager::LoadLocalizedText);
        v.Operation("ReloadTexts", &LocalizationManager::ReloadTexts);
    }

    void Awake() override;
    // Both language files: missing, unreadable, not JSON, items that are not texts, a key or a
    // member given twice, empty values, and the keys one language has and the other lacks.
    void CheckNames(std::vector<std::string>& problems) const override;
    // What is wrong with one language file ("kor", "eng"), each line naming the file.
    static std::vector<std::string> CheckFile(const std::string& fileName);

    // "kor" for a Korean device, "eng" for every other language.
    static std::string FileNameForLanguage(const std::string& languageCode);

    void LoadLocalizedText(std::string fileName);
    void ReloadTexts(std::string fileName);
    std::string GetLocalizedValue(const std::string& key) const;
    bool GetIsReady() const { return isReady; }
    std::size_t EntryCount() const { return localizedText.size(); }

private:
    std::unordered_map<std::string, std::string> localizedText;
    bool isReady = false;
    std::string missingTextString = "Localized text not found";
    std::string loadedFile;
    mutable std::unordered_set<std::string> missingLogged;  // keys asked for that the file lacks
};
