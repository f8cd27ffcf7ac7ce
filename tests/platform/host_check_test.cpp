// Whether a clip's host resolves: asked in the background, kept a minute, and "no" when the
// lookup takes longer than its time-out. A stand-in resolver answers; no real name is looked up.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "platform/device/device.h"
#include "platform/device/host_check.h"

namespace {

// Answers from a list of names that resolve; can be made to hang until let go.
class StandInResolver : public HostResolver {
public:
    explicit StandInResolver(std::set<std::string> known, bool hangs = false) : known_(std::move(known)), hangs_(hangs) {}
    bool Resolves(const std::string& host) override {
        std::unique_lock lock(mutex_);
        asked_.push_back(host);
        changed_.notify_all();
        changed_.wait(lock, [this] { return !hangs_; });
        ++answered_;
        changed_.notify_all();
        return known_.count(host) > 0;
    }
    void LetGo() {
        std::lock_guard lock(mutex_);
        hangs_ = false;
        changed_.notify_all();
    }
    // Waits (a little real time at most) until `n` lookups have been asked or answered.
    bool WaitAsked(std::size_t n) { return WaitFor([&] { return asked_.size() >= n; }); }
    bool WaitAnswered(int n) { return WaitFor([&] { return answered_ >= n; }); }
    std::vector<std::string> Asked() {
        std::lock_guard lock(mutex_);
        return asked_;
    }

private:
    template <class F>
    bool WaitFor(F done) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), done);
    }
    std::set<std::string> known_;
    bool hangs_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> asked_;
    int answered_ = 0;
};

using Answer = HostCheck::Answer;

// The lookup's thread stores the resolver's answer just after it returns: a little real time.
Answer Settled(HostCheck& check, const std::string& host) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    Answer a = check.Peek(host);
    while (a == Answer::Unknown && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        a = check.Peek(host);
    }
    return a;
}

bool ReachableSoon(const std::string& host) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Device::HostReachable(host) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return Device::HostReachable(host);
}

class HostCheckTest : public ::testing::Test {
protected:
    HostCheck Make(std::shared_ptr<StandInResolver> r) {
        return HostCheck(std::move(r), HostCheck::Timing{}, [this] { return now; });
    }
    double now = 1000;
};

TEST_F(HostCheckTest, AnswersWhatTheResolverSaysAndKeepsItAMinute) {
    auto resolver = std::make_shared<StandInResolver>(std::set<std::string>{"youtu.be"});
    HostCheck check = Make(resolver);
    EXPECT_EQ(check.Peek("youtu.be"), Answer::Unknown) << "never asked";
    check.Ask("youtu.be");
    check.Ask("nowhere.invalid");
    EXPECT_EQ(Settled(check, "youtu.be"), Answer::Resolves);
    EXPECT_EQ(Settled(check, "nowhere.invalid"), Answer::DoesNotResolve);
    // Asked again within the minute: the kept answers, no new lookup.
    now += 59;
    check.Ask("youtu.be");
    check.Ask("nowhere.invalid");
    EXPECT_EQ(check.Peek("youtu.be"), Answer::Resolves);
    EXPECT_EQ(check.Peek("nowhere.invalid"), Answer::DoesNotResolve);
    EXPECT_EQ(resolver->Asked().size(), 2u);
    // A minute after it was asked for, an answer is no longer known, and is asked again.
    now += 1;
    EXPECT_EQ(check.Peek("youtu.be"), Answer::Unknown);
    check.Ask("youtu.be");
    EXPECT_EQ(Settled(check, "youtu.be"), Answer::Resolves);
    auto asked = resolver->Asked();  // the first two on threads side by side, in either order
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"nowhere.invalid", "youtu.be", "youtu.be"}));
}

TEST_F(HostCheckTest, ALookupThatTakesLongerThanTwoSecondsCountsAsNo) {
    auto resolver = std::make_shared<StandInResolver>(std::set<std::string>{"youtu.be"}, true);
    {
        HostCheck check = Make(resolver);
        const auto before = std::chrono::steady_clock::now();
        check.Ask("youtu.be");
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500)) << "the caller never waits";
        ASSERT_TRUE(resolver->WaitAsked(1));
        now += 1.9;
        EXPECT_EQ(check.Peek("youtu.be"), Answer::Unknown) << "under way";
        check.Ask("youtu.be");
        EXPECT_EQ(resolver->Asked().size(), 1u) << "one lookup at a time";
        now += 0.1;
        EXPECT_EQ(check.Peek("youtu.be"), Answer::DoesNotResolve) << "2 s and no answer";
        // The late answer changes nothing until the kept "no" runs out.
        resolver->LetGo();
        ASSERT_TRUE(resolver->WaitAnswered(1));
        now += 50;
        EXPECT_EQ(check.Peek("youtu.be"), Answer::DoesNotResolve);
        now += 10;
        check.Ask("youtu.be");
        EXPECT_EQ(Settled(check, "youtu.be"), Answer::Resolves);
    }
    // A check that goes away while its lookup hangs leaves the thread its own answer to write.
    auto hanging = std::make_shared<StandInResolver>(std::set<std::string>{}, true);
    {
        HostCheck check = Make(hanging);
        check.Ask("youtu.be");
        ASSERT_TRUE(hanging->WaitAsked(1));
    }
    hanging->LetGo();
    EXPECT_TRUE(hanging->WaitAnswered(1));
}

// The device's answer for a clip's host: the route first, then the name, when a resolver is set.
TEST(HostReachable, NeedsTheRouteAndTheNameOnceAResolverIsSet) {
    auto resolver = std::make_shared<StandInResolver>(std::set<std::string>{"youtu.be"});
    Device::SetNetworkReachable(true);
    EXPECT_TRUE(Device::HostReachable("youtu.be")) << "no resolver: the route alone";
    Device::SetHostResolver(resolver);
    Device::LookUpHost("youtu.be");
    Device::LookUpHost("m.youtube.com");
    EXPECT_TRUE(ReachableSoon("youtu.be"));
    ASSERT_TRUE(resolver->WaitAnswered(2));
    EXPECT_FALSE(Device::HostReachable("m.youtube.com"));
    EXPECT_TRUE(Device::HostReachable("")) << "a local clip needs the route only";
    EXPECT_FALSE(Device::HostReachable("www.youtube.com")) << "not asked ahead: not known yet";
    ASSERT_TRUE(resolver->WaitAnswered(3)) << "but asked now, for the next time";
    EXPECT_FALSE(Device::HostReachable("www.youtube.com"));
    Device::SetNetworkReachable(false);
    Device::LookUpHost("music.youtube.com");
    EXPECT_FALSE(Device::HostReachable("youtu.be"));
    EXPECT_EQ(resolver->Asked().size(), 3u) << "no lookups without a route";
    Device::SetHostResolver(nullptr);
}

}  // namespace
