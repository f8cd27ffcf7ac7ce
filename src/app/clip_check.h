#pragma once
// --check-clips: what the reward clips need on this machine. It names the yt-dlp that libmpv
// would use (the first on PATH, as mpv looks for it) with its version and, where the network is
// reachable, tries the first link with the real player and says whether it loads.
#include <array>
#include <cstdio>
#include <optional>
#include <string>

struct YtDlp {
    std::string path;     // empty: none found
    std::string version;  // its first line of --version
    std::string error;    // why there is no version
};
// The first of mpv's names for the program (yt-dlp, yt-dlp_x86, youtube-dl) found in `pathVariable`'s
// folders, asked for its version (at most `seconds`).
YtDlp FindYtDlp(const std::string& pathVariable, double seconds = 10);

// Writes the report into `out`; the exit code: 0 when all that could be tried works.
// `network`: what --network says, else the machine is asked.
int CheckClips(const std::array<std::string, 15>& links, std::optional<bool> network, std::FILE* out);
