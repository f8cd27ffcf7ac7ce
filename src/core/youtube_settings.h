#pragma once
// The reward links as a setting: a JSON file with fifteen excerpts, each a link and its play
// time in whole seconds, in the list's order:
//   {"excerpts": [{"url": "https://youtu.be/...?t=18", "seconds": 38}, ...]}
// The links are checked as the player checks them; one bad entry makes the whole file unusable.
#include <array>
#include <filesystem>
#include <optional>
#include <string>

constexpr const char* kYoutubeSettingsFile = "youtube_list.json";

struct YoutubeSettings {
    static constexpr std::size_t COUNT = 15;
    std::array<std::string, COUNT> urls;
    std::array<int, COUNT> seconds{};
};

// Nothing, with the reason in `why`, when the text is not such a file.
std::optional<YoutubeSettings> ParseYoutubeSettings(const std::string& text, std::string& why);
