#include "app/settings.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/base/log.h"
#include "platform/device/device.h"

namespace {
using nlohmann::json;

std::optional<float> Volume(const json& j, const char* key, const std::filesystem::path& file) {
    const auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    if (it->is_number()) {
        const double v = it->get<double>();
        if (std::isfinite(v) && v >= 0 && v <= 1) return static_cast<float>(v);
    }
    Log::Error(file.string() + ": \"" + key + "\" must be a number from 0 to 1; using the default");
    return std::nullopt;
}

std::optional<bool> Flag(const json& j, const char* key, const std::filesystem::path& file) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return std::nullopt;
    if (it->is_boolean()) return it->get<bool>();
    Log::Error(file.string() + ": \"" + key + "\" must be true or false; using the default");
    return std::nullopt;
}
}  // namespace

SettingsFile::SettingsFile(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path SettingsFile::DefaultPath() {
    const std::filesystem::path folder = Device::ConfigFolder();
    return folder.empty() ? folder : folder / "settings.json";
}

Settings SettingsFile::Load() {
    Settings s;
    kept_ = json::object();
    malformed_ = false;
    if (file_.empty()) return s;
    std::ifstream in(file_, std::ios::binary);
    if (!in) return s;  // no file yet: the defaults, silently
    std::stringstream text;
    text << in.rdbuf();
    json j;
    try {
        j = json::parse(text.str());
    } catch (const json::parse_error& e) {
        malformed_ = true;
        Log::Error(file_.string() + ": the settings are not valid JSON (" + e.what() + "); using the defaults");
        return s;
    }
    if (!j.is_object()) {
        malformed_ = true;
        Log::Error(file_.string() + ": the settings must be a JSON object; using the defaults");
        return s;
    }
    kept_ = j;
    if (const auto v = Volume(j, "music_volume", file_)) s.musicVolume = *v;
    if (const auto v = Volume(j, "effects_volume", file_)) s.effectsVolume = *v;
    if (const auto v = Flag(j, "mute", file_)) s.mute = *v;
    if (const auto v = Flag(j, "reward_clips", file_)) s.rewardClips = *v;
    s.fullscreen = Flag(j, "fullscreen", file_);
    if (const auto it = j.find("language"); it != j.end()) {
        const std::string lang = it->is_string() ? it->get<std::string>() : std::string();
        if (lang == "auto" || lang == "en" || lang == "ko") s.language = lang;
        else Log::Error(file_.string() + ": \"language\" must be \"auto\", \"en\" or \"ko\"; using the default");
    }
    return s;
}

bool SettingsFile::Save(const Settings& s) {
    if (file_.empty()) return false;
    if (malformed_) {
        // The parent's own text: better kept to mend than replaced.
        Log::Error(file_.string() + ": not saving the settings over a file that is not valid JSON");
        return false;
    }
    json j = kept_;
    j["music_volume"] = s.musicVolume;
    j["effects_volume"] = s.effectsVolume;
    j["mute"] = s.mute;
    j["language"] = s.language;
    j["reward_clips"] = s.rewardClips;
    if (s.fullscreen) j["fullscreen"] = *s.fullscreen;
    else j.erase("fullscreen");

    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    const std::filesystem::path temp = file_.string() + ".tmp-" + std::to_string(::getpid());
    // Flushed to the disk before the rename, so a power cut leaves the old file or the new one.
    const std::string text = j.dump(2) + "\n";
    bool written = false;
    if (std::FILE* out = std::fopen(temp.c_str(), "wb")) {
        written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0 && ::fsync(::fileno(out)) == 0;
        written = std::fclose(out) == 0 && written;
    }
    if (!written) {
        std::filesystem::remove(temp, ec);
        Log::Error("cannot write the settings " + temp.string());
        return false;
    }
    std::filesystem::rename(temp, file_, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        Log::Error("cannot save the settings " + file_.string() + ": " + ec.message());
        return false;
    }
    kept_ = std::move(j);
    return true;
}
