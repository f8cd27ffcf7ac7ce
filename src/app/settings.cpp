/*
 * Loads the game's settings from a JSON file and saves them back. Load keeps the whole parsed
 * object in kept_ and then overrides the defaults key by key, so one bad value costs only that
 * setting. Save starts from kept_, sets the keys it knows and replaces the file. Load belongs
 * before Save: it alone sets malformed_, which makes Save refuse, and without it the unknown keys
 * of an existing file would be lost.
 */
#include "app/settings.h"

#include <cmath>
#include <cstdlib>

#include "platform/base/checked_write.h"
#include "platform/device/user_files.h"
#include "platform/base/log.h"
#include "platform/base/resource_files.h"
#include "platform/scene/json_limits.h"
#include "platform/device/device.h"

namespace {
using nlohmann::json;
constexpr std::uintmax_t kMaxBytes = 1 << 20;  // a few lines of settings; far more is no settings file

// An absent key gives nothing silently; anything else outside the range, such as 1.5, "0.5" in
// quotes or null, is logged. Both 0 and 1 are accepted.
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

// Unlike Volume, null counts as absent here and is not logged; 0 or 1 in place of a boolean is.
std::optional<bool> Flag(const json& j, const char* key, const std::filesystem::path& file) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return std::nullopt;
    if (it->is_boolean()) return it->get<bool>();
    Log::Error(file.string() + ": \"" + key + "\" must be true or false; using the default");
    return std::nullopt;
}
}  // namespace

SettingsFile::SettingsFile(std::filesystem::path file) : file_(std::move(file)) {}

// An empty folder is returned as it is, because appending the name would give a relative path in
// the working directory. Load and Save both stop early on an empty path.
std::filesystem::path SettingsFile::DefaultPath() {
    const std::filesystem::path folder = Device::ConfigFolder();
    return folder.empty() ? folder : folder / "settings.json";
}

// Resets kept_ and malformed_ first, so nothing from an earlier file survives a second call. An
// absent file leaves malformed_ false, and Save may then create it.
Settings SettingsFile::Load() {
    Settings s;
    kept_ = json::object();
    malformed_ = false;
    if (file_.empty()) return s;
    std::error_code ec;
    // No file yet (or a link to one not made yet): the defaults, silently.
    if (!std::filesystem::exists(std::filesystem::status(file_, ec))) return s;
    // Read as the assets are: a regular file, not too large, not nested without end.
    std::string why;
    const auto text = Resources::ReadRegularFile(file_, why, kMaxBytes);
    if (!text) {
        // Set for a failed read as well as for bad JSON, so that Save does not replace contents
        // that were never seen.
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
    // Kept before any value is checked: from {"mute": true, "x": 5}, the unknown "x" is written
    // back by the next Save.
    kept_ = j;
    if (const auto v = Volume(j, "music_volume", file_)) s.musicVolume = *v;
    if (const auto v = Volume(j, "effects_volume", file_)) s.effectsVolume = *v;
    if (const auto v = Flag(j, "mute", file_)) s.mute = *v;
    if (const auto v = Flag(j, "reward_clips", file_)) s.rewardClips = *v;
    // Assigned without a test, since an empty optional is itself a valid setting here: the screen
    // decides.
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
        // A value that is not a number becomes -1, below the minimum, and so reaches the same
        // error. The range is tested before narrowing: 20.0000001 is refused, though as a float it
        // would round to 20.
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
    // kept_ may still hold an older choice; left in, it would come back at the next Load.
    if (s.fullscreen) j["fullscreen"] = *s.fullscreen;
    else j.erase("fullscreen");

    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    // A link in the settings' place (a parent's dotfiles) is kept: the settings go to its target.
    std::filesystem::path target = file_;
    // symlink_status looks at the link itself, where status would follow it. Renaming a new file
    // over the link would replace the link, so its target has to be found first.
    if (std::filesystem::symlink_status(file_, ec).type() == std::filesystem::file_type::symlink) {
        ec.clear();
        // Followed hop by hop: the target may not be made yet, which canonical() cannot resolve.
        const auto isLink = [](const std::filesystem::path& p) {
            std::error_code e;
            return std::filesystem::symlink_status(p, e).type() == std::filesystem::file_type::symlink;
        };
        // The limit of 16 hops ends a loop such as a -> b -> a; the path is then still a link and
        // is refused below.
        for (int hop = 0; hop < 16 && !ec && isLink(target); ++hop) {
            const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
            // A relative target counts from the link's own folder, not the working directory:
            // /c/settings.json -> ../d/s.json becomes /c/../d/s.json.
            target = next.is_absolute() ? next : target.parent_path() / next;
        }
        if (!ec && !isLink(target)) target = std::filesystem::weakly_canonical(target, ec);
        if (ec || target.empty() || isLink(target)) {
            Log::Error("cannot save the settings " + file_.string() + ": a symbolic link whose target cannot be found");
            writeFailed_ = true;
            return false;
        }
        if (!linkTold_) Log::Info(file_.string() + " is a symbolic link: the settings are written to its target " + target.string());
        linkTold_ = true;
    }
    // Written aside, flushed and renamed, so a full disk or a power cut leaves the old file or the new one.
    std::string error;
    if (!CheckedWrite::WholeFile(target, j.dump(2) + "\n", error)) {
        Log::Error("cannot save the settings " + error);
        writeFailed_ = true;
        return false;
    }
    // Updated only after the write succeeded, so after a failure the next Save still starts from
    // the last contents read or written.
    kept_ = std::move(j);
    Device::FlushUserFiles();
    return true;
}
