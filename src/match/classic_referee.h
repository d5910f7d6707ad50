// ClassicReferee: the international rules played on the match scene, on the object tagged
// "GameController" beside GlobalGameManager. It is idle unless the match is played by the Classic
// rule set.
//
// During a stroke it notes what happens in order (pieces pocketed, the striker pocketed, anything
// leaving the board); when the stroke's settle time has passed GlobalGameManager asks it for the
// verdict (ClassicRules::resolveStroke), and it puts back on the board what the rules return to the
// centre circle, re-racks the pieces when a board ends, and says what happened ("FOUL",
// "QUEEN COVERED", …) on its notice label. The game's score is mirrored into the match's scores
// (`WhiteGeeti`, `opponentGoals`), so the score labels, the result and autoplay read it as they
// read a Points match's.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "match/classic_rules.h"

class ClassicReferee final : public engine::Component {
 public:
  // The game under way and the stroke being played; reset by GlobalGameManager::resetMatchState.
  static inline thread_local ClassicGame game;
  static inline thread_local std::vector<StrokeEvent> strokeEvents;
  // The last stroke's verdict.
  static inline thread_local ClassicStroke lastStroke;
  // For each finished board, the loser's men the scene still had in play when it ended (what the
  // board's points must come to, with the queen's).
  static inline thread_local std::vector<int> menOnBoardAtEnd;
  // Fouls in the game so far.
  static inline thread_local int fouls = 0;
  // Strokes resolved in the game so far: a watcher sees a new verdict in `lastStroke` by it.
  static inline thread_local int strokes = 0;

  // Whether every piece in play and the striker have come to rest.
  bool boardAtRest() const;

  // Seconds a notice stays on screen.
  static constexpr double kNoticeSeconds = 2.5;

  // ---- Editor fields ---------------------------------------------------------------------------
  // Each side's colour and its men left on the board, and the board under way.
  engine::TextLabel* side1Colour = nullptr;
  engine::TextLabel* side1Men = nullptr;
  engine::TextLabel* side2Colour = nullptr;
  engine::TextLabel* side2Men = nullptr;
  engine::TextLabel* boardLabel = nullptr;
  engine::TextLabel* notice = nullptr;  // what the last stroke did, for a while
  std::vector<engine::SceneObject*> hiddenInClassic;  // the match clock's titles

  // A new game: board 1, nothing pocketed.
  static void resetGame();
  // A stroke begins: nothing has happened in it yet.
  static void beginStroke();
  // Something happened in the stroke under way.
  static void note(StrokeEvent event);

  // The stroke of `shooter` has settled: notes anything off the board, asks the rules, puts back
  // what they return (re-racking after a board), mirrors the score and shows the notice. Returns
  // the verdict.
  ClassicStroke endStroke(MatchSide shooter);

  // The turn of `side` ended without a stroke (its shot clock ran out): a queen it held goes back.
  void turnEnded(MatchSide side);

  // The pocket took the striker (the pocket's catch, as for a man): it is out of play until the
  // next turn begins.
  void takeStriker(engine::SceneObject& striker);
  // The striker back in play at a turn's start.
  void restoreStriker();

  // The colour side `side` plays in the board under way.
  static ManColour colourOf(MatchSide side) { return ClassicRules::colourOf(side, game.board); }

  // The piece a straight shot of `side` from `from` aims at: its nearest own man (any piece in
  // play when none of its own is left), null when nothing is in play.
  static engine::SceneObject* straightShotTarget(engine::Scene& scene, MatchSide side, engine::Vec3 from);

  void start() override;
  void update() override;

 private:
  struct RackPlace {
    engine::SceneObject* piece;
    engine::Vec3 position;
  };
  std::vector<RackPlace> rack_;
  engine::SceneObject* takenStriker_ = nullptr;
  double noticeLeft_ = 0;

  void notePiecesOffBoard();
  // A pocketed piece of `kind` back on the board at a free place in the centre circle.
  void putBack(PieceKind kind);
  // Every piece back at its rack place, in play.
  void rerack();
  engine::Vec3 freeCentrePlace(float radius) const;
  // The match's striker (GlobalGameManager's, on this object).
  engine::SceneObject* striker() const;
  void showNotice(const std::string& text);
  void showPanels();
};
