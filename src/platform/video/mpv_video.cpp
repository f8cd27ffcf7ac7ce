#include "platform/video/mpv_video.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/log.h"
#include "platform/graphics/texture.h"

namespace {
constexpr std::size_t kAlign = 64;  // what mpv's software renderer wants of rows and pointer

void SetOption(mpv_handle* h, const char* name, const char* value) {
    if (const int e = mpv_set_option_string(h, name, value); e < 0)
        Log::Info(std::string("video: mpv option ") + name + "=" + value + ": " + mpv_error_string(e));
}

std::int64_t IntProperty(mpv_handle* h, const char* name) {
    std::int64_t v = 0;
    return mpv_get_property(h, name, MPV_FORMAT_INT64, &v) == 0 ? v : -1;
}
}  // namespace

struct MpvVideo::Impl {
    Options options;
    std::string error;
    mpv_handle* mpv = nullptr;
    mpv_render_context* render = nullptr;
    std::atomic<bool> update{false};  // set on mpv's thread, read on the frame loop
    bool active = false;              // a play is under way (loading or playing)
    bool began = false;
    std::int64_t entry = -1;          // mpv's playlist entry of the current play
    std::vector<std::uint8_t> buffer;

    ~Impl() {
        // The render context goes before the handle it belongs to.
        if (render) mpv_render_context_free(render);
        if (mpv) mpv_terminate_destroy(mpv);
    }

    bool Create() {
        mpv = mpv_create();
        if (!mpv) {
            error = "mpv_create failed";
            return false;
        }
        // Nothing from the user's mpv setup, no keys, no on-screen controls: the game owns the
        // window; the player only decodes.
        SetOption(mpv, "config", "no");
        SetOption(mpv, "terminal", "no");
        SetOption(mpv, "load-scripts", "no");
        SetOption(mpv, "osc", "no");
        SetOption(mpv, "input-default-bindings", "no");
        SetOption(mpv, "input-vo-keyboard", "no");
        SetOption(mpv, "osd-level", "0");
        SetOption(mpv, "sub-auto", "no");
        SetOption(mpv, "audio-display", "no");
        SetOption(mpv, "idle", "yes");
        SetOption(mpv, "keep-open", "no");
        SetOption(mpv, "hwdec", "no");
        SetOption(mpv, "vo", "libmpv");
        SetOption(mpv, "ytdl", "yes");
        SetOption(mpv, "ytdl-format", "bestvideo[height<=?720]+bestaudio/best[height<=?720]/best");
        SetOption(mpv, "ao", options.sound ? "pulse,pipewire,alsa,null" : "null");
        if (const int e = mpv_initialize(mpv); e < 0) {
            error = std::string("mpv_initialize: ") + mpv_error_string(e);
            return false;
        }
        mpv_request_log_messages(mpv, "error");
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        if (const int e = mpv_render_context_create(&render, mpv, params); e < 0) {
            render = nullptr;
            error = std::string("mpv render context: ") + mpv_error_string(e);
            return false;
        }
        mpv_render_context_set_update_callback(
            render, [](void* self) { static_cast<Impl*>(self)->update.store(true); }, this);
        return true;
    }
};

MpvVideo::MpvVideo(const Options& options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    if (!impl_->Create()) Log::Error("video: no player: " + impl_->error);
}

MpvVideo::~MpvVideo() = default;

bool MpvVideo::Ok() const { return impl_->render != nullptr; }
const std::string& MpvVideo::Error() const { return impl_->error; }

void MpvVideo::Play(const VideoLink& link) {
    Impl& m = *impl_;
    m.active = true;
    m.began = false;
    m.entry = -1;
    if (!Ok()) return;  // Poll reports the failure
    // The start second is a number we parsed, never text from the link.
    const std::string start = std::to_string(link.start);
    mpv_set_property_string(m.mpv, "start", start.c_str());
    // The link is one argument of the command: mpv does not split or interpret it further.
    const char* cmd[] = {"loadfile", link.target.c_str(), "replace", nullptr};
    if (const int e = mpv_command(m.mpv, cmd); e < 0) Log::Error(std::string("video: loadfile: ") + mpv_error_string(e));
}

void MpvVideo::Stop() {
    Impl& m = *impl_;
    m.active = false;
    m.began = false;
    m.entry = -1;
    if (!Ok()) return;
    const char* cmd[] = {"stop", nullptr};
    mpv_command(m.mpv, cmd);
}

void MpvVideo::Hold(bool hold) {
    // mpv keeps its pause across loadfile, so a clip asked for while held starts paused.
    if (!Ok()) return;
    if (const int e = mpv_set_property_string(impl_->mpv, "pause", hold ? "yes" : "no"); e < 0)
        Log::Error(std::string("video: cannot ") + (hold ? "pause: " : "resume: ") + mpv_error_string(e));
}

void MpvVideo::SetVolume(float volume) {
    if (!Ok()) return;
    // mpv's volume is a percentage on a cubic curve; its cube root makes the clip's loudness
    // scale as linearly as the mixer's voices do.
    double percent = 100.0 * std::cbrt(static_cast<double>(std::clamp(volume, 0.0f, 1.0f)));
    if (const int e = mpv_set_property(impl_->mpv, "volume", MPV_FORMAT_DOUBLE, &percent); e < 0)
        Log::Error(std::string("video: cannot set the volume: ") + mpv_error_string(e));
}

