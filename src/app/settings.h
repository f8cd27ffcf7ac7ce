#pragma once
// A parent's settings: $XDG_CONFIG_HOME/wobblebus/settings.json (~/.config/... without it).
// Missing keys take their defaults; a file that is not valid JSON is logged with its path and
// left alone (the defaults are used, and the game does not write over it); a value of the
// wrong kind is logged and its default used. Writes go to a temporary file that is then renamed
// over the old one, so a crash or a full disk never leaves half a file.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct Settings {
    float musicVolume = 1;            // "music_volume", 0 to 1
    float effectsVolume = 1;          // "effects_volume", 0 to 1 (sound effects and narration)
    bool mute = false;                // "mute"
    std::string language = "auto";    // "language": "auto" (the system's), "en", "ko"
    bool rewardClips = true;          // "reward_clips": the clip after a finished game
    std::optional<bool> fullscreen;   // "fullscreen": true, false, or absent (by the screen)
    std::string input = "pointer";    // "input": "pointer", "keys", "scan-1" (one switch), "scan-2" (two)
    float scanSeconds = 1.5f;         // "scan_seconds": one-switch scanning's step, 0.5 to 20
    static constexpr float kMinScanSeconds = 0.5f, kMaxScanSeconds = 20;
    bool operator==(const Settings&) const = default;
};

class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path file);
    // From the environment; empty when neither XDG_CONFIG_HOME nor HOME names a folder.
    static std::filesystem::path DefaultPath();

    const std::filesystem::path& Path() const { return file_; }
    // Reads the file; absent or unreadable gives the defaults.
    Settings Load();
    // Writes `settings`, keeping keys the game does not know; false (logged) when it could not.
    bool Save(const Settings& settings);
    // Whether a save was tried and the disk refused it (not a file left alone on purpose).
    bool WriteFailed() const { return writeFailed_; }

private:
    std::filesystem::path file_;
    nlohmann::json kept_ = nlohmann::json::object();  // the file as read, for its other keys
    bool malformed_ = false;
    bool writeFailed_ = false;
    bool linkTold_ = false;  // the log says once that the settings go through a link
};
