// The result screen's figures, from a match played to its 19th piece: both sides' points and
// the men and queen each pocketed, the coins the match earned and the balance, the round of a
// tournament; in both languages and both modes.
#include "scenes/match_result_panel.h"

#include <string>
#include <vector>

#include "frontend/pub_r.h"
#include "match/match_fixture.h"

namespace matchtest {
namespace {

struct Case {
  const char* name;
  int gameMode, isTournament, tournamentLevel, language;
  std::vector<const char*> side1Drops, side2Drops;  // pieces pocketed in one shot of each side
  const char* names[2];
  const char* points[2];
  const char* pieces[2];
  const char* coins;
  const char* round;
};

class MatchResultPanelTest : public MatchFixture {
 protected:
  void TearDown() override {
    pubR::language_option = 0;
    MatchFixture::TearDown();
  }
  std::string text(const char* name) { return findAny(name)->getComponent<engine::TextLabel>()->text; }
  // One shot of the side to play that drops `drops`, one piece in each pocket.
  void shotDropping(const char* by, const std::vector<const char*>& drops) {
    shoot(by);
    runSeconds(0.5);
    const char* pockets[] = {"LeftBottom", "RightBottom", "LeftTop", "RightTop"};
    for (size_t i = 0; i < drops.size(); ++i) dropInPocket(piece(drops[i]), pockets[i % 4]);
    runSeconds(0.2);
  }
};

TEST_F(MatchResultPanelTest, TheFiguresOfTheMatchPlayed) {
  const Case cases[] = {
      {"a win against the computer", 0, 0, 0, 0, {"WhiteMan-1", "BlackMan-1", "Queen"}, {"BlackMan-2"},
       {"YOU", "COMPUTER"}, {"40", "5"}, {"WHITE 1  ·  BLACK 1  ·  QUEEN", "WHITE 0  ·  BLACK 1"},
       "COINS EARNED +100     BALANCE 350", ""},
      {"a loss, in Arabic", 0, 0, 0, 1, {"WhiteMan-1"}, {"WhiteMan-2", "BlackMan-2", "Queen"},
       {"أنت", "الكمبيوتر"}, {"١٠", "٤٠"}, {"أبيض ١  ·  أسود ٠", "أبيض ١  ·  أسود ١  ·  الملكة"},
       "العملات المكتسبة +٠     الرصيد ٢٥٠", ""},
      {"two players earn no coins", 1, 0, 0, 0, {"BlackMan-1"}, {"WhiteMan-2", "WhiteMan-3"},
       {"PLAYER 1", "PLAYER 2"}, {"5", "20"}, {"WHITE 0  ·  BLACK 1", "WHITE 2  ·  BLACK 0"}, "", ""},
      {"a tournament's semi-final", 0, 1, 1, 0, {"WhiteMan-1", "WhiteMan-4"}, {"BlackMan-2"},
       {"YOU", "COMPUTER"}, {"20", "5"}, {"WHITE 2  ·  BLACK 0", "WHITE 0  ·  BLACK 1"},
       "COINS EARNED +100     BALANCE 350", "SEMI-FINAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PreferenceStore& store = runtime.prefs();
    store.setInt("GameMode", c.gameMode);
    store.setInt("IsTournament", c.isTournament);
    store.setInt("TorunamentLevel", c.tournamentLevel);
    store.setInt("PlayerMoney", 250);
    pubR::language_option = c.language;
    load();
    // The drops below are the match's last pieces: the one that makes 19 ends it.
    GlobalGameManager::TotalPocketedPieces =
        19 - static_cast<int>(c.side1Drops.size() + c.side2Drops.size());
    shotDropping("Player", c.side1Drops);
    ASSERT_TRUE(runUntil([] { return !GlobalGameManager::goalHappened; }, 8.0));
    giveTurnToSide2();
    shotDropping(c.gameMode == 1 ? "Player_2" : "Opponent", c.side2Drops);
    ASSERT_TRUE(runUntil([] { return GlobalGameManager::gameIsFinished; }, 8.0));
    runner.runFrame();
    ASSERT_TRUE(gm().gameStatusPlane->activeInHierarchy());
    EXPECT_EQ(text("StatusSide1Name"), c.names[0]);
    EXPECT_EQ(text("StatusSide2Name"), c.names[1]);
    EXPECT_EQ(text("StatusSide1Points"), c.points[0]);
    EXPECT_EQ(text("StatusSide2Points"), c.points[1]);
    EXPECT_EQ(text("StatusSide1Pieces"), c.pieces[0]);
    EXPECT_EQ(text("StatusSide2Pieces"), c.pieces[1]);
    EXPECT_EQ(text("StatusCoins"), c.coins);
    EXPECT_EQ(text("StatusRound"), c.round);
    // The referee clears its counters at the end; the screen keeps the match's figures.
    EXPECT_EQ(GlobalGameManager::WhiteGeeti, 0);
  }
}

TEST(MatchResultPanelTextTest, RoundsAndTheQueensHolder) {
  EXPECT_EQ(MatchResultPanel::roundText(0, 0), "QUARTER-FINAL");
  EXPECT_EQ(MatchResultPanel::roundText(2, 0), "FINAL");
  EXPECT_EQ(MatchResultPanel::roundText(2, 1), "النهائي");
  EXPECT_EQ(MatchResultPanel::roundText(3, 0), "") << "past the final there is no round to name";
  EXPECT_EQ(MatchResultPanel::roundText(-1, 0), "");
  // The queen is the side's that pocketed her last; a piece with no side to credit counts for none.
  MatchFigures::reset();
  MatchFigures::credit(1, false, true);
  EXPECT_EQ(MatchFigures::queenSide, 1);
  MatchFigures::credit(2, false, true);
  EXPECT_EQ(MatchFigures::queenSide, 2) << "the side that pocketed her last";
  MatchFigures::credit(0, true, false);
  EXPECT_EQ(MatchFigures::sides[0].whites + MatchFigures::sides[1].whites, 0) << "no side, no credit";
}

}  // namespace
}  // namespace matchtest
