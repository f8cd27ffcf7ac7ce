#include "platform/video/mpv_video.h"

#include <dlfcn.h>
#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/base/log.h"
#include "platform/graphics/texture.h"

// The functions of libmpv the player calls. The library is opened when the first real clip is to
// be played, not linked: linked, mpv and the couple of hundred libraries it needs would be mapped
// into every run, one that never plays a clip included.
struct MpvApi {
    decltype(&::mpv_client_api_version) client_api_version = nullptr;
    decltype(&::mpv_error_string) error_string = nullptr;
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminate_destroy = nullptr;
    decltype(&::mpv_set_option_string) set_option_string = nullptr;
    decltype(&::mpv_set_property) set_property = nullptr;
    decltype(&::mpv_set_property_string) set_property_string = nullptr;
    decltype(&::mpv_get_property) get_property = nullptr;
    decltype(&::mpv_command) command = nullptr;
    decltype(&::mpv_wait_event) wait_event = nullptr;
    decltype(&::mpv_request_log_messages) request_log_messages = nullptr;
    decltype(&::mpv_render_context_create) render_context_create = nullptr;
    decltype(&::mpv_render_context_set_update_callback) render_context_set_update_callback = nullptr;
    decltype(&::mpv_render_context_update) render_context_update = nullptr;
    decltype(&::mpv_render_context_render) render_context_render = nullptr;
    decltype(&::mpv_render_context_free) render_context_free = nullptr;
};

namespace {
constexpr std::size_t kAlign = 64;  // what mpv's software renderer wants of rows and pointer

template <class F>
bool Resolve(void* library, const char* name, F& f, std::string& missing) {
    f = reinterpret_cast<F>(dlsym(library, name));
    if (!f) missing = name;
    return f != nullptr;
}

// The libraries opened so far, by name; one of the engine's singletons, used on the frame loop
// only. A library once opened stays: mpv may leave threads and exit handlers behind that must
// not outlive its code.
std::map<std::string, MpvApi>& OpenedLibraries() {
    static std::map<std::string, MpvApi> opened;
    return opened;
}

const MpvApi* OpenLibrary(const std::string& name, std::string& error) {
    std::map<std::string, MpvApi>& opened = OpenedLibraries();
    if (const auto it = opened.find(name); it != opened.end()) return &it->second;
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        error = "cannot load " + name + ": " + (why ? why : "unknown error");
        return nullptr;
    }
    MpvApi api;
    std::string missing;
    const bool complete =
        Resolve(library, "mpv_client_api_version", api.client_api_version, missing) &&
        Resolve(library, "mpv_error_string", api.error_string, missing) && Resolve(library, "mpv_create", api.create, missing) &&
        Resolve(library, "mpv_initialize", api.initialize, missing) &&
        Resolve(library, "mpv_terminate_destroy", api.terminate_destroy, missing) &&
        Resolve(library, "mpv_set_option_string", api.set_option_string, missing) &&
        Resolve(library, "mpv_set_property", api.set_property, missing) &&
        Resolve(library, "mpv_set_property_string", api.set_property_string, missing) &&
        Resolve(library, "mpv_get_property", api.get_property, missing) && Resolve(library, "mpv_command", api.command, missing) &&
        Resolve(library, "mpv_wait_event", api.wait_event, missing) &&
        Resolve(library, "mpv_request_log_messages", api.request_log_messages, missing) &&
        Resolve(library, "mpv_render_context_create", api.render_context_create, missing) &&
        Resolve(library, "mpv_render_context_set_update_callback", api.render_context_set_update_callback, missing) &&
        Resolve(library, "mpv_render_context_update", api.render_context_update, missing) &&
        Resolve(library, "mpv_render_context_render", api.render_context_render, missing) &&
        Resolve(library, "mpv_render_context_free", api.render_context_free, missing);
    if (!complete) error = name + " is no libmpv: it has no " + missing;
    // The structures we share with mpv change only with the major version.
    const bool matches = complete && api.client_api_version() >> 16 == MPV_CLIENT_API_VERSION >> 16;
    if (complete && !matches)
        error = name + " has client API " + std::to_string(api.client_api_version() >> 16) + ", built for " +
                std::to_string(MPV_CLIENT_API_VERSION >> 16);
    if (!matches) {
        dlclose(library);  // none of its functions has been called
        return nullptr;
    }
    return &opened.emplace(name, api).first->second;
}

