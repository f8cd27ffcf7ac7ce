/*
 * Tells whether reward clips can play on this machine. CheckClips first parses every link and
 * reports on the yt-dlp that FindYtDlp turns up on PATH, then really plays the first link for up
 * to 30 seconds. A yt-dlp problem counts against the exit code only when some link is of the
 * Stream kind, and it does not stop the first link from being tried. The host resolver, the log
 * sink and the log echo are shared with the rest of the program, so each is changed for one step
 * and set again after it.
 */
#include "app/clip_check.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <charconv>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/base/log.h"
#include "platform/device/device.h"
#include "platform/device/network.h"
#include "platform/video/video.h"
#include "platform/video/video_backend.h"
#include "platform/video/video_link.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr double kLoadSeconds = 30;      // a clip that has not begun by then does not load
constexpr double kLookupSeconds = 2.5;   // the host check's own time-out, and a little more
constexpr int kOldDays = 120;            // the service changes its pages every few weeks

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// stat follows symbolic links, so a link to a program counts. Folders usually carry the execute
// bit too, hence the test for a regular file.
bool Executable(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
}

// `program --version`, no shell; its first line, or nothing when it fails or takes too long.
std::optional<std::string> AskVersion(const std::string& program, double seconds, std::string& why) {
    // out[0] is read by the parent and out[1] becomes the child's standard output. The parent must
    // close its own copy of out[1] after the fork, or read would never report the end of the
    // output.
    int out[2];
    if (::pipe(out) != 0) {
        why = "cannot make a pipe";
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        why = "cannot start it";
        return std::nullopt;
    }
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        // The path goes to execv as it stands, so spaces in it need no quoting. If execv fails,
        // _exit ends the child without flushing stdio buffers copied from the parent, and status
        // 127 makes the parent report a failure.
        const char* argv[] = {program.c_str(), "--version", nullptr};
        ::execv(program.c_str(), const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    const auto start = Clock::now();
    bool timedOut = false;
    for (;;) {
        // Worked out anew on each pass, so a program that prints in drips cannot stretch the
        // limit.
        const double left = seconds - Since(start);
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        // The added 1 makes up for the cut to whole milliseconds: with 0.4 ms left it waits 1 ms
        // instead of spinning at 0. A time-out or an interrupted wait goes back to the deadline
        // test.
        if (::poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
        char buf[256];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        // Output past the limit is still read, then dropped, so a talkative child does not block
        // on a full pipe.
        if (text.size() < 4096) text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    // The kill must come before waitpid, which would otherwise wait for as long as the child
    // hangs. waitpid runs in both cases so that no zombie is left.
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (timedOut) {
        why = "gave no version within " + std::to_string(static_cast<int>(seconds)) + " s";
        return std::nullopt;
    }
    // Without a line end, find gives npos and the whole text is kept.
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
        why = "did not say its version";
        return std::nullopt;
    }
    return text;
}

// yt-dlp's versions are dates, "2023.03.04" (and "2023.03.04.1"); the days since, if it is one.
std::optional<int> DaysOld(const std::string& version) {
    int y = 0, m = 0, d = 0;
    const char* p = version.data();
    const char* end = p + version.size();
    // from_chars stops at the first character that is not a digit, so the dots are checked by
    // hand. Nothing is checked after the day, which is what lets "2023.03.04.1" through.
    for (int* field : {&y, &m, &d}) {
        const auto r = std::from_chars(p, end, *field);
        if (r.ec != std::errc{}) return std::nullopt;
        p = r.ptr;
        if (field != &d) {
            if (p == end || *p != '.') return std::nullopt;
            ++p;
        }
    }
    if (y < 2000 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    std::tm when{};
    // tm counts years from 1900 and months from 0: 2023.03.04 becomes 123, 2 and 4.
    when.tm_year = y - 1900;
    when.tm_mon = m - 1;
    when.tm_mday = d;
    when.tm_hour = 12;
    const std::time_t then = ::timegm(&when);
    return static_cast<int>((std::time(nullptr) - then) / 86400);
}

// The network as the game would see it after a celebration, for the first link's host.
bool Reachable(const std::string& host, std::optional<bool> network, std::FILE* out) {
    // A given setting replaces the probing: "on" skips both the route test and the lookup.
    if (network) {
        if (!*network) std::fprintf(out, "network: off (--network off): the first link is not tried\n");
        return *network;
    }
    if (!Device::NetworkReachable()) {
        std::fprintf(out, "network: no default route: the first link is not tried\n");
        return false;
    }
    if (host.empty()) return true;
    Device::SetHostResolver(Network::SystemResolver());
    Device::LookUpHost(host);
    const auto start = Clock::now();
    bool resolves = false;
    // The answer is asked for before the clock is read, so HostReachable is called at least once.
    while (!(resolves = Device::HostReachable(host)) && Since(start) < kLookupSeconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Device::SetHostResolver(nullptr);
    if (!resolves) std::fprintf(out, "network: a route, but %s does not resolve: the first link is not tried\n", host.c_str());
    return resolves;
}

// Plays the link on the real player, without sound, until it begins, fails or the time is up.
bool TryLink(const std::string& url, const VideoLink& link, std::FILE* out) {
    std::vector<std::string> said;  // mpv's own error lines (yt-dlp's among them), told below
    Log::SetEcho(false);
    // The sink holds a reference to `said`, so the previous one must be back before this function
    // returns.
    const Log::Sink previous = Log::SetSink([&said](bool /*isError*/, std::string_view text) {
        if (text.rfind("video: mpv", 0) == 0) said.emplace_back(text);
    });
    Video::UseMpv(false);
    const auto player = Video::MakeBackend();
    const auto start = Clock::now();
    player->Play(link);
    std::optional<VideoNotice> notice;
    while (!notice && Since(start) < kLoadSeconds) {
        // One poll may bring several notices; the first decides. The 0.02 s step matches the 20 ms
        // sleep below.
        for (const VideoNotice& n : player->Poll(0.02f))
            if (!notice) notice = n;
        if (!notice) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    player->Stop();
    Log::SetSink(previous);
    Log::SetEcho(true);
    for (const std::string& line : said) std::fprintf(out, "  %s\n", line.c_str());
    if (notice && notice->kind == VideoNotice::Kind::Began) {
        std::fprintf(out, "first link: %s loads (it began after %.1f s)\n", url.c_str(), Since(start));
        return true;
    }
    if (notice) std::fprintf(out, "first link: %s does not load: %s\n", url.c_str(), notice->detail.c_str());
    else std::fprintf(out, "first link: %s did not begin within %d s\n", url.c_str(), static_cast<int>(kLoadSeconds));
    return false;
}
}  // namespace

// The name outranks the folder: a yt-dlp in the last folder wins over a youtube-dl in the first.
YtDlp FindYtDlp(const std::string& pathVariable, double seconds) {
    YtDlp found;
    // mpv's yt-dlp hook tries these names in this order, each where the system looks for programs.
    for (const char* name : {"yt-dlp", "yt-dlp_x86", "youtube-dl"}) {
        std::size_t from = 0;
        // "/a:/b" has 5 characters: `from` goes 0, 3, 6 and the loop ends. The `<=` lets a
        // trailing empty entry have its turn.
        while (found.path.empty() && from <= pathVariable.size()) {
            const std::size_t colon = std::min(pathVariable.find(':', from), pathVariable.size());
            std::string dir = pathVariable.substr(from, colon - from);
            from = colon + 1;
            if (dir.empty()) dir = ".";  // an empty entry is the working folder, as for exec
            const std::string file = dir + "/" + name;
            if (Executable(file)) found.path = file;
        }
        if (!found.path.empty()) break;
    }
    if (found.path.empty()) {
        found.error = "not found on PATH";
        return found;
    }
    // A path with no version means the program was found but did not answer; `error` then holds
    // the reason.
    if (const auto version = AskVersion(found.path, seconds, found.error)) found.version = *version;
    return found;
}

int CheckClips(const std::array<std::string, 15>& links, std::optional<bool> network, std::FILE* out) {
    int code = 0;
    bool serviceLinks = false;
    for (const std::string& l : links) {
        std::string why;
        const auto link = ParseVideoLink(l, why);
        // A link that does not parse is passed over here; only the first link's reason is
        // reported, further down.
        serviceLinks = serviceLinks || (link && link->kind == VideoLink::Kind::Stream);
    }
    const char* path = std::getenv("PATH");
    const YtDlp ytdlp = FindYtDlp(path ? path : "");
    if (ytdlp.path.empty()) {
        std::fprintf(out, "yt-dlp: %s: links to the video service cannot be played (README: Reward clips)\n", ytdlp.error.c_str());
        if (serviceLinks) code = 1;
    } else if (ytdlp.version.empty()) {
        std::fprintf(out, "yt-dlp: %s %s\n", ytdlp.path.c_str(), ytdlp.error.c_str());
        if (serviceLinks) code = 1;
    } else {
        std::fprintf(out, "yt-dlp: %s (%s)\n", ytdlp.version.c_str(), ytdlp.path.c_str());
        // Age only adds a remark, from day 121 on, and leaves the exit code alone. A version that
        // is not a date gets no remark.
        if (const auto days = DaysOld(ytdlp.version); days && *days > kOldDays)
            std::fprintf(out,
                         "yt-dlp is %d days old: the video service changes its pages often, and an old yt-dlp may no "
                         "longer load its clips (README: Reward clips tells how to get a newer one)\n",
                         *days);
    }

    std::string why;
    const auto first = ParseVideoLink(links[0], why);
    if (!first) {
        std::fprintf(out, "first link: %s is not played: %s\n", links[0].c_str(), why.c_str());
        return 1;
    }
    // An untried link is not a failure in itself: the code from the yt-dlp stage stands.
    if (!Reachable(first->host, network, out)) return code;
    if (!Video::RealPlayerAvailable()) {
        std::fprintf(out, "first link: this build has no clip player\n");
        return 1;
    }
    // A clip that plays does not clear an earlier yt-dlp failure, since other links may still need
    // it.
    return TryLink(links[0], *first, out) ? code : 1;
}
