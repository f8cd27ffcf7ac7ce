/*
 * Moves control between nested coroutines and records what a started sequence waits for. Awaiting
 * a child makes it the run's leaf and jumps into it; its end makes the parent the leaf again. The
 * awaiters only note their wait in the shared SequenceRun, which SequenceScheduler reads to decide
 * when to resume the leaf.
 */
#include "platform/flow/sequence.h"

#include <exception>
#include <string>

#include "platform/base/log.h"
#include "platform/flow/sequence_scheduler.h"

coro::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent && p.run && !p.run->stopped) {
        p.run->leaf = p.parent;
        return p.parent;
    }
    // With no parent to continue, control returns to the scheduler's Resume, which ends the run.
    return coro::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
    // An escaping exception ends the whole started sequence, never the frame loop.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("sequence ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("sequence ended by an exception");
    }
    // Set before the final suspend, so a failed nested step does not continue in its parent.
    if (run) run->stopped = true;
}

coro::coroutine_handle<> Sequence::await_suspend(Handle awaiting) noexcept {
    SequenceRun* run = awaiting.promise().run;
    if (run && run->stopped) return coro::noop_coroutine();  // a stopped step starts nothing new
    handle_.promise().run = run;
    handle_.promise().parent = awaiting;
    if (run) run->leaf = handle_;
    return handle_;
}

bool SequenceHandle::Done() const {
    // The handle is weak: an expired run, or a handle that never had one, counts as over.
    const auto run = run_.lock();
    return !run || run->finished;
}

namespace Wait {
void Seconds::await_suspend(Sequence::Handle h) const noexcept {
    SequenceRun* run = h.promise().run;
    run->SetWait(SequenceRun::WaitKind::GameTime, h);
    // An absolute time: at gameTime 10, a wait of 0.5 gives 10.5.
    run->wakeAt = run->clock->gameTime + seconds;
}
void Realtime::await_suspend(Sequence::Handle h) const noexcept {
    SequenceRun* run = h.promise().run;
    run->SetWait(SequenceRun::WaitKind::RealTime, h);
    run->wakeAt = run->clock->realTime + seconds;
}
void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
    h.promise().run->SetWait(SequenceRun::WaitKind::NextFrame, h);
}
void EndOfFrame::await_suspend(Sequence::Handle h) const noexcept {
    h.promise().run->SetWait(SequenceRun::WaitKind::EndOfFrame, h);
}
void Until::await_suspend(Sequence::Handle h) noexcept {
    SequenceRun* run = h.promise().run;
    run->SetWait(SequenceRun::WaitKind::Until, h);
    run->until = std::move(condition);
}
}  // namespace Wait

void WaitFor::await_suspend(Sequence::Handle h) const noexcept {
    SequenceRun* run = h.promise().run;
    run->SetWait(SequenceRun::WaitKind::Other, h);
    // Held weakly, so waiting does not keep the other run alive.
    run->other = other.run_;
}
