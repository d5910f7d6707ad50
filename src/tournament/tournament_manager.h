// TournamentManager: the tournament screen "Tournament-c#", an eight-team knock-out. The player's
// team and seven computer teams are drawn into level A (four pairs); the winners move up to
// level B (two pairs), then to the final (level C) and the champion (level D). Only the
// player's matches are played, as single-player matches in "Game-c#"; the other pairs of a
// level are decided by a coin toss when the screen opens after the player's match.
//
// Everything lives in the saved profile: the level reached ("TorunamentLevel", raised by the
// match end), the player's last result ("TorunamentMatchResult", written by the match end) and
// the bracket keys. The screen shows the level it finds, so a tournament survives leaving the
// screen and restarting the game at any moment.
//
// The start button's caption says what it will do: "Start" the first match, "Continue" to the
// next one, "Exit" after a loss or draw, "Finish" to collect the title's prize, "Oh No!!" after
// a lost final. The exit button leaves the tournament for good.
//
// Keys: W and L (development shortcuts) record a won / lost match and reopen the screen; R
// starts a fresh draw; Escape (the back button) goes to the menu with the tournament kept; P
// writes the bracket to the log.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "frontend/screen_controller.h"

class BracketView;

class TournamentManager final : public ScreenController {
 public:
  static constexpr int kTeams = 21;
  static constexpr int kFirstDrawnTeam = 11;  // the computer teams come from 11 to 20
  static constexpr int kLastDrawnTeam = 20;
  static constexpr int kPrize = 5000;
  static constexpr double kPressWait = 0.5;

  // The level copied from "TorunamentLevel" when the screen opened: 0 nothing played yet,
  // 1 the level-A match played, 2 the level-B match, 3 the final.
  static inline int torunamentLevel = 0;

  TournamentManager() : ScreenController(11) {}

  // Scene settings.
  std::vector<engine::TextureId> availableFlags;  // by team index
  engine::TextureId neutralFlag = 0;              // for a saved team that is none of them
  std::array<engine::SceneObject*, 8> LevelATeams{};  // flags, in bracket order
  std::array<engine::SceneObject*, 4> LevelBTeams{};  // renderers start hidden
  std::array<engine::SceneObject*, 2> LevelCTeams{};
  std::array<engine::SceneObject*, 1> LevelDTeams{};
  engine::SceneObject* btnStart = nullptr;       // its collider starts disabled
  engine::TextLabel* btnStartText = nullptr;     // the caption, English
  engine::TextLabel* btnStartText_arab = nullptr;
  engine::SceneObject* btnExit = nullptr;
  // The five captions of the start button, by language.
  std::array<std::string, 5> captions;       // Start, Continue, Exit, Finish, Oh No!!
  std::array<std::string, 5> captions_arab;
  // The start button's face for each caption (0 keeps the face it has).
  std::array<engine::TextureId, 5> captionFaces{};
  // Names, highlights and lines of the bracket (optional).
  BracketView* bracket = nullptr;

  enum Caption { kCaptionStart, kCaptionContinue, kCaptionExit, kCaptionFinish, kCaptionOhNo };

  // Time scale 1 and the 0.02 s physics step, then the level found in the profile.
  void awake() override;

  // The draw (level 0) and the three levels after each of the player's matches.
  void setLevelASettings();
  void setLevelBSettings();
  void setLevelCSettings();
  void setLevelDSettings();
  // Deletes the level, the result and every bracket key, all together.
  void resetTournamentSettings();
  // Shuffles `_List` in place so that every entry leaves its place (a single cycle).
  void shuffleList(std::vector<int>& _List);
  // Starts the player's next match, or ends the tournament (paying the prize for the title).
  void processStart();
  // The bracket to the log, one line per slot.
  void printTeams();
  // The W and L shortcuts.
  void AdvanceInTournament();

  // The team shown in each slot, -1 where nothing is shown: level A 0..7, B 8..11, C 12..13,
  // the champion 14.
  static constexpr int kSlots = 15;
  const std::array<int, kSlots>& shownTeams() const { return shown_; }
  // The caption the start button shows, -1 before any.
  int caption() const { return caption_; }

 protected:
  engine::Task pressButton(std::string_view name) override;
  void afterTaps() override;

 private:
  engine::Task startPressed();
  engine::Task exitPressed();
  void showLevelA();
  void showLevelB();
  void showLevelC();
  void showSlot(engine::SceneObject* slot, int index, int team);
  // One round after the player's match: the player's pair (0) takes the saved result, the
  // others a coin toss; each pair's results and winners are saved together and the winners shown.
  void playRound(std::string_view entrantsPrefix, std::string_view resultsPrefix, std::string_view winnersPrefix,
                 engine::SceneObject* const* winnerSlots, int pairs, int firstShown);
  void setCaption(Caption c);
  void enableStart();
  void hideExit();
  // A won or lost match as the match end records it, then the screen again.
  void recordShortcut(int result);
  void refreshBracket();
  bool coinToss();

  std::array<int, kSlots> shown_{};
  int caption_ = -1;
  // Set once a press that leaves the screen has been taken: a second tap while its wait runs
  // must not start a second match or end the tournament twice.
  bool leaving_ = false;
};
