#pragma once
// Timed sequences as C++20 coroutines.
//
//   Sequence Co_Blink() { Show(); co_await Wait::Seconds(0.5f); Hide(); }
//   StartSequence(Co_Blink());
//
// A started sequence runs at once up to its first wait; the scene resumes it between frames.
// Awaiting a Sequence inside another runs it as a nested step of the outer one.
#include "platform/base/cxx_compat.h"
#include <functional>
#include <memory>
#include <utility>

struct SequenceRun;

class Sequence {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        coro::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        SequenceRun* run = nullptr;          // the started sequence this frame belongs to
        coro::coroutine_handle<promise_type> parent;  // set while nested inside another sequence
        Sequence get_return_object() { return Sequence{Handle::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Nested use: co_await Co_Child();
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    coro::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() const noexcept {}

private:
    explicit Sequence(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// A started sequence, seen from outside: ask whether it is over.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::weak_ptr<SequenceRun> run) : run_(std::move(run)) {}
    bool Done() const;

private:
    friend struct WaitFor;
    std::weak_ptr<SequenceRun> run_;
};

// What a sequence can wait for.
namespace Wait {
struct Seconds {  // game time; zero or fewer seconds end at the next frame
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct Realtime {  // real time, not scaled
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct EndOfFrame {  // after rendering, before presenting
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Awaiters that hold more than plain numbers declare a constructor: GCC 12 destroys a braced
// aggregate temporary in a co_await expression twice, which frees what it holds early.
// The same compiler also destroys a lambda temporary twice when it is written inside the
// co_await expression and captures anything with a destructor (a Ref, a string, a shared_ptr):
// name the waiter first, `Wait::Until done{[ref] { ... }}; co_await done;`.
struct Until {  // tested once a frame from the next frame on
    Until(std::function<bool()> c) : condition(std::move(c)) {}  // NOLINT: Wait::Until{[&] { ... }}
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace Wait

// Wait for another started sequence to end.
struct WaitFor {
    WaitFor(SequenceHandle h) : other(std::move(h)) {}  // NOLINT: not an aggregate, see Wait::Until
    SequenceHandle other;
    bool await_ready() const noexcept { return other.Done(); }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
