/*
 * Loads the text table for the device language and answers key lookups from it, with a fixed
 * fallback text for keys it lacks. Awake registers one manager and fills the table; ReloadTexts
 * swaps in another file and has the scene's labels fetch their texts again. Loading and checking
 * share ReadLanguageFile, so both report the same problems, but a check leaves the loaded table
 * alone.
 */
#include "localisation/localization_manager.h"

#include <algorithm>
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
    // A second manager destroys its own object and returns before loading, so the registered one
    // keeps its table.
    if (LocalizationManager* registered = instance.get(); registered && registered != this) {
        scene().Destroy(gameObject());
        return;
    }
    instance = this;
    fileName = FileNameForLanguage(Device::Language());
    LoadLocalizedText(fileName);
}

namespace {
// The file's items, or nothing; `problems` says what is wrong, each line naming the file.
std::optional<LocalizationData> ReadLanguageFile(const std::string& file, std::vector<std::string>& problems) {
    const std::string path = "Texts/" + file;
    std::string error;
    const std::optional<std::string> text = Resources::LoadText(path, error);
    if (!text) {
        problems.push_back("language file " + path + ": " + error);
        return std::nullopt;
    }
    std::vector<std::string> found;
    auto data = LocalizationData::FromJson(*text, found);
    for (const std::string& f : found) problems.push_back("language file " + path + ": " + f);
    return data;
}
}  // namespace

void LocalizationManager::LoadLocalizedText(std::string file) {
    // Emptied before the read, so a failed load leaves no texts of the former file behind, and a
    // key the new file lacks is logged afresh.
    localizedText = {};
    missingLogged.clear();
    loadedFile = file;
    std::vector<std::string> problems;
    std::optional<LocalizationData> data = ReadLanguageFile(file, problems);

    if (data) {
        // The first entry of a key wins.
        for (auto& item : data->items) localizedText.try_emplace(std::move(item.key), std::move(item.value));
        Log::Info("Data loaded, dictionary contains: " + std::to_string(localizedText.size()) + " entries");
        for (const std::string& p : problems) Log::Error(p);
    } else {
        // Missing, empty and unreadable files alike leave the table empty; the next line says why.
        Log::Error("Cannot find file!");
        for (const std::string& p : problems) Log::Error(p);
    }
    // Set after a failed load too: lookups then give the fallback text and log each missing key.
    isReady = true;
}

std::vector<std::string> LocalizationManager::CheckFile(const std::string& fileName) {
    std::vector<std::string> problems;
    ReadLanguageFile(fileName, problems);
    return problems;
}

void LocalizationManager::CheckNames(std::vector<std::string>& problems) const {
    // Each file alone, then the two side by side: a key only one language has shows the other's
    // children "Localized text not found".
    std::optional<LocalizationData> files[2];
    const char* names[2] = {"kor", "eng"};
    for (int i = 0; i < 2; ++i) files[i] = ReadLanguageFile(names[i], problems);
    if (!files[0] || !files[1]) return;
    for (int i = 0; i < 2; ++i) {
        const LocalizationData& self = *files[i];
        // 1 - i picks the other file: at i = 0 the keys of "eng" are looked for in "kor", so a key
        // only "eng" has is reported against Texts/kor.
        const LocalizationData& other = *files[1 - i];
        for (const LocalizationItem& item : other.items) {
            const bool has = std::any_of(self.items.begin(), self.items.end(), [&](const LocalizationItem& o) { return o.key == item.key; });
            if (!has)
                problems.push_back("language file Texts/" + std::string(names[i]) + ": no \"" + item.key + "\" (Texts/" +
                                   names[1 - i] + " has it)");
        }
    }
}

void LocalizationManager::ReloadTexts(std::string file) {
    // The table has to be replaced first, because the labels read it while they reload.
    LoadLocalizedText(std::move(file));
    for (LocalizedText* label : scene().FindObjectsOfType<LocalizedText>()) label->ReloadText();
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) const {
    const auto it = localizedText.find(key);
    if (it == localizedText.end()) {
        // Said once a key: a label asks again at every reload.
        if (isReady && missingLogged.insert(key).second) Log::Error("language file Texts/" + loadedFile + ": no \"" + key + "\"");
        return missingTextString;
    }
    std::string value = it->second;
    // Turns a backslash followed by n into one line break, so A\nB shrinks from four characters to
    // three. The search resumes just past the break, and the table keeps the raw text because
    // value is a copy.
    for (std::size_t at = value.find("\\n"); at != std::string::npos; at = value.find("\\n", at + 1))
        value.replace(at, 2, "\n");
    return value;
}
