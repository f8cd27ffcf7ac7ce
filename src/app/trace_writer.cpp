/*
 * Turns trace events and log lines into JSON, one object per line. The constructor hooks into both
 * Trace and Log, so a log line becomes a "log" event that arrives in Write like the others; the
 * destructor unhooks both before closing the file. Write stamps the event from the frame clock,
 * appends it to an open file, then updates the last state and calls the listener. Write errors are
 * only recorded, and Close reports them.
 */
#include "app/trace_writer.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/flow/frame_clock.h"
#include "platform/base/log.h"

namespace {
// Dividing by the power of ten gives the double nearest the decimal, so 0.7 prints as 0.7.
double Round(double v, double perUnit) { return std::round(v * perUnit) / perUnit; }

nlohmann::json ValueToJson(const TraceEvent::Value& v) {
    return std::visit(
        [](const auto& x) -> nlohmann::json {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Vec3>) return nlohmann::json::array({Round(x.x, 1e4), Round(x.y, 1e4), Round(x.z, 1e4)});
            else if constexpr (std::is_same_v<T, double>) return Round(x, 1e6);
            else return x;
        },
        v);
}
}  // namespace

// Members are added after the stamp, so one named t, f or ev would replace it.
nlohmann::json TraceToJson(const TraceEvent& e, double t, std::uint64_t frame) {
    nlohmann::json j = nlohmann::json::object();
    j["t"] = Round(t, 1e4);
    j["f"] = frame;
    j["ev"] = e.ev;
    for (const auto& [k, v] : e.members) j[k] = ValueToJson(v);
    return j;
}

TraceWriter::TraceWriter(const std::string& file, const FrameClock& clock)
    : path_(file), clock_(clock), lastState_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {
    if (!file.empty()) {
        file_ = std::fopen(file.c_str(), "w");
        // Only the flag changes: the hooks below are still installed, so the listener and
        // LastState() work without a file.
        if (!file_) ok_ = false;
        // Line by line, so a run that is killed or crashes keeps its trace up to that moment.
        else std::setvbuf(file_, nullptr, _IOLBF, 1 << 16);
    }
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
    // Keeps the first failure only. Callers clear errno beforehand so that no stale reason is
    // reported.
    if (writeError_.empty()) writeError_ = path_ + ": " + std::strerror(errno ? errno : EIO);
}

bool TraceWriter::Close() {
    if (file_) {
        errno = 0;
        if (std::fflush(file_) != 0 || std::ferror(file_)) Failed();
        errno = 0;
        if (std::fclose(file_) != 0) Failed();
        file_ = nullptr;
    }
    // A second call finds no open file and repeats the result, so the destructor may follow an
    // explicit Close.
    return writeError_.empty();
}

void TraceWriter::Write(const TraceEvent& e) {
    const nlohmann::json j = TraceToJson(e, clock_.gameTime, clock_.frame);
    if (file_) {
        // The replace handler substitutes invalid UTF-8; the default one would throw out of the
        // traced call.
        const std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        errno = 0;
        if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::ferror(file_)) Failed();
    }
    if (e.ev == "state") *lastState_ = j;
    if (listener_) listener_(j);
}
