/*
 * Turns the text of a link into a VideoLink, or refuses it with a reason in words. Length and
 * characters are checked first, then the fragment and query are cut off and the start time is
 * read, and only then does the scheme decide between a web link and a local path. The helpers keep
 * no state and answer malformed input with an empty optional, which ParseVideoLink turns into the
 * text of `why`. A file: link is judged here by its name alone; LocalClipProblem is the separate
 * look at the disk.
 */
#include "platform/video/video_link.h"

#include <array>
#include <cctype>
#include <charconv>
#include <sys/stat.h>

namespace {
constexpr std::size_t kMaxLength = 2048;
// The video service's share and watch hosts.
constexpr std::array<std::string_view, 5> kHosts = {"youtu.be", "youtube.com", "www.youtube.com", "m.youtube.com",
                                                     "music.youtube.com"};

// What a file: link may name: containers of video, never lists of other addresses.
constexpr std::array<std::string_view, 16> kVideoExtensions = {"mp4", "m4v", "mkv", "webm", "mov", "avi", "ogv", "ogg",
                                                               "mpg", "mpeg", "ts", "m2ts", "mts", "flv", "wmv", "3gp"};

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for a negative char, so bytes above 0x7f go through unsigned char
    // first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only `s` is lowered, so `prefix` must already be in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && Lower(s.substr(0, prefix.size())) == prefix;
}

// "18", "18s", "1m30s", "1h2m3s" -> seconds; nothing for anything else.
std::optional<double> ParseStart(std::string_view v) {
    // Twelve characters also keep the sums small: twelve digits fit a long long, so from_chars
    // cannot overflow here.
    if (v.empty() || v.size() > 12) return std::nullopt;
    double total = 0;
    std::size_t i = 0;
    bool any = false;
    while (i < v.size()) {
        long long n = 0;
        const auto r = std::from_chars(v.data() + i, v.data() + v.size(), n);
        // A unit with no digits before it ("m30") fails in from_chars; a minus sign is accepted
        // there, hence the check for n < 0.
        if (r.ec != std::errc{} || n < 0) return std::nullopt;
        i = static_cast<std::size_t>(r.ptr - v.data());
        int unit = 1;
        if (i < v.size()) {
            switch (v[i]) {
                case 'h': unit = 3600; break;
                case 'm': unit = 60; break;
                case 's': unit = 1; break;
                default: return std::nullopt;
            }
            ++i;
        } else if (any) {
            return std::nullopt;  // "1m30" is not a form the service writes
        }
        // "1m30s" adds 1 * 60, then 30 * 1, and returns 90; a bare "18" keeps unit 1 and returns
        // 18.
        total += static_cast<double>(n) * unit;
        any = true;
    }
    return total;
}

// The value of key `t` in a query ("a=1&t=18"); empty when absent.
std::optional<std::string_view> QueryValue(std::string_view query, std::string_view key) {
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        // The first pair with the key wins. A key without "=" gives an empty value, not nullopt,
        // so a link with a bare "t" is refused by ParseStart instead of starting at 0.
        if (pair.substr(0, eq) == key) return eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> PercentDecode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Two characters must follow the percent sign: "%41" becomes "A", while a trailing "%4"
        // refuses the whole string.
        if (i + 2 >= s.size()) return std::nullopt;
        const int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        const char c = static_cast<char>(hi * 16 + lo);
        // A decoded zero byte would end the path early wherever it is used as a C string, so the
        // file opened could differ from the name whose extension was checked.
        if (c == '\0') return std::nullopt;
        out += c;
        i += 2;
    }
    return out;
}
// The path after the host ends in a video file's name ("host/clips/ducks.webm").
bool IsVideoFile(std::string_view afterScheme) {
    const auto slash = afterScheme.find('/');
    // A host alone is no file, even one that ends like a video name.
    if (slash == std::string_view::npos) return false;
    const std::string path = Lower(afterScheme.substr(slash));
    // The name needs at least one character before its extension: "/a.mp4" passes, "/.mp4" does
    // not.
    for (const std::string_view ext : {".mp4", ".m4v", ".webm", ".ogv", ".mov"})
        if (path.size() > ext.size() + 1 && path.compare(path.size() - ext.size(), ext.size(), ext) == 0 &&
            path[path.size() - ext.size() - 1] != '/')
            return true;
    return false;
}
}  // namespace

