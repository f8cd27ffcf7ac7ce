#pragma once
// Writes the trace as JSON Lines and keeps the events in memory for the runner's waitfor.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/trace.h"

struct FrameClock;

class TraceWriter {
public:
    // file may be empty: nothing is written, events are still seen by listeners.
    TraceWriter(const std::string& file, const FrameClock& clock);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;
    bool Ok() const { return ok_; }

    using Listener = std::function<void(const nlohmann::json& line)>;
    void SetListener(Listener l) { listener_ = std::move(l); }
    void Write(const TraceEvent& e);
    // The members of the last "state" event (empty before the first).
    const nlohmann::json& LastState() const { return *lastState_; }

private:
    std::FILE* file_ = nullptr;
    bool ok_ = true;
    const FrameClock& clock_;
    Listener listener_;
    std::unique_ptr<nlohmann::json> lastState_;
    Trace::Writer previousTrace_;
};

nlohmann::json TraceToJson(const TraceEvent& e, double t, std::uint64_t frame);
