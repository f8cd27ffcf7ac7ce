/*
 * Keeps the assets root and reads files below it. LoadText checks the path, tries the extensions
 * under the root and hands the first entry it finds to ReadRegularFile, which opens, checks and
 * reads it. Failures come back as an empty optional with the reason in the caller's string. The
 * one-argument LoadText logs an unsafe path but drops other reasons, and ReadWhole drops them all.
 */
#include "platform/base/resource_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/log.h"

namespace {
struct RootState {
    std::filesystem::path path = "assets";
    std::uint64_t generation = 0;
};

RootState& TheRoot() {
    static RootState root;
    return root;
}
}  // namespace

namespace Resources {

void SetRoot(std::filesystem::path assetsDir) {
    RootState& r = TheRoot();
    r.path = std::move(assetsDir);
    // Counts up even when the new path equals the old one, so setting the same root again also
    // makes caches forget.
    ++r.generation;
}

const std::filesystem::path& Root() { return TheRoot().path; }

std::uint64_t RootGeneration() { return TheRoot().generation; }

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::string& error, std::uintmax_t maxBytes) {
    // Non-blocking, so that opening a FIFO returns at once; the type is checked on the open file.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    // Closes the descriptor on every return below, early or late.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return std::nullopt;
    }
    // Checked before the buffer is allocated. A file of exactly maxBytes still passes.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;  // shrank while being read
        done += static_cast<std::size_t>(n);
    }
    // Cuts off the zero bytes left over when the file ended early.
    text.resize(done);
    return text;
}

std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
    std::string error;
    return ReadRegularFile(file, error);
}

bool SafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        // The min turns "not found" into the end of the path, so the last component is checked
        // too. "a/../b" yields "a", then ".." and is refused, while "a..b" is one component and
        // passes.
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (path.substr(start, slash - start) == "..") return false;
        start = slash + 1;
    }
    return true;
}

std::optional<std::string> LoadText(std::string_view path) {
    if (!SafeResourcePath(path)) {
        Log::Error("unsafe resource path \"" + std::string(path) + "\"");
        return std::nullopt;
    }
    std::string error;
    return LoadText(path, error);
}

std::optional<std::string> LoadText(std::string_view path, std::string& error) {
    if (!SafeResourcePath(path)) {
        error = "unsafe resource path \"" + std::string(path) + "\"";
        return std::nullopt;
    }
    // The order matters: when both files exist, the .json one is used.
    for (const char* ext : {".json", ".txt"}) {
        const std::filesystem::path file = Root() / (std::string(path) + ext);
        std::error_code ec;
        // symlink_status does not follow links, so a dangling .json link counts as present and its
        // read error is reported instead of moving on to .txt.
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) continue;
        std::string why;
        if (auto text = ReadRegularFile(file, why)) return text;
        error = file.string() + ": " + why;
        return std::nullopt;
    }
    error = (Root() / (std::string(path) + ".json")).string() + ": no such file";
    return std::nullopt;
}

}  // namespace Resources