std::optional<VideoLink> ParseVideoLink(std::string_view link, std::string& why) {
    why.clear();
    if (link.empty()) {
        why = "the link is empty";
        return std::nullopt;
    }
    if (link.size() > kMaxLength) {
        why = "the link is longer than " + std::to_string(kMaxLength) + " characters";
        return std::nullopt;
    }
    for (const char c : link) {
        const auto u = static_cast<unsigned char>(c);
        // Taken as unsigned, the bytes of UTF-8 letters lie above 0x7f and pass; as a signed char
        // they would be negative and count as control characters.
        if (u <= 0x20 || u == 0x7f) {
            why = "the link has a space or a control character";
            return std::nullopt;
        }
    }
    // The fragment goes before the query is looked for, so a "?" after the "#" starts no query.
    const auto hash = link.find('#');
    const std::string_view noFragment = link.substr(0, hash);
    const auto q = noFragment.find('?');
    const std::string_view beforeQuery = noFragment.substr(0, q);
    const std::string_view query = q == std::string_view::npos ? std::string_view{} : noFragment.substr(q + 1);

    VideoLink out;
    // Read before the scheme is known, so `t` works for all three kinds. A missing `t` leaves the
    // start at 0; a malformed one refuses the link.
    if (const auto t = QueryValue(query, "t")) {
        const auto start = ParseStart(*t);
        if (!start) {
            why = "the start second t=" + std::string(*t) + " is not a number of seconds";
            return std::nullopt;
        }
        out.start = *start;
    }

    if (StartsWithNoCase(beforeQuery, "https://") || StartsWithNoCase(beforeQuery, "http://")) {
        const std::string_view rest = beforeQuery.substr(beforeQuery.find("://") + 3);
        // Everything up to the first slash counts as host, a port or user name included.
        const std::string host = Lower(rest.substr(0, rest.find('/')));
        bool known = false;
        for (const std::string_view h : kHosts) known = known || host == h;
        // A listed host never gets here, so its links stay streams whatever their path ends in.
        // Another host may carry a port, but not a user name.
        if (!known && IsVideoFile(rest) && host.find('@') == std::string::npos && !host.empty()) {
            out.kind = VideoLink::Kind::WebFile;
            out.target = std::string(link);
            return out;
        }
        if (!known) {
            // Also refuses user names ("user@host") and ports: the host must be one of the list.
            why = "\"" + host + "\" is not the video service";
            return std::nullopt;
        }
        out.kind = VideoLink::Kind::Stream;
        out.target = std::string(link);
        out.host = host;
        return out;
    }
    if (StartsWithNoCase(beforeQuery, "file:")) {
        std::string_view path = beforeQuery.substr(5);
        // file:///abs, file://localhost/abs or file:/abs; no other hosts, no relative paths.
        if (path.substr(0, 2) == "//") {
            path.remove_prefix(2);
            if (StartsWithNoCase(path, "localhost")) path.remove_prefix(9);
        }
        // Decoding comes after the cuts at "#" and "?", so a file name can hold either one,
        // written as %23 or %3F.
        auto decoded = PercentDecode(path);
        if (!decoded || decoded->empty() || (*decoded)[0] != '/') {
            why = "a file: link needs an absolute path (file:///folder/clip.mp4)";
            return std::nullopt;
        }
        // The name is taken from the decoded path, so an encoded slash (%2F) separates folders
        // too. rfind always finds a slash, as the path starts with one.
        const std::string_view name = std::string_view(*decoded).substr(decoded->rfind('/') + 1);
        const auto dot = name.rfind('.');
        const std::string extension = dot == std::string_view::npos ? std::string() : Lower(name.substr(dot + 1));
        bool video = false;
        for (const std::string_view e : kVideoExtensions) video = video || extension == e;
        if (!video) {
            why = "a file: link names a video file (.mp4, .mkv, .webm, .mov, ...), not \"" + std::string(name) + "\"";
            return std::nullopt;
        }
        out.kind = VideoLink::Kind::File;
        out.target = std::move(*decoded);
        return out;
    }
    why = "only http(s) links to the video service or to a video file, and file: links are played";
    return std::nullopt;
}

// The answer holds for the moment of the call; the file may change before it is opened.
std::string LocalClipProblem(const std::string& path) {
    // stat follows links: what counts is what the player would open.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return path + ": no such file";
    if (!S_ISREG(st.st_mode)) return path + ": not a regular file";
    return {};
}
