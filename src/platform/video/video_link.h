#pragma once
// A clip link as the player accepts it. Links come from a settings file the user can edit, so
// only three kinds pass: http(s) share links of the video service, http(s) links to a video
// file (.mp4, .m4v, .webm, .ogv, .mov), and file: links to a local clip (in the browser, a file
// of the site). The start second is the query key `t` ("t=18", "t=18s", "t=1m30s"). A file: link
// names a video file by its extension: a playlist or an EDL would lead the player to other addresses.
#include <optional>
#include <string>
#include <string_view>

struct VideoLink {
    enum class Kind { Stream, WebFile, File };
    Kind kind = Kind::Stream;
    std::string target;  // what the player opens: the whole link (a stream or a web file), or the local file's path
    std::string host;    // the service's host, in lower case; empty for a file
    double start = 0;    // seconds
};

// Nothing, with the reason in `why`, for a link the player must not open.
std::optional<VideoLink> ParseVideoLink(std::string_view link, std::string& why);

// Why the local clip at `path` cannot be played, empty when it can: only a regular file (a
// link to one too) is opened, never a folder, a FIFO or a device.
std::string LocalClipProblem(const std::string& path);
