// The in-memory profile that tests and throwaway runs use in place of the player's file.
#include <gtest/gtest.h>

#include "engine/prefs/preference_store.h"

namespace {

TEST(MemoryPreferenceStoreTest, ReadsWritesAndDeletesLikeTheSavedProfile) {
  engine::MemoryPreferenceStore store;
  EXPECT_EQ(store.getInt("coins"), 0);
  EXPECT_EQ(store.getInt("coins", 42), 42);
  EXPECT_FALSE(store.hasKey("coins"));

  store.setInt("coins", 0);
  EXPECT_TRUE(store.hasKey("coins"));
  EXPECT_EQ(store.getInt("coins", 42), 0);

  store.setInt("coins", -7);
  store.setInt("gems", 3);
  EXPECT_EQ(store.getInt("coins"), -7);

  store.deleteKey("coins");
  store.deleteKey("never-set");
  EXPECT_FALSE(store.hasKey("coins"));
  EXPECT_EQ(store.getInt("coins", 5), 5);
  EXPECT_EQ(store.getInt("gems"), 3);
}

}  // namespace
