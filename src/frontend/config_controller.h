// ConfigController: the match set-up "Config-c#". Each side picks a team (a flag, which sets its
// shot power and turn time) and a formation among those it owns, the players pick the match
// length, and START saves the choices and opens the match (or the tournament screen in
// tournament mode). With a tournament under way the screen hands over to the tournament screen
// at once.
//
// Team arrows step through every available team: teams 11 to 20 are free, 0 to 10 come with
// the shop's three team packs. With no pack bought the arrows stop at 11 and 20; once one is
// owned they wrap around and skip the locked teams.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "frontend/screen_controller.h"

class ConfigController final : public ScreenController {
 public:
  static constexpr int kTeams = 21;
  static constexpr int kFormations = 5;
  static constexpr int kTimes = 3;
  static constexpr double kStartWait = 0.5;
  static constexpr double kFlagWait = 0.07;
  // In a tournament the turn timing stands here, beside side 1's board in the middle (the
  // formation's picture above it).
  static constexpr float kTournamentTurnsX = 10.6f;

  ConfigController() : ScreenController(11) {}

  int p1TeamCounter = 11;
  int p2TeamCounter = 12;
  int p1FormationCounter = 0;
  int p2FormationCounter = 0;
  int timeCounter = 0;  // 0, 1, 2: 180, 300, 480 s
  int levelCounter = 0;  // the computer's level: 0 Easy, 1 Medium, 2 Hard
  int turnsCounter = 0;  // saved "QuickTurns": 0 the full timing, 1 quick turns
  int rulesCounter = 0;  // saved "Rules": 0 Points, 1 Classic
  int isTournamentMode = 0;
  std::array<bool, kTeams> isAvailableTeam{};
  std::array<bool, kFormations> isAvailableForm{};

  // Scene settings.
  std::vector<engine::TextureId> availableTeams;   // flags by team index
  std::vector<std::string> CountryNames;           // by team index
  std::vector<std::string> CountryNames_arab;
  std::vector<std::string> availableFormations;    // formation names by index
  std::vector<std::string> availableFormations_arab;
  std::vector<std::string> availableTimes;         // match-length labels
  std::vector<std::string> availableLevels;        // the computer's level names, by level
  std::vector<std::string> availableLevels_arab;
  std::vector<std::string> availableTurns;         // the turn timings' names: full, quick
  std::vector<std::string> availableTurns_arab;
  std::vector<std::string> availableRules;         // the rule sets' names: points, classic
  std::vector<std::string> availableRules_arab;
  engine::TextLabel* Player1 = nullptr;            // country names
  engine::TextLabel* Player2 = nullptr;
  engine::TextLabel* Player1_arab = nullptr;
  engine::TextLabel* Player2_arab = nullptr;
  engine::SceneObject* p1Team = nullptr;           // flags
  engine::SceneObject* p2Team = nullptr;
  engine::SceneObject* p1PowerBar = nullptr;
  engine::SceneObject* p1TimeBar = nullptr;
  engine::SceneObject* p2PowerBar = nullptr;
  engine::SceneObject* p2TimeBar = nullptr;
  engine::TextLabel* p1FormationLabel = nullptr;
  engine::TextLabel* p2FormationLabel = nullptr;
  engine::TextLabel* p1FormationLabel_arab = nullptr;
  engine::TextLabel* p2FormationLabel_arab = nullptr;
  engine::TextLabel* gameTimeLabel = nullptr;
  engine::SceneObject* p1TeamSel = nullptr;
  engine::SceneObject* p1FormationSel = nullptr;
  engine::SceneObject* p2TeamSel = nullptr;
  engine::SceneObject* p2FormationSel = nullptr;
  engine::SceneObject* timeSel = nullptr;
  // The computer's level: shown in one-player matches outside a tournament (a tournament's
  // level goes by its round).
  engine::SceneObject* levelSel = nullptr;
  engine::TextLabel* levelLabel = nullptr;
  engine::TextLabel* levelLabel_arab = nullptr;
  // Full-length or quick turns, beside the match length, in every mode.
  engine::SceneObject* turnsSel = nullptr;
  engine::TextLabel* turnsLabel = nullptr;
  engine::TextLabel* turnsLabel_arab = nullptr;
  // Points or Classic, in one- and two-player matches (a tournament is played by Points).
  engine::SceneObject* rulesSel = nullptr;
  engine::TextLabel* rulesLabel = nullptr;
  engine::TextLabel* rulesLabel_arab = nullptr;
  engine::SceneObject* playBtn = nullptr;
  engine::SceneObject* VsModeTitle = nullptr;
  engine::SceneObject* QuickMatchTitle = nullptr;
  engine::SceneObject* Tournament = nullptr;
  engine::SceneObject* arab_3_min = nullptr;
  engine::SceneObject* arab_5_min = nullptr;
  engine::SceneObject* arab_8_min = nullptr;
  // The four team arrows (player 1 left and right, side 2 left and right); an arrow that would
  // do nothing is shown faded.
  std::array<engine::Renderer*, 4> teamArrows{};

  // The set-up: titles, tournament branch, bars, labels.
  void awake() override;

  void team_init();
  void checkAvailableTeam();
  void checkAvailableForm();
  void fixCounterLengths();
  void language() override;

 protected:
  engine::Task pressButton(std::string_view name) override;
  // The device's back button returns to the menu, saving nothing.
  void afterTaps() override;

 private:
  engine::Task teamArrow(int side, int direction);
  engine::Task formationArrow(int side, int direction);
  engine::Task timeArrow(int direction);
  engine::Task levelArrow(int direction);
  void showLevel();
  engine::Task turnsArrow();
  void showTurns();
  engine::Task rulesArrow();
  void showRules();
  bool offersLevel() const { return levelSel != nullptr && levelSel->activeSelf(); }
  engine::Task startMatch();
  engine::Task back();
  bool teamArrowAllowed(int counter, int direction);
  void teamStep(int side, int direction);
  void formationStep(int side, int direction);
  void showCountryNames();
  void showFormation(int side);
  void showTime();
  void setBars(int side, int team);
  bool anyBoughtTeam() const;
  void showTeamArrows();
};