void SetOption(const MpvApi& api, mpv_handle* h, const char* name, const char* value) {
    if (const int e = api.set_option_string(h, name, value); e < 0)
        Log::Info(std::string("video: mpv option ") + name + "=" + value + ": " + api.error_string(e));
}

std::int64_t IntProperty(const MpvApi& api, mpv_handle* h, const char* name) {
    std::int64_t v = 0;
    return api.get_property(h, name, MPV_FORMAT_INT64, &v) == 0 ? v : -1;
}
}  // namespace

struct MpvVideo::Impl {
    Options options;
    std::string error;
    const MpvApi* api = nullptr;  // the opened library's functions; null when it could not be opened
    mpv_handle* mpv = nullptr;
    mpv_render_context* render = nullptr;
    std::atomic<bool> update{false};  // set on mpv's thread, read on the frame loop
    bool active = false;              // a play is under way (loading or playing)
    bool began = false;
    std::int64_t entry = -1;          // mpv's playlist entry of the current play
    std::string refused;              // why the current play was refused before mpv saw it
    std::vector<std::uint8_t> buffer;

    ~Impl() {
        // The render context goes before the handle it belongs to.
        if (!api) return;
        if (render) api->render_context_free(render);
        if (mpv) api->terminate_destroy(mpv);
    }

    bool Create() {
        api = OpenLibrary(options.library, error);
        if (!api) return false;
        mpv = api->create();
        if (!mpv) {
            error = "mpv_create failed";
            return false;
        }
        // Nothing from the user's mpv setup, no keys, no on-screen controls: the game owns the
        // window; the player only decodes.
        SetOption(*api, mpv, "config", "no");
        SetOption(*api, mpv, "terminal", "no");
        SetOption(*api, mpv, "load-scripts", "no");
        SetOption(*api, mpv, "osc", "no");
        SetOption(*api, mpv, "input-default-bindings", "no");
        SetOption(*api, mpv, "input-vo-keyboard", "no");
        SetOption(*api, mpv, "osd-level", "0");
        SetOption(*api, mpv, "sub-auto", "no");
        SetOption(*api, mpv, "audio-display", "no");
        SetOption(*api, mpv, "idle", "yes");
        SetOption(*api, mpv, "keep-open", "no");
        SetOption(*api, mpv, "hwdec", "no");
        SetOption(*api, mpv, "vo", "libmpv");
        SetOption(*api, mpv, "ytdl", "yes");
        SetOption(*api, mpv, "ytdl-format", "bestvideo[height<=?720]+bestaudio/best[height<=?720]/best");
        SetOption(*api, mpv, "ao", options.sound ? "pulse,pipewire,alsa,null" : "null");
        if (const int e = api->initialize(mpv); e < 0) {
            error = std::string("mpv_initialize: ") + api->error_string(e);
            return false;
        }
        api->request_log_messages(mpv, "error");
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        if (const int e = api->render_context_create(&render, mpv, params); e < 0) {
            render = nullptr;
            error = std::string("mpv render context: ") + api->error_string(e);
            return false;
        }
        api->render_context_set_update_callback(
            render, [](void* self) { static_cast<Impl*>(self)->update.store(true); }, this);
        return true;
    }
};

MpvVideo::MpvVideo(const Options& options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    // A player that could not be made says why once, when it is asked to play (Poll).
    if (!impl_->Create()) Log::Info("video: no player: " + impl_->error);
}


MpvVideo::~MpvVideo() = default;

bool MpvVideo::Available() { return true; }
bool MpvVideo::Ok() const { return impl_->render != nullptr; }
const std::string& MpvVideo::Error() const { return impl_->error; }

