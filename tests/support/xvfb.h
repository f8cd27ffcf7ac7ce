#pragma once
// An X server of its own for a test, on a free display, ended with the test.
#include <sys/types.h>

#include <string>

namespace support {
class Xvfb {
public:
    // A screen of `width` x `height`; the root is black so a window stands out from it.
    explicit Xvfb(int width = 1920, int height = 1080);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // ":N", or empty when no server could be started.
    const std::string& Display() const { return display_; }

private:
    void Stop();
    bool Accepts();

    pid_t pid_ = -1;
    std::string display_;
};
}  // namespace support
