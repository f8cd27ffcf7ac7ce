// The lazy lookup of the scene's managers: found once, then cached; searched again only when the
// cached object is gone; the same error text for every manager.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "menus/popup_manager.h"
#include "platform/base/log.h"
#include "platform/scene/scene.h"

namespace {

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.MakeActive();
        Log::SetEcho(false);
        Log::SetSink([this](bool isError, std::string_view text) {
            if (isError) errors.emplace_back(text);
        });
    }
    void TearDown() override {
        Log::SetSink(nullptr);
        Log::SetEcho(true);
    }
    Scene scene;
    std::vector<std::string> errors;
};

template <class T>
void CachedUntilDestroyed(Scene& scene, std::vector<std::string>& errors, const std::function<T*()>& lookup) {
    GameObject& first = scene.CreateRoot("First");
    T& a = first.AddComponent<T>();
    EXPECT_EQ(lookup(), &a);

    // With `a` hidden a fresh search would find `b`; only the cache can still return `a`.
    GameObject& second = scene.CreateRoot("Second");
    T& b = second.AddComponent<T>();
    first.SetActive(false);
    EXPECT_EQ(lookup(), &a) << "the cached manager is returned without a new search";

    scene.Destroy(first);
    scene.EndFrame();  // destruction only, so no manager starts up
    EXPECT_EQ(lookup(), &b) << "a destroyed manager is searched for again";
    EXPECT_TRUE(errors.empty());
}

TEST_F(SingletonTest, GameManagerIsCachedUntilItsObjectIsDestroyed) {
    CachedUntilDestroyed<GameManager>(scene, errors, [] { return GameManager::Instance(); });
}

TEST_F(SingletonTest, PopupManagerIsCachedUntilItsObjectIsDestroyed) {
    CachedUntilDestroyed<PopupManager>(scene, errors, [] { return PopupManager::Instance(); });
}

TEST_F(SingletonTest, MissingManagerLogsTheSameErrorForBoth) {
    const std::vector<std::pair<const char*, std::function<bool()>>> lookups = {
        {"GameManager", [] { return GameManager::Instance() == nullptr; }},
        {"PopupManager", [] { return PopupManager::Instance() == nullptr; }},
    };
    // A hidden manager does not count either.
    scene.CreateRoot("Hidden").AddComponent<GameManager>().gameObject().SetActive(false);
    for (const auto& [name, isNull] : lookups) {
        SCOPED_TRACE(name);
        errors.clear();
        EXPECT_TRUE(isNull());
        EXPECT_EQ(errors, std::vector<std::string>{"Error Can not find 'GameMainManager' class!!"});
    }
}

TEST_F(SingletonTest, ManagerAddedAfterAFailedLookupIsFound) {
    EXPECT_EQ(GameManager::Instance(), nullptr);
    GameManager& gm = scene.CreateRoot("GameManager").AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(), &gm);
}

}  // namespace
