#include "platform/base/checked_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace {
std::string Reason(const std::filesystem::path& file, int err) { return file.string() + ": " + std::strerror(err); }

// What stands in the file's place may be replaced: nothing yet, or a regular file.
bool Replaceable(const std::filesystem::path& file, std::string& error) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        error = Reason(file, errno);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        error = file.string() + ": a symbolic link, not written through";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = file.string() + ": not a regular file";
        return false;
    }
    return true;
}

// A name of its own beside the file: the same folder, so the rename stays on one disk.
std::filesystem::path TempBeside(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = file.parent_path();
    const std::string name = "." + file.filename().string() + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
    return folder.empty() ? std::filesystem::path(name) : folder / name;
}

// The rename itself reaches the disk only with its folder.
void SyncFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool WriteAll(int fd, std::string_view bytes, int& err) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

namespace CheckedWrite {

void KeepWritesFromKilling() { std::signal(SIGXFSZ, SIG_IGN); }

Replacement::~Replacement() { Discard(); }

void Replacement::Discard() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(temp_.c_str());
    fd_ = -1;
}

bool Replacement::Open(const std::filesystem::path& file, std::string& error) {
    Discard();
    error_.clear();
    file_ = file;
    if (!Replaceable(file, error)) return false;
    temp_ = TempBeside(file);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        // Said of the file asked for: the temporary name means nothing to the reader.
        error = Reason(file, errno);
        return false;
    }
    return true;
}

bool Replacement::Write(std::string_view bytes) {
    if (fd_ < 0) {
        if (error_.empty()) error_ = file_.string() + ": not open";
        return false;
    }
    if (!error_.empty()) return false;
    int err = 0;
    if (WriteAll(fd_, bytes, err)) return true;
    error_ = Reason(file_, err);
    return false;
}

bool Replacement::Commit() {
    if (fd_ < 0) {
        if (error_.empty()) error_ = file_.string() + ": not open";
        return false;
    }
    if (error_.empty() && ::fsync(fd_) != 0) error_ = Reason(file_, errno);
    if (::close(fd_) != 0 && error_.empty()) error_ = Reason(file_, errno);
    fd_ = -1;
    // Looked at again: a link may have been put in the file's place since it was opened.
    if (error_.empty()) Replaceable(file_, error_);
    if (error_.empty() && ::rename(temp_.c_str(), file_.c_str()) != 0) error_ = Reason(file_, errno);
    if (!error_.empty()) {
        ::unlink(temp_.c_str());
        return false;
    }
    SyncFolder(file_);
    return true;
}

bool WholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
    Replacement out;
    if (!out.Open(file, error)) return false;
    if (out.Write(bytes) && out.Commit()) return true;
    error = out.Error();
    return false;
}

}  // namespace CheckedWrite
