#include "platform/flow/sequence_scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/base/log.h"

namespace {
// Tolerance for comparing accumulated frame times with wake times.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

SequenceScheduler::~SequenceScheduler() {
    // A frame's locals may start or stop sequences while being destroyed; work on a snapshot.
    const auto runs = runs_;
    for (const auto& run : runs) End(*run);
}

SequenceHandle SequenceScheduler::Start(const Component* owner, Sequence sequence) {
    if (!sequence.Valid()) return {};
    auto run = std::make_shared<SequenceRun>();
    run->root = sequence.Release();
    run->leaf = run->root;
    run->owner = owner;
    run->clock = &clock_;
    run->root.promise().run = run.get();
    runs_.push_back(run);
    Resume(*run);
    return SequenceHandle{run};
}

void SequenceScheduler::StopOwner(const Component* owner) {
    // Ending a run destroys its frames, whose locals may start new sequences: keep a snapshot.
    const auto runs = runs_;
    for (const auto& run : runs)
        if (run->owner == owner && !run->finished) {
            run->stopped = true;
            // A sequence that is executing right now finishes its step; Resume ends it after.
            if (!run->running) End(*run);
        }
}

bool SequenceScheduler::HasRunning(const Component* owner) const {
    return std::any_of(runs_.begin(), runs_.end(),
                       [owner](const auto& r) { return r->owner == owner && !r->finished && !r->stopped; });
}

std::size_t SequenceScheduler::Count() const {
    return static_cast<std::size_t>(std::count_if(runs_.begin(), runs_.end(), [](const auto& r) { return !r->finished; }));
}

bool SequenceScheduler::Due(SequenceRun& run) const {
    if (run.finished || run.stopped || run.running) return false;
    if (clock_.frame <= run.frameSet) return false;  // nothing ends in the frame that began the wait
    using K = SequenceRun::WaitKind;
    switch (run.kind) {
        case K::GameTime: return clock_.gameTime + kTimeEpsilon >= run.wakeAt;
        case K::RealTime: return clock_.realTime + kTimeEpsilon >= run.wakeAt;
        case K::NextFrame: return true;
        case K::Until: {
            if (!run.until) return true;
            // A throwing condition belongs to its sequence: it ends that sequence, not the frame.
            try {
                return run.until();
            } catch (const std::exception& e) {
                Log::Error(std::string("sequence ended by an exception: ") + e.what());
            } catch (...) {
                Log::Error("sequence ended by an exception");
            }
            run.stopped = true;
            return false;
        }
        case K::Other: {
            const auto other = run.other.lock();
            return !other || other->finished;
        }
        case K::EndOfFrame:
        case K::None: return false;
    }
    return false;
}

void SequenceScheduler::ResumeDue() {
    // Sequences started during this pass began in this frame and are not due; indices stay valid.
    const std::size_t n = runs_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto run = runs_[i];
        if (Due(*run)) Resume(*run);
        else if (run->stopped && !run->running) End(*run);
    }
    Compact();
}

void SequenceScheduler::ResumeEndOfFrame() {
    const std::size_t n = runs_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto run = runs_[i];
        if (!run->finished && !run->stopped && !run->running && run->kind == SequenceRun::WaitKind::EndOfFrame &&
            clock_.frame >= run->frameSet)
            Resume(*run);
    }
    Compact();
}

void SequenceScheduler::Resume(SequenceRun& run) {
    run.kind = SequenceRun::WaitKind::None;
    run.running = true;
    run.leaf.resume();
    run.running = false;
    if (run.stopped || run.root.done()) End(run);
}

void SequenceScheduler::End(SequenceRun& run) {
    if (run.finished) return;
    run.finished = true;
    run.until = nullptr;
    // Destroying the outermost frame destroys the nested ones it holds.
    if (run.root) run.root.destroy();
    run.root = {};
    run.leaf = {};
}

void SequenceScheduler::Compact() {
    std::erase_if(runs_, [](const auto& r) { return r->finished; });
}
