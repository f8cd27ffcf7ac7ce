#pragma once
// Writing a file so that a failure is seen and never leaves half of it: the bytes go into a
// temporary file in the same folder, are flushed to the disk and renamed over the file, and the
// folder is flushed too. A full disk, a file-size limit, a folder that is not there or a
// symbolic link in the file's place (never written through) all give false and the reason, and
// leave the old file as it was.
#include <filesystem>
#include <string>
#include <string_view>

namespace CheckedWrite {
// Replaces `file` with `bytes`; on failure `error` is "PATH: reason".
bool WholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);

// The game never dies of a refused write: a write beyond the process's file-size limit is an
// error (EFBIG) instead of the signal that would end it. Called once at start.
void KeepWritesFromKilling();

// A file written piece by piece (the trace) that takes the place of `file` only when committed;
// until then the old file stays. Dropped without a commit, the temporary file is removed.
class Replacement {
public:
    Replacement() = default;
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // False, with `error`, when `file` is a symbolic link or not a regular file, or the temporary
    // file cannot be made.
    bool Open(const std::filesystem::path& file, std::string& error);
    // False once any write has failed (`error` then says why, for the first failure).
    bool Write(std::string_view bytes);
    // Flushes, renames into place; false with `error` when any of it failed (nothing replaced).
    bool Commit();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }

private:
    void Discard();

    int fd_ = -1;
    std::filesystem::path file_, temp_;
    std::string error_;
};
}  // namespace CheckedWrite
