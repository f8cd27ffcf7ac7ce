/*
 * Turns trace events into JSON objects, one per line, and passes them to a file, a copy of the
 * last state and a listener. Log lines are routed through Trace, so they reach Write like other
 * events. A device or pipe is written directly through file_; any other path goes through pending_
 * into replacement_, which Close commits. The destructor unhooks Log and Trace before closing.
 */
#include "app/trace_writer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/flow/frame_clock.h"
#include "platform/base/log.h"

namespace {
// A threshold of 4,096 bytes, not a cap: with 4,000 waiting, a line of 200 makes one write of
// 4,200.
constexpr std::size_t kPendingBytes = 1 << 12;

// Dividing by the power of ten gives the double nearest the decimal, so 0.7 prints as 0.7.
double Round(double v, double perUnit) { return std::round(v * perUnit) / perUnit; }

nlohmann::json ValueToJson(const TraceEvent::Value& v) {
    return std::visit(
        [](const auto& x) -> nlohmann::json {
            using T = std::decay_t<decltype(x)>;
            // decay_t strips const and the reference so that the exact type comparison can match.
            // A double keeps six decimals (1.23456789 becomes 1.234568), a Vec3 four for each
            // part.
            if constexpr (std::is_same_v<T, Vec3>) return nlohmann::json::array({Round(x.x, 1e4), Round(x.y, 1e4), Round(x.z, 1e4)});
            else if constexpr (std::is_same_v<T, double>) return Round(x, 1e6);
            else return x;
        },
        v);
}
}  // namespace

nlohmann::json TraceToJson(const TraceEvent& e, double t, std::uint64_t frame) {
    nlohmann::json j = nlohmann::json::object();
    j["t"] = Round(t, 1e4);
    j["f"] = frame;
    j["ev"] = e.ev;
    // Runs after the three fixed keys, so a member named "t", "f" or "ev" would replace that
    // value.
    for (const auto& [k, v] : e.members) j[k] = ValueToJson(v);
    return j;
}

TraceWriter::TraceWriter(const std::string& file, const FrameClock& clock)
    : path_(file), clock_(clock), lastState_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {
    if (!file.empty()) {
        struct stat st {};
        // Renaming a finished file over a device or pipe would replace it, so these are opened in
        // place. A path that does not exist yet fails lstat and takes the replacement route.
        const bool special = ::lstat(file.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
        if (special) {
            file_ = std::fopen(file.c_str(), "w");
            if (!file_) {
                ok_ = false;
                openError_ = file + ": " + std::strerror(errno);
            } else {
                std::setvbuf(file_, nullptr, _IOLBF, 1 << 16);
            }
        } else if (!replacement_.Open(file, openError_)) {
            ok_ = false;
        }
    }
    // The lambda holds this, so the destructor must put the previous writer back before the object
    // goes.
    previousTrace_ = Trace::SetWriter([this](const TraceEvent& e) { Write(e); });
    // Every log line is a trace event too.
    Log::SetSink([](bool isError, std::string_view text) {
        Trace::Emit(TraceEvent("log").Add("level", isError ? "error" : "info").Add("text", std::string(text)));
    });
}

TraceWriter::~TraceWriter() {
    Log::SetSink(nullptr);
    Trace::SetWriter(std::move(previousTrace_));
    Close();
}

void TraceWriter::Failed() {
    // The first error is kept. Callers clear errno beforehand, so a zero here means the call gave
    // no reason, and EIO stands in.
    if (writeError_.empty()) writeError_ = path_ + ": " + std::strerror(errno ? errno : EIO);
}

// False if any write failed during the run, not just the closing ones; a failure to open is held
// apart in openError_.
bool TraceWriter::Close() {
    if (replacement_.IsOpen()) {
        // Line by line into the temporary file (a killed run keeps it there), in place at the end.
        if (!(replacement_.Write(pending_) && replacement_.Commit()) && writeError_.empty()) writeError_ = replacement_.Error();
        pending_.clear();
    }
    if (file_) {
        errno = 0;
        if (std::fflush(file_) != 0 || std::ferror(file_)) Failed();
        errno = 0;
        if (std::fclose(file_) != 0) Failed();
        file_ = nullptr;
    }
    return writeError_.empty();
}

void TraceWriter::Write(const TraceEvent& e) {
    const nlohmann::json j = TraceToJson(e, clock_.gameTime, clock_.frame);
    if (file_ || replacement_.IsOpen()) {
        // Bytes that are not valid UTF-8 are replaced, as dump would otherwise throw on them.
        const std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        errno = 0;
        if (file_ && (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::ferror(file_))) Failed();
        if (replacement_.IsOpen()) {
            // Whole lines, a few at a time: a run that is killed keeps all but the last few.
            pending_ += line;
            if (pending_.size() >= kPendingBytes || e.ev == "end" || e.ev == "quit") {
                if (!replacement_.Write(pending_) && writeError_.empty()) writeError_ = replacement_.Error();
                pending_.clear();
            }
        }
    }
    // Done with or without an output file, and before the listener runs, so the stored state is
    // already current when it is called.
    if (e.ev == "state") *lastState_ = j;
    if (listener_) listener_(j);
}
