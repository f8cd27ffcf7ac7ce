#pragma once
// Runs started sequences: resumes them when their waits are over and ends them when their
// owner stops them, is hidden or destroyed.
#include <memory>
#include <vector>

#include "platform/flow/frame_clock.h"
#include "platform/flow/sequence.h"

class Component;

struct SequenceRun {
    enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Until, Other };
    Sequence::Handle root;
    Sequence::Handle leaf;  // the innermost nested sequence, where execution continues
    const Component* owner = nullptr;
    const FrameClock* clock = nullptr;
    WaitKind kind = WaitKind::None;
    double wakeAt = 0;
    std::uint64_t frameSet = 0;
    std::function<bool()> until;
    std::weak_ptr<SequenceRun> other;
    bool running = false;
    bool stopped = false;
    bool finished = false;

    void SetWait(WaitKind k, Sequence::Handle at) {
        kind = k;
        leaf = at;
        frameSet = clock->frame;
    }
};

class SequenceScheduler {
public:
    explicit SequenceScheduler(const FrameClock& clock) : clock_(clock) {}
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    SequenceHandle Start(const Component* owner, Sequence sequence);
    void StopOwner(const Component* owner);
    bool HasRunning(const Component* owner) const;
    void ResumeDue();        // frame step 3
    void ResumeEndOfFrame();  // frame step 5
    std::size_t Count() const;

private:
    void Resume(SequenceRun& run);
    void End(SequenceRun& run);
    void Compact();
    bool Due(SequenceRun& run) const;  // may end a run whose condition throws

    const FrameClock& clock_;
    std::vector<std::shared_ptr<SequenceRun>> runs_;
};
