// RecordingStore: a profile kept in memory that writes down what is done to it, for tests that
// check which keys a step writes and which of its writes go together.
//
//   writes   every key set or raised, in order
//   journal  the same, with the bounds of each outermost transaction: "begin", "commit",
//            "rollback"
//
// Deletes are kept but not written down. A transaction that is rolled back is undone, as in the
// game's own store; its writes stay in both lists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/preference_store.h"

namespace testsupport {

class RecordingStore final : public engine::PreferenceStore {
 public:
  int32_t getInt(std::string_view key, int32_t fallback = 0) const override { return inner.getInt(key, fallback); }
  void setInt(std::string_view key, int32_t value) override {
    record(key);
    inner.setInt(key, value);
  }
  bool hasKey(std::string_view key) const override { return inner.hasKey(key); }
  void deleteKey(std::string_view key) override { inner.deleteKey(key); }
  int32_t raiseInt(std::string_view key, int64_t by) override {
    record(key);
    return inner.raiseInt(key, by);
  }

  engine::MemoryPreferenceStore inner;
  std::vector<std::string> writes;
  std::vector<std::string> journal;

 protected:
  void beginTransaction() override {
    journal.emplace_back("begin");
    beforeTransaction_ = inner;
  }
  void commitTransaction() override { journal.emplace_back("commit"); }
  void rollbackTransaction() override {
    journal.emplace_back("rollback");
    inner = beforeTransaction_;
  }

 private:
  void record(std::string_view key) {
    writes.emplace_back(key);
    journal.emplace_back(key);
  }

  engine::MemoryPreferenceStore beforeTransaction_;
};

}  // namespace testsupport
