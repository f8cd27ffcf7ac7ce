#pragma once
// A few seconds of local clip made at test time by ffmpeg: a moving colour test picture with a
// tone, so the real player can be tried without the network.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/engine_scene.h"

class LocalClip {
public:
    // Keyframes every half second keep the start second close to where it is asked for.
    ::testing::AssertionResult Make() {
        const std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc2=size=320x180:rate=30 "
                                "-f lavfi -i sine=frequency=440:sample_rate=44100 -t 6 -c:v mpeg4 -q:v 4 -g 15 "
                                "-c:a aac -shortest '" + file.string() + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0 || !std::filesystem::exists(file))
            return ::testing::AssertionFailure() << "ffmpeg could not make a clip (scripts/setup installs it)";
        return ::testing::AssertionSuccess();
    }
    std::string Link(int start) const { return "file://" + file.string() + "?t=" + std::to_string(start); }

    TempDir dir;
    std::filesystem::path file = dir.path() / "clip.mkv";
};
