/*
 * Replaces a file's contents through one descriptor: open, check the type, truncate, write, close.
 * A step that fails sets the error text and returns false, and once truncation has succeeded a
 * failure also removes the file.
 */
#include "platform/base/checked_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace CheckedWrite {

bool WholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
    auto fail = [&](int err) {
        error = file.string() + ": " + std::strerror(err);
        return false;
    };
    // Non-blocking so a FIFO in the file's place cannot stall the run; only regular files are
    // written (and only they are removed again on failure).
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ELOOP) {
        error = file.string() + ": a symbolic link, not written through";
        return false;
    }
    if (fd < 0) return fail(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = file.string() + ": not a regular file";
        return false;
    }
    // Truncation waits for the type check, which is why O_TRUNC is not among the open flags.
    if (::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(err);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked: if 4 of 10 go out, the next call starts at
        // offset 4 with 6 left.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so it is reported as a full disk.
            const int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(file.c_str());
            return fail(err);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(file.c_str());
        return fail(err);
    }
    return true;
}

}  // namespace CheckedWrite
