/*
 * Resolves host names on detached threads and keeps one entry per host for the caller to poll. Ask
 * stamps the start and launches the thread, which leaves its verdict in a shared slot; the next
 * Ask or Peek for that host moves it into the entry through Settle. The threads never touch the
 * map, which has no lock of its own.
 */
#include "platform/device/host_check.h"

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/base/log.h"

struct HostCheck::Lookup {
    enum State { Pending, Yes, No };
    std::atomic<int> state{Pending};
};

HostCheck::HostCheck(std::shared_ptr<HostResolver> resolver)
    : HostCheck(std::move(resolver), Timing{}, [] {
          return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      }) {}

HostCheck::HostCheck(std::shared_ptr<HostResolver> resolver, Timing timing, Clock clock)
    : resolver_(std::move(resolver)), timing_(timing), clock_(std::move(clock)) {}

void HostCheck::Settle(Entry& entry, double now) const {
    if (!entry.lookup) return;
    const int state = entry.lookup->state.load();
    // The slot is read before the clock, so a verdict that came in after the time-out still counts
    // if nobody looked in between.
    if (state != Lookup::Pending) entry.answer = state == Lookup::Yes;
    else if (now - entry.askedAt >= timing_.timeout) entry.answer = false;  // a late answer is not waited for
    else return;
    // The thread holds its own reference, so it can still write to the slot later, unread.
    entry.lookup.reset();
}

void HostCheck::Ask(const std::string& host) {
    const double now = clock_();
    Entry& entry = entries_[host];
    Settle(entry, now);
    // With a keep of 60, an answer asked for at 0 is reused at 59 and asked again at 60; a
    // timed-out "no" is kept just as long.
    if (entry.lookup || (entry.answer && now - entry.askedAt < timing_.keep)) return;
    entry = Entry{std::make_shared<Lookup>(), now, std::nullopt};
    if (!resolver_) {
        entry.lookup->state = Lookup::No;
        return;
    }
    // The thread owns what it touches: a lookup that outlives its time-out, or this check,
    // writes only into its own slot.
    try {
        std::thread([lookup = entry.lookup, resolver = resolver_, host] {
            lookup->state = resolver->Resolves(host) ? Lookup::Yes : Lookup::No;
        }).detach();
    } catch (const std::system_error& e) {
        Log::Error("network: cannot ask whether " + host + " resolves: " + e.what());
        entry.lookup->state = Lookup::No;
    }
}

HostCheck::Answer HostCheck::Peek(const std::string& host) {
    const auto it = entries_.find(host);
    if (it == entries_.end()) return Answer::Unknown;
    const double now = clock_();
    Entry& entry = it->second;
    Settle(entry, now);
    if (!entry.answer || now - entry.askedAt >= timing_.keep) return Answer::Unknown;
    return *entry.answer ? Answer::Resolves : Answer::DoesNotResolve;
}
