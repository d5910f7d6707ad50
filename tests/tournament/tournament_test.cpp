// The tournament screen on its real scene: the draw, each level's saved keys and winners, the
// captions, the prize, the exit button and the keys.
#include <algorithm>
#include <set>

#include "frontend/pub_r.h"
#include "frontend/texts.h"
#include "profile/profile_values.h"
#include "tournament/bracket_view.h"
#include "tournament/tournament_fixture.h"

namespace tourneytest {
namespace {

using TournamentTest = TournamentFixture;

// Every draw keeps the player in slot 0 and fills slots 1 to 7 with seven different teams of
// 11 to 20, never the player's own; every team of the pool turns up over many draws; and the
// shuffle moves every entry (slot k never holds the k-th team of the pool in rising order).
TEST_F(TournamentTest, TheDrawNeverMeetsThePlayersOwnTeamAndMovesEveryEntry) {
  for (const int player : {0, 10, 11, 16, 20}) {
    SCOPED_TRACE("player team " + std::to_string(player));
    store->setInt(profile::kPlayerFlag, player);
    std::vector<int> pool;
    for (int t = 11; t <= 20; ++t)
      if (t != player) pool.push_back(t);
    std::set<int> seen;
    openTournament();
    for (int draw = 0; draw < 40; ++draw) {
      ASSERT_EQ(team(0), player);
      ASSERT_EQ(flagShown("LevelA0"), player);
      std::set<int> drawn;
      for (int k = 1; k < 8; ++k) {
        const int t = team(k);
        ASSERT_GE(t, 11);
        ASSERT_LE(t, 20);
        ASSERT_NE(t, player);
        ASSERT_NE(t, pool[static_cast<size_t>(k - 1)]) << "slot " << k << " kept its place";
        ASSERT_EQ(flagShown("LevelA" + std::to_string(k)), t);
        ASSERT_EQ(text("LevelA" + std::to_string(k) + "Name-En"), kEnglishTexts.countries[static_cast<size_t>(t)]);
        drawn.insert(t);
      }
      ASSERT_EQ(drawn.size(), 7u);
      seen.insert(drawn.begin(), drawn.end());
      // Nothing above level A yet, and only the draw is saved.
      for (const char* upper : {"LevelB0", "LevelC0", "LevelD0"}) ASSERT_EQ(flagShown(upper), -1) << upper;
      ASSERT_EQ(saved().size(), 8u);
      EXPECT_EQ(caption(), "Start");
      EXPECT_TRUE(startOpen());
      EXPECT_TRUE(exitShown());
      key(engine::Key::R);  // a fresh draw
    }
    EXPECT_EQ(seen, std::set<int>(pool.begin(), pool.end()));
  }
}

// The shuffle is a single cycle through all entries, and every such cycle can come out.
TEST_F(TournamentTest, ShuffleListIsAUniformSingleCycle) {
  openTournament();
  TournamentManager& m = manager();
  for (size_t n = 1; n <= 10; ++n) {
    for (int run = 0; run < 50; ++run) {
      std::vector<int> list(n);
      for (size_t i = 0; i < n; ++i) list[i] = static_cast<int>(i);
      m.shuffleList(list);
      size_t at = 0, length = 0;
      do {
        at = static_cast<size_t>(list[at]);
        ++length;
      } while (at != 0 && length <= n);
      ASSERT_EQ(length, n) << "not one cycle through " << n << " entries";
    }
  }
  std::set<std::vector<int>> cycles;
  for (int run = 0; run < 400; ++run) {
    std::vector<int> list = {0, 1, 2, 3};
    m.shuffleList(list);
    cycles.insert(list);
  }
  EXPECT_EQ(cycles.size(), 6u);  // (4 - 1)! cycles of four entries
}

// Each level after the player's match: the saved results and winners, the flags that move up,
// the caption and the exit button; the levels below stay as saved.
TEST_F(TournamentTest, EachLevelSavesItsResultsAndWinnersOnTopOfTheLevelsBelow) {
  struct Case {
    std::vector<engine::Key> results;  // W for a win, L for a loss, one per match played
    const char* caption;
    bool exitButton;
  };
  const Case cases[] = {
      {{engine::Key::W}, "Continue", true},
      {{engine::Key::L}, "Exit", false},
      {{engine::Key::W, engine::Key::W}, "Continue", true},
      {{engine::Key::W, engine::Key::L}, "Exit", false},
      {{engine::Key::W, engine::Key::W, engine::Key::W}, "Finish", false},
      {{engine::Key::W, engine::Key::W, engine::Key::L}, "Oh No!!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + " after " + std::to_string(c.results.size()) + " matches");
    for (const std::string& k : tournamentKeys()) store->deleteKey(k);
    store->setInt(profile::kPlayerFlag, 13);
    openTournament();
    const Keys draw = saved();
    Keys below = draw;
    for (size_t m = 0; m < c.results.size(); ++m) {
      shortcut(c.results[m]);
      const int level = static_cast<int>(m) + 1;
      const int result = c.results[m] == engine::Key::W ? 1 : 0;
      ASSERT_EQ(get(profile::kTorunamentLevel), level);
      ASSERT_EQ(get(profile::kTorunamentMatchResult), result);
      // What was saved below this level is still there, unchanged.
      Keys now = saved();
      for (const auto& [k, v] : below) {
        if (k == profile::kTorunamentLevel || k == profile::kTorunamentMatchResult) continue;
        ASSERT_EQ(now.count(k), 1u) << k;
        ASSERT_EQ(now[k], v) << k;
      }
      below = now;
    }
    const int level = static_cast<int>(c.results.size());
    // Level A's pairs and their winners.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(flagShown("LevelA" + std::to_string(k)), team(k));
    for (int k = 0; k < 4; ++k) {
      const int r = get(profile::kMatchResultsLevelAPrefix, k);
      ASSERT_TRUE(r == 0 || r == 1);
      EXPECT_EQ(winnerA(k), team(r == 1 ? 2 * k : 2 * k + 1));
      EXPECT_EQ(flagShown("LevelB" + std::to_string(k)), winnerA(k));
    }
    EXPECT_EQ(get(profile::kMatchResultsLevelAPrefix, 0), c.results[0] == engine::Key::W ? 1 : 0);
    if (level >= 2) {
      for (int k = 0; k < 2; ++k) {
        const int r = get(profile::kMatchResultsLevelBPrefix, k);
        ASSERT_TRUE(r == 0 || r == 1);
        EXPECT_EQ(winnerB(k), winnerA(r == 1 ? 2 * k : 2 * k + 1));
        EXPECT_EQ(flagShown("LevelC" + std::to_string(k)), winnerB(k));
      }
      EXPECT_EQ(get(profile::kMatchResultsLevelBPrefix, 0), c.results[1] == engine::Key::W ? 1 : 0);
    } else {
      EXPECT_EQ(flagShown("LevelC0"), -1);
      EXPECT_FALSE(store->hasKey("WinnersLevelB0"));
    }
    if (level == 3) {
      // The champion: the player after a won final, the opponent after a lost one.
      const bool won = c.results[2] == engine::Key::W;
      EXPECT_EQ(flagShown("LevelD0"), won ? 13 : winnerB(1));
      EXPECT_EQ(text("LevelD0Name-En"), kEnglishTexts.countries[static_cast<size_t>(won ? 13 : winnerB(1))]);
    } else {
      EXPECT_EQ(flagShown("LevelD0"), -1);
    }
    EXPECT_EQ(caption(), c.caption);
    EXPECT_TRUE(startOpen());
    EXPECT_EQ(exitShown(), c.exitButton);
  }
}

// The bracket reads at a glance: the player's path in gold, the beaten teams greyed, the
// lines of pairs still to play neutral; and a caption says where the player stands.
TEST_F(TournamentTest, TheBracketMarksThePlayersPathAndTheBeatenTeams) {
  store->setInt(profile::kPlayerFlag, 12);
  openTournament();
  // Each shortcut opens the screen again: the view is looked up afresh each time.
  const auto view = [&]() -> BracketView& { return component<BracketView>("TournamentManager"); };
  EXPECT_EQ(view().frames[0]->color, BracketView::kPathGold);
  EXPECT_EQ(view().legs[0][0]->color, BracketView::kOpen);
  EXPECT_EQ(text("Stage-En"), kEnglishTexts.stageQuarterFinal);

  shortcut(engine::Key::W);
  EXPECT_EQ(view().frames[8]->color, BracketView::kPathGold);  // the player moved up
  EXPECT_EQ(view().legs[0][0]->color, BracketView::kPathGold);
  EXPECT_EQ(view().legs[1][0]->color, BracketView::kBeaten);
  EXPECT_EQ(view().flags[1]->color, BracketView::kBeatenFlag);
  EXPECT_EQ(view().flags[0]->color, engine::Color{});
  EXPECT_EQ(view().legs[8][0]->color, BracketView::kOpen);  // the semi-final is still to play
  EXPECT_EQ(text("Stage-En"), kEnglishTexts.stageSemiFinal);

  shortcut(engine::Key::L);
  EXPECT_EQ(view().flags[8]->color, BracketView::kBeatenFlag);  // out in the semi-final
  EXPECT_EQ(view().frames[8]->color, BracketView::kWinnerCream);
  EXPECT_EQ(view().legs[8][0]->color, BracketView::kBeaten);
  EXPECT_EQ(view().legs[9][0]->color, BracketView::kWinnerCream);
  EXPECT_EQ(text("Stage-En"), kEnglishTexts.stageOut);
}

// "Finish" after the won final pays 5000 coins once, on top of what the matches paid, and ends
// the tournament: a second tap while the press waits changes nothing, and the next visit draws
// a new bracket.
TEST_F(TournamentTest, FinishPaysTheTitleOnceAndEndsTheTournament) {
  store->setInt(profile::kPlayerFlag, 15);
  store->setInt(profile::kPlayerMoney, 300);
  openTournament();
  for (int m = 0; m < 3; ++m) shortcut(engine::Key::W);
  ASSERT_EQ(caption(), "Finish");
  tapStart();
  runSeconds(0.3);
  ASSERT_EQ(sceneName(), scene::kTournament);
  tapStart();
  ASSERT_TRUE(reach(scene::kMenu, 0.5));
  runSeconds(1.0);
  EXPECT_EQ(store->getInt(profile::kPlayerMoney), 5300);
  EXPECT_TRUE(saved().empty());
  openTournament();
  EXPECT_EQ(caption(), "Start");
  EXPECT_EQ(saved().size(), 8u);
  EXPECT_EQ(store->getInt(profile::kPlayerMoney), 5300);
}

// Losing ends the tournament without coins whichever button leaves: the start button's "Exit"
// or "Oh No!!", or the exit button (which clears the keys at once, before its wait).
TEST_F(TournamentTest, ALostTournamentOrTheExitButtonClearsEverythingWithoutCoins) {
  struct Case {
    std::vector<engine::Key> results;
    bool exitButton;  // leave with "BtnExit" rather than the start button
  };
  const Case cases[] = {{{engine::Key::L}, false},
                        {{engine::Key::W, engine::Key::W, engine::Key::L}, false},
                        {{}, true},
                        {{engine::Key::W}, true},
                        {{engine::Key::W, engine::Key::W}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.results.size()) + " matches, exit button " + std::to_string(c.exitButton));
    store->setInt(profile::kPlayerMoney, 700);
    openTournament();
    for (engine::Key k : c.results) shortcut(k);
    if (c.exitButton) {
      tapExit();
      EXPECT_TRUE(saved().empty()) << "cleared at once";
      EXPECT_EQ(sceneName(), scene::kTournament);
    } else {
      tapStart();
    }
    ASSERT_TRUE(reach(scene::kMenu, 0.6));
    EXPECT_TRUE(saved().empty());
    EXPECT_EQ(store->getInt(profile::kPlayerMoney), 700);
  }
}

// A lost tournament stays on the screen, with "Exit", at every visit until that button is
// pressed; Escape leaves with the keys kept.
TEST_F(TournamentTest, EscapeKeepsTheTournamentAndALossShowsAgainUntilExit) {
  openTournament();
  shortcut(engine::Key::W);
  shortcut(engine::Key::L);
  const Keys lost = saved();
  for (int visit = 0; visit < 2; ++visit) {
    key(engine::Key::Escape);
    ASSERT_EQ(sceneName(), scene::kMenu);
    EXPECT_EQ(saved().size(), lost.size());
    openTournament();
    EXPECT_EQ(caption(), "Exit");
    EXPECT_FALSE(exitShown());
    EXPECT_EQ(get(profile::kTorunamentLevel), 2);
  }
  // The levels below the loss were kept as saved; only this level's coin tosses are new.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(team(k), lost.at(profile::numberedKey(profile::kTournamentTeamsPrefix, k)));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(winnerA(k), lost.at(profile::numberedKey(profile::kWinnersLevelAPrefix, k)));
}

// W and L only work until the final is played; a second tap on the start button while its
// wait runs does not also run the exit button's reset.
TEST_F(TournamentTest, ShortcutsStopAtTheFinalAndOnePressLeavesTheScreen) {
  openTournament();
  for (int m = 0; m < 3; ++m) shortcut(engine::Key::W);
  const Keys final = saved();
  shortcut(engine::Key::L);
  shortcut(engine::Key::W);
  EXPECT_EQ(saved(), final);
  EXPECT_EQ(caption(), "Finish");

  key(engine::Key::R);
  ASSERT_EQ(get(profile::kTorunamentLevel), -1);
  const Keys draw = saved();
  tapStart();
  runSeconds(0.3);
  tapExit();
  ASSERT_TRUE(reach(scene::kGame, 0.5));
  EXPECT_EQ(saved(), draw) << "the exit button was taken after the start button";
  EXPECT_EQ(store->getInt(profile::kPlayerFlag), team(0));
  EXPECT_EQ(store->getInt(profile::kOpponentFlag), team(1));
  EXPECT_EQ(store->getInt(profile::kGameMode), 0);
  EXPECT_EQ(store->getInt(profile::kIsTournament), 1);
}

// A damaged profile: a saved level no match end writes shows an empty bracket with the start
// button closed, and the exit button still clears it; a saved team that is none of the 21 is
// drawn as the neutral team (its flag, never an empty box), against the ten teams of 11 to 20.
TEST_F(TournamentTest, ADamagedProfileShowsWhatItCanAndCanStillBeLeft) {
  store->setInt(profile::kTorunamentLevel, 7);
  store->setInt(profile::numberedKey(profile::kTournamentTeamsPrefix, 3), 99);
  openTournament();
  EXPECT_FALSE(startOpen());
  EXPECT_TRUE(exitShown());
  for (const char* slot : {"LevelA0", "LevelB0", "LevelC0", "LevelD0"}) EXPECT_EQ(flagShown(slot), -1) << slot;
  tapExit();
  ASSERT_TRUE(reach(scene::kMenu, 0.6));
  EXPECT_TRUE(saved().empty());

  store->setInt(profile::kPlayerFlag, 99);
  openTournament();
  EXPECT_EQ(team(0), profile::kNeutralTeam);
  EXPECT_EQ(flagShown("LevelA0"), kNeutralFlagShown);
  for (int k = 1; k < 8; ++k) {
    EXPECT_GE(team(k), 11);
    EXPECT_LE(team(k), 20);
  }
  EXPECT_TRUE(startOpen());

  // A bracket under way whose saved entrants and winners hold teams the game never writes.
  store->setInt(profile::kTorunamentLevel, 2);
  store->setInt(profile::kTorunamentMatchResult, 1);
  for (int k = 0; k < 8; ++k) store->setInt(profile::numberedKey(profile::kTournamentTeamsPrefix, k), 11 + k);
  store->setInt(profile::numberedKey(profile::kTournamentTeamsPrefix, 3), 99);
  store->setInt(profile::numberedKey(profile::kTournamentTeamsPrefix, 5), -7);
  for (int k = 0; k < 4; ++k) store->setInt(profile::numberedKey(profile::kWinnersLevelAPrefix, k), 11 + 2 * k);
  store->setInt(profile::numberedKey(profile::kWinnersLevelAPrefix, 1), 1000);
  openTournament();
  EXPECT_EQ(flagShown("LevelA3"), kNeutralFlagShown);
  EXPECT_EQ(flagShown("LevelA5"), kNeutralFlagShown);
  EXPECT_EQ(flagShown("LevelB1"), kNeutralFlagShown);
  EXPECT_EQ(flagShown("LevelA2"), 13);
  EXPECT_EQ(flagShown("LevelB0"), 11);
}

// P writes the bracket to the log, one line per slot.
TEST_F(TournamentTest, PWritesTheBracketToTheLog) {
  openTournament();
  shortcut(engine::Key::W);
  shortcut(engine::Key::W);
  std::vector<std::string> lines;
  engine::log::setCapture([&](engine::LogLevel, std::string_view line) {
    if (line.find("Flag Index") != std::string_view::npos) lines.emplace_back(line);
  });
  key(engine::Key::P);
  engine::log::setCapture({});
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], "Team 0 Flag Index = " + std::to_string(team(0)));
  EXPECT_EQ(lines[7], "Team 7 Flag Index = " + std::to_string(team(7)));
  EXPECT_EQ(lines[8], "Winners A 0 Flag Index = " + std::to_string(winnerA(0)));
  EXPECT_EQ(lines[13], "Winners B 1 Flag Index = " + std::to_string(winnerB(1)));
}

