#include "app/settings.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/device/user_files.h"
#include "platform/base/log.h"
#include "platform/base/resource_files.h"
#include "platform/scene/json_limits.h"
#include "platform/device/device.h"

namespace {
using nlohmann::json;
constexpr std::uintmax_t kMaxBytes = 1 << 20;  // a few lines of settings; far more is no settings file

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
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) return s;  // no file yet: the defaults, silently
    // Read as the assets are: a regular file, not too large, not nested without end.
    std::string why;
    const auto text = Resources::ReadRegularFile(file_, why, kMaxBytes);
    if (!text) {
        malformed_ = true;
        Log::Error(file_.string() + ": the settings cannot be read (" + why + "); using the defaults");
        return s;
    }
    auto parsed = JsonLimits::Parse(*text, why);
    if (!parsed) {
        malformed_ = true;
        Log::Error(file_.string() + ": the settings are " + why + "; using the defaults");
        return s;
    }
    const json j = std::move(*parsed);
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
    if (const auto it = j.find("input"); it != j.end()) {
        const std::string input = it->is_string() ? it->get<std::string>() : std::string();
        if (input == "pointer" || input == "keys" || input == "scan-1" || input == "scan-2") s.input = input;
        else Log::Error(file_.string() + ": \"input\" must be \"pointer\", \"keys\", \"scan-1\" or \"scan-2\"; using the default \"pointer\"");
    }
    if (const auto it = j.find("scan_seconds"); it != j.end()) {
        const double v = it->is_number() ? it->get<double>() : -1;
        if (std::isfinite(v) && v >= Settings::kMinScanSeconds && v <= Settings::kMaxScanSeconds) s.scanSeconds = static_cast<float>(v);
        else Log::Error(file_.string() + ": \"scan_seconds\" must be a number from 0.5 to 20; using the default 1.5");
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
    j["input"] = s.input;
    j["scan_seconds"] = s.scanSeconds;
    if (s.fullscreen) j["fullscreen"] = *s.fullscreen;
    else j.erase("fullscreen");

    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    const std::filesystem::path temp = file_.string() + ".tmp-" + std::to_string(::getpid());
    // Flushed to the disk before the rename, so a power cut leaves the old file or the new one.
    const std::string text = j.dump(2) + "\n";
    bool written = false;
    int reason = 0;
    if (std::FILE* out = std::fopen(temp.c_str(), "wb")) {
        written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0 && ::fsync(::fileno(out)) == 0;
        if (!written) reason = errno;
        if (std::fclose(out) != 0 && written) {
            reason = errno;
            written = false;
        }
    } else {
        reason = errno;
    }
    if (!written) {
        std::filesystem::remove(temp, ec);
        Log::Error("cannot write the settings " + temp.string() + ": " + std::strerror(reason != 0 ? reason : EIO));
        writeFailed_ = true;
        return false;
    }
    std::filesystem::rename(temp, file_, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        Log::Error("cannot save the settings " + file_.string() + ": " + ec.message());
        writeFailed_ = true;
        return false;
    }
    kept_ = std::move(j);
    Device::FlushUserFiles();
    return true;
}
