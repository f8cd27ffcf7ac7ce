#pragma once
// A clip link as the player accepts it. Links come from a settings file the user can edit, so
// only two kinds pass: http(s) share links of the video service, and file: links to a local
// clip. The start second is the query key `t` ("t=18", "t=18s", "t=1m30s").
#include <optional>
#include <string>
#include <string_view>

struct VideoLink {
    enum class Kind { Stream, File };
    Kind kind = Kind::Stream;
    std::string target;  // what the player opens: the whole link, or the local file's path
    double start = 0;    // seconds
};

// Nothing, with the reason in `why`, for a link the player must not open.
std::optional<VideoLink> ParseVideoLink(std::string_view link, std::string& why);