// In Arabic the captions and names show in Arabic and the English ones hide.
TEST_F(TournamentTest, ArabicShowsTheArabicCaptionsAndNames) {
  pubR::language_option = 1;
  store->setInt(profile::kPlayerFlag, 17);
  openTournament();
  shortcut(engine::Key::W);
  runner.runFrame();
  EXPECT_TRUE(shown("BtnStart-Ar"));
  EXPECT_FALSE(shown("BtnStart-En"));
  EXPECT_EQ(text("BtnStart-Ar"), kArabicTexts.captionContinue);
  EXPECT_TRUE(shown("LevelA0Name-Ar"));
  EXPECT_EQ(text("LevelA0Name-Ar"), kArabicTexts.countries[17]);
  EXPECT_EQ(text("Stage-Ar"), kArabicTexts.stageSemiFinal);
}

// The prize the bracket announces is the one the title pays, in each language's digits.
TEST_F(TournamentTest, TheBracketAnnouncesThePrizeTheTitlePays) {
  openTournament();
  EXPECT_EQ(text("Prize-En"), "PRIZE " + std::to_string(TournamentManager::kPrize));
  EXPECT_EQ(text("Prize-En"), "PRIZE 5000");
  EXPECT_EQ(text("Prize-Ar"), "الجائزة ٥٠٠٠");
}

}  // namespace
}  // namespace tourneytest
