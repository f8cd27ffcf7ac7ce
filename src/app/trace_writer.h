#pragma once
// Writes the trace as JSON Lines and keeps the events in memory for the runner's waitfor.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/checked_write.h"
#include "platform/base/trace.h"

struct FrameClock;

class TraceWriter {
public:
    // file may be empty: nothing is written, events are still seen by listeners. A plain file
    // is written beside its place and takes it at Close, so a refused write leaves the old
    // trace; a device or pipe (/dev/stdout) is written straight; a symbolic link is refused.
    TraceWriter(const std::string& file, const FrameClock& clock);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;
    bool Ok() const { return ok_; }
    // Why the trace could not be opened ("PATH: reason"), when !Ok().
    const std::string& OpenError() const { return openError_; }
    // Flushes and closes the file; false (and WriteError() says why) when any line was lost.
    bool Close();
    // "PATH: reason" for the first write that failed; empty while every line was written.
    const std::string& WriteError() const { return writeError_; }

    using Listener = std::function<void(const nlohmann::json& line)>;
    void SetListener(Listener l) { listener_ = std::move(l); }
    void Write(const TraceEvent& e);
    // The members of the last "state" event (empty before the first).
    const nlohmann::json& LastState() const { return *lastState_; }

private:
    void Failed();

    std::FILE* file_ = nullptr;
    CheckedWrite::Replacement replacement_;
    std::string pending_;  // lines not yet handed to the replacement
    std::string path_;
    bool ok_ = true;
    std::string openError_;
    std::string writeError_;
    const FrameClock& clock_;
    Listener listener_;
    std::unique_ptr<nlohmann::json> lastState_;
    Trace::Writer previousTrace_;
};

nlohmann::json TraceToJson(const TraceEvent& e, double t, std::uint64_t frame);
