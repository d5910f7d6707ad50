// The publisher's cap on full-screen adverts: a script of play times, match starts and requests,
// each request answered shown or held back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/full_screen_cap.h"

namespace adstest {
namespace {

struct Step {
  double at;     // seconds of play
  char what;     // 'M' a match starts, 'A' an advert is asked for
  bool shown;    // for 'A': whether it shows
};

struct Script {
  const char* name;
  std::vector<Step> steps;
};

TEST(FullScreenCapTest, RequestsShowAsTheCapSays) {
  const Script scripts[] = {
      {"nothing before the run's first match, however long the menus last",
       {{0, 'A', false}, {200, 'A', false}, {400, 'A', false}, {400, 'M', false}, {411, 'A', true}}},
      {"none in a match's first 10 s, one just after",
       {{5, 'M', false}, {5, 'A', false}, {14.9, 'A', false}, {15, 'A', true}}},
      {"then one per 3 minutes of play, the held-back ones not counted",
       {{0, 'M', false}, {20, 'A', true}, {21, 'A', false}, {120, 'A', false}, {199.9, 'A', false}, {200, 'A', true},
        {201, 'A', false}, {380, 'A', true}}},
      {"a new match's first seconds are free even when 3 minutes have gone",
       {{0, 'M', false}, {10, 'A', true}, {300, 'M', false}, {305, 'A', false}, {310, 'A', true}}},
      {"a restart starts the 10 s again",
       {{0, 'M', false}, {190, 'M', false}, {195, 'A', false}, {199, 'M', false}, {205, 'A', false}, {209, 'A', true}}},
      {"a match start does not reset the 3 minutes",
       {{0, 'M', false}, {10, 'A', true}, {60, 'M', false}, {100, 'A', false}, {189, 'A', false}, {190, 'A', true}}},
  };
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.name);
    ads::FullScreenCap cap;
    for (const Step& step : script.steps) {
      ASSERT_GE(step.at, cap.playSeconds());
      cap.pass(step.at - cap.playSeconds());
      if (step.what == 'M') {
        cap.matchStarted();
        continue;
      }
      const bool allowed = cap.allows();
      EXPECT_EQ(cap.take(), step.shown) << "at " << step.at << " s";
      EXPECT_EQ(allowed, step.shown) << "allows() at " << step.at << " s";
    }
  }
}

TEST(FullScreenCapTest, OtherSettingsAreFollowed) {
  ads::settings::FullScreenCapSettings early;
  early.beforeFirstMatch = true;
  early.everySeconds = 60;
  early.matchStartSeconds = 0;
  ads::FullScreenCap cap(early);
  EXPECT_TRUE(cap.take());  // at once, no match yet
  cap.pass(59);
  EXPECT_FALSE(cap.take());
  cap.pass(-100);  // time never runs back
  cap.pass(1);
  cap.matchStarted();
  EXPECT_TRUE(cap.take());
}

}  // namespace
}  // namespace adstest
