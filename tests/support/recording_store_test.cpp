// The recording store the suites check their writes with: what it writes down, and a rolled-back
// transaction undone as the game's own store undoes it.
#include "support/recording_store.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testsupport::RecordingStore;
using Lines = std::vector<std::string>;

TEST(RecordingStoreTest, WritesAreListedInOrderAndTheJournalAddsTheOutermostBounds) {
  RecordingStore store;
  store.setInt("A", 1);
  store.transaction([&] {
    store.raiseInt("B", 5);
    store.transaction([&] { store.setInt("C", 2); });  // joins the outer one
    store.deleteKey("A");
  });
  EXPECT_EQ(store.writes, (Lines{"A", "B", "C"}));
  EXPECT_EQ(store.journal, (Lines{"A", "begin", "B", "C", "commit"}));
  EXPECT_FALSE(store.hasKey("A"));
  EXPECT_EQ(store.getInt("B"), 5);
  EXPECT_EQ(store.getInt("C"), 2);
}

TEST(RecordingStoreTest, ARolledBackTransactionIsUndoneButStaysWrittenDown) {
  RecordingStore store;
  store.setInt("PlayerMoney", 100);
  EXPECT_THROW(store.transaction([&] {
    store.raiseInt("PlayerMoney", -40);
    store.setInt("shopItem-1", 1);
    throw std::runtime_error("the purchase failed half-way");
  }),
               std::runtime_error);
  EXPECT_EQ(store.getInt("PlayerMoney"), 100);
  EXPECT_FALSE(store.hasKey("shopItem-1"));
  EXPECT_EQ(store.journal, (Lines{"PlayerMoney", "begin", "PlayerMoney", "shopItem-1", "rollback"}));
  // Later writes stand alone again.
  store.setInt("shopItem-2", 1);
  EXPECT_EQ(store.journal.back(), "shopItem-2");
  EXPECT_EQ(store.getInt("shopItem-2"), 1);
}

}  // namespace
