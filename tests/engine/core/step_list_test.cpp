// A StepList does the same work whether done a step at a time, in one go, or a part of each:
// every item of every loop once, in order where order matters.
#include "engine/core/step_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// A record of the work: single steps as negative marks, loop items as their index plus a base.
struct Log {
  std::mutex mutex;
  std::vector<int> done;
  void add(int v) {
    std::lock_guard lock(mutex);
    done.push_back(v);
  }
};

// A step, a loop of 10 items 3 a step (ranges 0-3, 3-6, 6-9, 9-10), a step, an independent loop
// of 40 items 16 a step that splits over the cores from 8 items in one go.
engine::StepList sample(Log& log) {
  engine::StepList list;
  list.then([&log] { log.add(-1); });
  list.thenRanges(10, 3, [&log](size_t b, size_t e) {
    for (size_t i = b; i < e; ++i) log.add(100 + static_cast<int>(i));
  });
  list.then([&log] { log.add(-2); });
  list.thenIndependent(40, 16, 8, [&log](size_t b, size_t e) {
    for (size_t i = b; i < e; ++i) log.add(200 + static_cast<int>(i));
  });
  return list;
}

std::vector<int> expected() {
  std::vector<int> v{-1};
  for (int i = 0; i < 10; ++i) v.push_back(100 + i);
  v.push_back(-2);
  for (int i = 0; i < 40; ++i) v.push_back(200 + i);
  return v;
}

TEST(StepList, StepByStepTheWorkIsDoneInOrderOneStepAtATime) {
  Log log;
  engine::StepList list = sample(log);
  EXPECT_EQ(list.stepCount(), 1u + 4u + 1u + 3u);
  // The size of each step as it is done: a single step, the loop's ranges, ...
  const std::vector<size_t> sizes{1, 3, 3, 3, 1, 1, 16, 16, 8};
  for (size_t k = 0; k < sizes.size(); ++k) {
    ASSERT_FALSE(list.done()) << "step " << k;
    const size_t before = log.done.size();
    list.step();
    EXPECT_EQ(log.done.size() - before, sizes[k]) << "step " << k;
    EXPECT_EQ(list.stepsDone(), k + 1);
  }
  EXPECT_TRUE(list.done());
  list.step();  // nothing left: nothing done
  EXPECT_EQ(log.done, expected());
}

// However many steps were done before, finishing does the rest once: no item twice, none left
// out, the ordered loop in order.
TEST(StepList, FinishingAfterAnyNumberOfStepsDoesTheRestOnce) {
  for (size_t first = 0; first <= 9; ++first) {
    Log log;
    engine::StepList list = sample(log);
    for (size_t k = 0; k < first; ++k) list.step();
    list.finish();
    EXPECT_TRUE(list.done());
    EXPECT_EQ(list.stepsDone(), list.stepCount());
    std::vector<int> got = log.done;
    // The independent loop may run on several threads at once: its items in any order.
    const auto independent = std::find_if(got.begin(), got.end(), [](int v) { return v >= 200; });
    std::sort(independent, got.end());
    EXPECT_EQ(got, expected()) << "after " << first << " steps";
  }
}

TEST(StepList, AnEmptyLoopIsNoStep) {
  int calls = 0;
  engine::StepList list;
  list.thenRanges(0, 4, [&calls](size_t, size_t) { ++calls; });
  list.thenIndependent(0, 4, 1, [&calls](size_t, size_t) { ++calls; });
  EXPECT_TRUE(list.done());
  EXPECT_EQ(list.stepCount(), 0u);
  list.finish();
  EXPECT_EQ(calls, 0);
}

}  // namespace