void MpvVideo::Play(const VideoLink& link) {
    Impl& m = *impl_;
    m.active = true;
    m.began = false;
    m.entry = -1;
    m.refused.clear();
    if (!Ok()) return;  // Poll reports the failure
    // Refused before mpv opens it: the clip before it stops, and Poll reports the refusal.
    const auto refuse = [&m](std::string why) {
        const char* stop[] = {"stop", nullptr};
        m.api->command(m.mpv, stop);
        m.refused = std::move(why);
    };
    if (link.kind == VideoLink::Kind::File) {
        // A FIFO would keep mpv waiting for ever, a folder would be walked as a playlist.
        if (std::string why = LocalClipProblem(link.target); !why.empty()) return refuse(std::move(why));
    }
    // A local or web file is played as what it is: no playlist, EDL, reference or archive in it
    // is followed, so a file cannot send the player to an address the links do not allow. The
    // service's links keep them: mpv's yt-dlp hook may hand it an EDL of the clip's streams.
    const char* followReferences = link.kind == VideoLink::Kind::Stream ? "yes" : "no";
    if (const int e = m.api->set_property_string(m.mpv, "access-references", followReferences); e < 0)
        return refuse(std::string("cannot set access-references: ") + m.api->error_string(e));
    // The start second is a number we parsed, never text from the link.
    const std::string start = std::to_string(link.start);
    m.api->set_property_string(m.mpv, "start", start.c_str());
    // The link is one argument of the command: mpv does not split or interpret it further.
    const char* cmd[] = {"loadfile", link.target.c_str(), "replace", nullptr};
    if (const int e = m.api->command(m.mpv, cmd); e < 0) Log::Error(std::string("video: loadfile: ") + m.api->error_string(e));
}

void MpvVideo::Stop() {
    Impl& m = *impl_;
    m.active = false;
    m.refused.clear();
    m.began = false;
    m.entry = -1;
    if (!Ok()) return;
    const char* cmd[] = {"stop", nullptr};
    m.api->command(m.mpv, cmd);
}

void MpvVideo::Hold(bool hold) {
    // mpv keeps its pause across loadfile, so a clip asked for while held starts paused.
    if (!Ok()) return;
    if (const int e = impl_->api->set_property_string(impl_->mpv, "pause", hold ? "yes" : "no"); e < 0)
        Log::Error(std::string("video: cannot ") + (hold ? "pause: " : "resume: ") + impl_->api->error_string(e));
}

void MpvVideo::SetVolume(float volume) {
    if (!Ok()) return;
    // mpv's volume is a percentage on a cubic curve; its cube root makes the clip's loudness
    // scale as linearly as the mixer's voices do.
    double percent = 100.0 * std::cbrt(static_cast<double>(std::clamp(volume, 0.0f, 1.0f)));
    if (const int e = impl_->api->set_property(impl_->mpv, "volume", MPV_FORMAT_DOUBLE, &percent); e < 0)
        Log::Error(std::string("video: cannot set the volume: ") + impl_->api->error_string(e));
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
    if (m.active && !m.refused.empty()) {
        m.active = false;
        out.push_back({VideoNotice::Kind::Failed, std::exchange(m.refused, {})});
        return out;
    }
    for (;;) {
        const mpv_event* e = m.api->wait_event(m.mpv, 0);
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
                    out.push_back({VideoNotice::Kind::Failed, m.api->error_string(end->error)});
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
    const std::uint64_t flags = m.api->render_context_update(m.render);
    if (!(flags & MPV_RENDER_UPDATE_FRAME) || !m.active) return false;
    const std::int64_t dw = IntProperty(*m.api, m.mpv, "dwidth"), dh = IntProperty(*m.api, m.mpv, "dheight");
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
    if (m.api->render_context_render(m.render, params) < 0 || !m.began) return false;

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

bool MpvVideo::ShowsBeneath() const { return false; }
void MpvVideo::Place(const VideoBox& /*box*/) {}

double MpvVideo::Position() const {
    double v = -1;
    if (!Ok() || impl_->api->get_property(impl_->mpv, "time-pos", MPV_FORMAT_DOUBLE, &v) < 0) return -1;
    return v;
}

bool MpvVideo::AudioPlaying() const {
    double pts = 0;
    return Ok() && impl_->api->get_property(impl_->mpv, "audio-pts", MPV_FORMAT_DOUBLE, &pts) == 0;
}

bool MpvVideo::Idle() const {
    int idle = 1;
    if (!Ok() || impl_->api->get_property(impl_->mpv, "idle-active", MPV_FORMAT_FLAG, &idle) < 0) return true;
    return idle != 0;
}

double MpvVideo::VolumePercent() const {
    double v = -1;
    if (!Ok() || impl_->api->get_property(impl_->mpv, "volume", MPV_FORMAT_DOUBLE, &v) < 0) return -1;
    return v;
}
