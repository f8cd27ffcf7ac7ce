// The browser has no libmpv: the clip plays in the page (clips.js, Module.wobblebusClips), in the
// video service's embedded player or an HTML video element placed beneath the canvas where the
// clip's image is, and the game's frame is see-through there. The page reports what became of
// each play by its number; the player never takes a touch (every touch goes to the canvas).
#include "platform/video/mpv_video.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <cmath>

#include "platform/base/log.h"
#include "platform/graphics/texture.h"

namespace {
// What the page says of a play: loading, began (really playing), failed (see its reason).
enum PageState { kNoPage = -1, kLoading = 0, kBegan = 1, kFailed = 2 };

const char* KindName(VideoLink::Kind kind) {
    switch (kind) {
        case VideoLink::Kind::Stream: return "stream";
        case VideoLink::Kind::WebFile: return "file";
        case VideoLink::Kind::File: return "site";
    }
    return "file";
}

bool PagePlayer() {
    return EM_ASM_INT({ return Module.wobblebusClips && typeof Module.wobblebusClips.play === 'function' ? 1 : 0; }) != 0;
}
}  // namespace

struct MpvVideo::Impl {
    std::string error;
    int play = 0;          // the number of the current play, 0: none
    bool began = false;
    bool failPending = false;  // a play the page could not even start
    bool held = false;
    float volume = 1;
    VideoBox placed;
    bool hasPlace = false;
};

MpvVideo::MpvVideo(const Options& /*options*/) : impl_(std::make_unique<Impl>()) {
    if (!PagePlayer()) impl_->error = "the page has no clip player";
}
MpvVideo::~MpvVideo() { Stop(); }

bool MpvVideo::Available() { return true; }
bool MpvVideo::Ok() const { return impl_->error.empty(); }
const std::string& MpvVideo::Error() const { return impl_->error; }

void MpvVideo::Play(const VideoLink& link) {
    Impl& m = *impl_;
    Stop();
    m.began = false;
    if (!Ok()) {
        m.failPending = true;
        return;
    }
    // The page numbers the plays, so that a late report of an old one never meets a new one. The
    // link goes as one string argument; the page parses it as a URL and checks it again.
    m.play = EM_ASM_INT({ return Module.wobblebusClips.play(UTF8ToString($0), UTF8ToString($1), $2, $3 !== 0, $4) | 0; },
                        KindName(link.kind), link.target.c_str(), link.start, m.held ? 1 : 0, m.volume);
    if (m.play <= 0) {
        m.play = 0;
        m.error = "the page did not take the clip";
        m.failPending = true;
    }
}

void MpvVideo::Stop() {
    Impl& m = *impl_;
    m.failPending = false;
    if (m.play == 0) return;
    EM_ASM({ if (Module.wobblebusClips) Module.wobblebusClips.stop($0); }, m.play);
    m.play = 0;
    m.began = false;
    m.hasPlace = false;
}

void MpvVideo::Hold(bool hold) {
    Impl& m = *impl_;
    m.held = hold;
    if (m.play != 0) EM_ASM({ if (Module.wobblebusClips) Module.wobblebusClips.hold($0, $1 !== 0); }, m.play, hold ? 1 : 0);
}

void MpvVideo::SetVolume(float volume) {
    Impl& m = *impl_;
    m.volume = std::isfinite(volume) ? std::fmin(1.0f, std::fmax(0.0f, volume)) : 1.0f;
    if (m.play != 0) EM_ASM({ if (Module.wobblebusClips) Module.wobblebusClips.volume($0, $1); }, m.play, m.volume);
}

std::vector<VideoNotice> MpvVideo::Poll(float /*dt*/) {
    Impl& m = *impl_;
    if (m.failPending) {
        m.failPending = false;
        return {VideoNotice{VideoNotice::Kind::Failed, m.error}};
    }
    if (m.play == 0) return {};
    std::array<char, 256> why{};
    const int state = EM_ASM_INT(
        {
            if (!Module.wobblebusClips) return -1;
            var s = Module.wobblebusClips.state($0);
            if (s.failed) stringToUTF8(String(s.why || 'the clip cannot be played'), $1, $2);
            return s.failed ? 2 : s.began ? 1 : 0;
        },
        m.play, why.data(), static_cast<int>(why.size()));
    if (state == kNoPage || state == kFailed) {
        m.play = 0;
        return {VideoNotice{VideoNotice::Kind::Failed, state == kNoPage ? std::string("the page has no clip player") : std::string(why.data())}};
    }
    if (state == kBegan && !m.began) {
        m.began = true;
        return {VideoNotice{VideoNotice::Kind::Began, {}}};
    }
    return {};
}

bool MpvVideo::TakeFrame(std::shared_ptr<Texture2D>& /*frame*/) { return false; }
bool MpvVideo::ShowsBeneath() const { return true; }

void MpvVideo::Place(const VideoBox& box) {
    Impl& m = *impl_;
    if (m.play == 0 || (m.hasPlace && box == m.placed)) return;
    m.placed = box;
    m.hasPlace = true;
    // Screen pixels are the canvas's own; the page lays out in CSS pixels.
    double cssWidth = 0, cssHeight = 0;
    int width = 0, height = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS ||
        emscripten_get_canvas_element_size("#canvas", &width, &height) != EMSCRIPTEN_RESULT_SUCCESS || width <= 0 ||
        height <= 0) {
        Log::Error("video: the canvas has no size to place the clip in");
        return;
    }
    const double kx = cssWidth / width, ky = cssHeight / height;
    EM_ASM({ if (Module.wobblebusClips) Module.wobblebusClips.place($0, $1, $2, $3, $4); }, m.play, box.x * kx, box.y * ky,
           box.width * kx, box.height * ky);
}

double MpvVideo::Position() const { return -1; }
bool MpvVideo::AudioPlaying() const { return false; }
bool MpvVideo::Idle() const { return impl_->play == 0; }
double MpvVideo::VolumePercent() const { return impl_->volume * 100.0; }
