// The two shuffles: n random transpositions, a drawn before b, the swap after both draws.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/game_manager.h"
#include "platform/base/random.h"

namespace {

// The draws the shuffle must make, replayed from the seed: n pairs (a, b) in [0, n).
std::vector<std::pair<int, int>> Draws(std::uint32_t seed, int n) {
    Random::Seed(seed);
    std::vector<std::pair<int, int>> draws;
    for (int i = 0; i < n; ++i) {
        const int a = Random::Range(0, n);
        const int b = Random::Range(0, n);
        draws.emplace_back(a, b);
    }
    return draws;
}

template <class T>
std::vector<T> Transposed(std::vector<T> list, const std::vector<std::pair<int, int>>& draws) {
    for (const auto& [a, b] : draws) std::swap(list[static_cast<std::size_t>(a)], list[static_cast<std::size_t>(b)]);
    return list;
}

TEST(Shuffle, IndexListIsTheAscendingListUnderTheReplayedTranspositions) {
    GameManager gm;
    for (const int n : {2, 3, 5, 15}) {
        for (const std::uint32_t seed : {1u, 7u, 2024u}) {
            SCOPED_TRACE(::testing::Message() << "n=" << n << " seed=" << seed);
            std::vector<int> ascending;
            for (int i = 0; i < n; ++i) ascending.push_back(i);
            const auto expected = Transposed(ascending, Draws(seed, n));
            Random::Seed(seed);
            EXPECT_EQ(gm.GetRandomIndexList(n), expected);
            // Exactly 2n draws were taken: the generator is where the replay left it.
            const int next = Random::Range(0, 1000000);
            Draws(seed, n);
            EXPECT_EQ(next, Random::Range(0, 1000000));
        }
    }
}

// Worked by hand from the generator's draws (a, b), so a change of the procedure or of the
// generator shows here even where a replay would follow it.
TEST(Shuffle, HandWorkedLists) {
    GameManager gm;
    const struct {
        std::uint32_t seed;
        std::vector<std::pair<int, int>> draws;
        std::vector<int> list;
    } cases[] = {
        // 01234 -(1,4)-> 04231 -(0,2)-> 24031 -(3,2)-> 24301 -(1,0)-> 42301 -(2,2)-> 42301
        {11, {{1, 4}, {0, 2}, {3, 2}, {1, 0}, {2, 2}}, {4, 2, 3, 0, 1}},
        // 01234 -(1,3)-> 03214, (2,2), (0,0), (0,0) change nothing, -(1,4)-> 04213
        {3, {{1, 3}, {2, 2}, {0, 0}, {0, 0}, {1, 4}}, {0, 4, 2, 1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        EXPECT_EQ(Draws(c.seed, 5), c.draws);
        Random::Seed(c.seed);
        EXPECT_EQ(gm.GetRandomIndexList(5), c.list);
    }
    Random::Seed(11);
    EXPECT_EQ(gm.ShuffleFromArray(std::vector<std::string>{"yellow", "red", "blue", "green", "white"}),
              (std::vector<std::string>{"white", "blue", "green", "yellow", "red"}));
}

TEST(Shuffle, SmallAndEmptyIndexLists) {
    GameManager gm;
    EXPECT_TRUE(gm.GetRandomIndexList(0).empty());
    EXPECT_TRUE(gm.GetRandomIndexList(-4).empty());
    EXPECT_EQ(gm.GetRandomIndexList(1), std::vector<int>{0});
}

TEST(Shuffle, ShuffleFromArrayMovesElementsLikeTheIndexListAndLeavesItsInput) {
    GameManager gm;
    const std::vector<std::string> input = {"yellow", "red", "blue", "green", "white", "pink"};
    const auto copy = input;
    Random::Seed(77);
    const auto shuffled = gm.ShuffleFromArray(input);
    EXPECT_EQ(input, copy);
    EXPECT_EQ(shuffled, Transposed(input, Draws(77, 6)));

    Random::Seed(77);
    const auto order = gm.GetRandomIndexList(6);
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(shuffled[i], input[static_cast<std::size_t>(order[i])]);

    EXPECT_TRUE(gm.ShuffleFromArray(std::vector<Vec3>{}).empty());
}

}  // namespace