std::vector<VideoNotice> MpvVideo::Poll(float /*dt*/) {
    Impl& m = *impl_;
    std::vector<VideoNotice> out;
    if (!Ok()) {
        if (m.active) {
            m.active = false;
            out.push_back({VideoNotice::Kind::Failed, m.error});
        }
        return out;
    }
    for (;;) {
        const mpv_event* e = mpv_wait_event(m.mpv, 0);
        if (e->event_id == MPV_EVENT_NONE) break;
        switch (e->event_id) {
            case MPV_EVENT_START_FILE:
                // Entries only grow: the newest start is the file of the newest play.
                if (m.active) m.entry = static_cast<const mpv_event_start_file*>(e->data)->playlist_entry_id;
                break;
            case MPV_EVENT_PLAYBACK_RESTART:
                if (m.active && m.entry >= 0 && !m.began) {
                    m.began = true;
                    out.push_back({VideoNotice::Kind::Began, {}});
                }
                break;
            case MPV_EVENT_END_FILE: {
                const auto* end = static_cast<const mpv_event_end_file*>(e->data);
                if (!m.active || end->playlist_entry_id != m.entry) break;
                if (end->reason == MPV_END_FILE_REASON_ERROR) {
                    m.active = false;
                    out.push_back({VideoNotice::Kind::Failed, mpv_error_string(end->error)});
                } else if (end->reason == MPV_END_FILE_REASON_EOF && !m.began) {
                    m.active = false;
                    out.push_back({VideoNotice::Kind::Failed, "the clip ended before it began"});
                }
                break;
            }
            case MPV_EVENT_LOG_MESSAGE: {
                const auto* msg = static_cast<const mpv_event_log_message*>(e->data);
                std::string text = msg->text ? msg->text : "";
                while (!text.empty() && text.back() == '\n') text.pop_back();
                Log::Info(std::string("video: mpv ") + (msg->prefix ? msg->prefix : "") + ": " + text);
                break;
            }
            default: break;
        }
    }
    return out;
}

bool MpvVideo::TakeFrame(std::shared_ptr<Texture2D>& frame) {
    Impl& m = *impl_;
    if (!Ok() || !m.update.exchange(false)) return false;
    const std::uint64_t flags = mpv_render_context_update(m.render);
    if (!(flags & MPV_RENDER_UPDATE_FRAME) || !m.active) return false;
    const std::int64_t dw = IntProperty(m.mpv, "dwidth"), dh = IntProperty(m.mpv, "dheight");
    if (dw <= 0 || dh <= 0) return false;
    // Fit into the largest size asked for, keeping the clip's shape.
    const double scale = std::min({1.0, static_cast<double>(m.options.maxWidth) / static_cast<double>(dw),
                                   static_cast<double>(m.options.maxHeight) / static_cast<double>(dh)});
    const int w = std::max(1, static_cast<int>(static_cast<double>(dw) * scale));
    const int h = std::max(1, static_cast<int>(static_cast<double>(dh) * scale));
    std::size_t stride = (static_cast<std::size_t>(w) * 4 + kAlign - 1) / kAlign * kAlign;
    m.buffer.resize(stride * static_cast<std::size_t>(h) + kAlign);
    auto* base = m.buffer.data();
    auto* aligned = base + (kAlign - reinterpret_cast<std::uintptr_t>(base) % kAlign) % kAlign;
    int size[2] = {w, h};
    char format[] = "rgb0";
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, aligned},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    // Rendered even before playback has begun: mpv may wait for its first frame to be taken.
    if (mpv_render_context_render(m.render, params) < 0 || !m.began) return false;

    if (!frame || frame->Width() != w || frame->Height() != h || frame->Format() != TextureFormat::RGB24)
        frame = std::make_shared<Texture2D>(w, h, TextureFormat::RGB24);
    // mpv writes the top row first; the texture keeps the bottom row first.
    std::uint8_t* dst = frame->ByteData();
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = aligned + stride * static_cast<std::size_t>(h - 1 - y);
        std::uint8_t* row = dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 3;
        for (int x = 0; x < w; ++x) {
            row[x * 3 + 0] = src[x * 4 + 0];
            row[x * 3 + 1] = src[x * 4 + 1];
            row[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    frame->MarkDirty({0, 0, w, h});
    frame->Apply();
    return true;
}

double MpvVideo::Position() const {
    double v = -1;
    if (!Ok() || mpv_get_property(impl_->mpv, "time-pos", MPV_FORMAT_DOUBLE, &v) < 0) return -1;
    return v;
}

bool MpvVideo::AudioPlaying() const {
    double pts = 0;
    return Ok() && mpv_get_property(impl_->mpv, "audio-pts", MPV_FORMAT_DOUBLE, &pts) == 0;
}

bool MpvVideo::Idle() const {
    int idle = 1;
    if (!Ok() || mpv_get_property(impl_->mpv, "idle-active", MPV_FORMAT_FLAG, &idle) < 0) return true;
    return idle != 0;
}

double MpvVideo::VolumePercent() const {
    double v = -1;
    if (!Ok() || mpv_get_property(impl_->mpv, "volume", MPV_FORMAT_DOUBLE, &v) < 0) return -1;
    return v;
}
