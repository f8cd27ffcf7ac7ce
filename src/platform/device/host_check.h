#pragma once
// Whether a host name resolves, asked in the background so that the frame loop never waits on
// the name service. A router without a way out (or a captive portal) still gives a default
// route; a name that does not resolve tells the two apart. An answer is kept for a while, and a
// lookup that takes longer than its time-out counts as "does not resolve".
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// Who is asked: the system's name service in a window run, a stand-in in tests.
class HostResolver {
public:
    virtual ~HostResolver() = default;
    // Whether `host` has an address. Called on a thread of its own; it may take long.
    virtual bool Resolves(const std::string& host) = 0;
};

class HostCheck {
public:
    struct Timing {
        double timeout = 2;  // seconds a lookup may take
        double keep = 60;    // seconds an answer is kept, from when it was asked for
    };
    using Clock = std::function<double()>;  // seconds on a clock that never goes back

    // The steady clock, 2 s to answer, answers kept a minute.
    explicit HostCheck(std::shared_ptr<HostResolver> resolver);
    HostCheck(std::shared_ptr<HostResolver> resolver, Timing timing, Clock clock);

    // Starts a lookup of `host` unless one is under way or its answer is still kept.
    void Ask(const std::string& host);

    enum class Answer { Unknown, Resolves, DoesNotResolve };
    // What is known now: Unknown when never asked, while the lookup is under way within its
    // time-out, and once the answer is older than it is kept.
    Answer Peek(const std::string& host);

private:
    struct Lookup;  // shared with the thread that asks
    struct Entry {
        std::shared_ptr<Lookup> lookup;  // under way
        double askedAt = 0;
        std::optional<bool> answer;
    };
    void Settle(Entry& entry, double now) const;

    std::shared_ptr<HostResolver> resolver_;
    Timing timing_;
    Clock clock_;
    std::map<std::string, Entry> entries_;
};
