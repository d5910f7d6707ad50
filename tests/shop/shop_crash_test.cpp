// A purchase on a real profile file, with the game killed at every write the tap makes and
// started again: the coins and the item are kept together or not at all, so a kill can neither
// take the coins without the item nor hand out the item for free.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/prefs/sqlite/temp_folder.h"
#include "engine/prefs/sqlite/write_killer.h"
#include "frontend/front_end_fixture.h"
#include "frontend/profile_keys.h"
#include "frontend/scene_names.h"
#include "scenes/shop_scenes.h"

namespace fronttest {
namespace {

namespace fs = std::filesystem;
using ShopCrashTest = FrontEndFixture;

int waitFor(pid_t child, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

TEST_F(ShopCrashTest, AKillAtAnyWriteOfAPurchaseKeepsCoinsAndItemTogether) {
  const TempFolder folder;
  const std::string path = folder.path() + "/profile.db";
  const int price = scenes::kTeamOffers[0].price;
  const std::string itemKey = profile::shopItemKey(scenes::kTeamOffers[0].itemIndex);
  bool sawUntouched = false;
  bool sawBought = false;
  for (int killAt = 1; killAt < 200; ++killAt) {
    SCOPED_TRACE("killed before write " + std::to_string(killAt));
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", ".lock"}) fs::remove(path + suffix, ec);
    {
      const auto store = engine::openProfile(path);
      ASSERT_TRUE(store);
      store->setInt(profile::kPlayerMoney, 1000);
    }

    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      close(reports[0]);
      writekiller::arm(0);
      auto store = engine::openProfile(path);
      if (!store) _exit(3);
      runtime.setPrefs(std::move(store));
      if (!runtime.scenes().loadNow(scene::kShopTeam)) _exit(5);
      runner.runFrame();
      writekiller::arm(killAt);
      tap("shopItem_1");
      const char returned = 'r';
      if (write(reports[1], &returned, 1) != 1) _exit(4);
      runtime.setPrefs(std::make_unique<engine::MemoryPreferenceStore>());
      _exit(0);
    }
    close(reports[1]);
    const int status = waitFor(child, 60);
    char report = 0;
    const bool returned = read(reports[0], &report, 1) == 1;
    close(reports[0]);
    ASSERT_NE(status, -1) << "the child hung";
    ASSERT_TRUE(WIFEXITED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << status;
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0);
    }

    auto reopened = engine::openProfile(path);
    ASSERT_TRUE(reopened);
    const int money = reopened->getInt(profile::kPlayerMoney);
    const bool owned = reopened->getInt(itemKey) == 1;
    const bool untouched = money == 1000 && !owned;
    const bool bought = money == 1000 - price && owned;
    ASSERT_TRUE(untouched || bought) << "coins " << money << ", item owned " << owned;
    if (returned) {
      EXPECT_TRUE(bought) << "the tap returned, so the purchase was saved";
    }
    if (untouched && !sawUntouched) {
      // Started again: the shop sells the item, once.
      runtime.setPrefs(std::move(reopened));
      load(scene::kShopTeam);
      EXPECT_EQ(text("PlayerMoney"), "1000");
      tap("shopItem_1");
      EXPECT_EQ(runtime.prefs().getInt(profile::kPlayerMoney), 1000 - price);
      runtime.setPrefs(std::make_unique<engine::MemoryPreferenceStore>());
    }
    sawUntouched = sawUntouched || untouched;
    sawBought = sawBought || bought;
    if (WIFEXITED(status)) break;  // no write left to die at
  }
  EXPECT_TRUE(sawUntouched);
  EXPECT_TRUE(sawBought);
}

}  // namespace
}  // namespace fronttest
