// OnlineMatchView: the online match as the server plays it. The match scene's own board, pieces,
// striker, panels and result screen are drawn, but nothing of the match runs here: each frame
// places the pieces and the striker where the server's boards say (moved smoothly from one board
// to the next), writes the scores and the time left the server sent, and shows the handle and
// SHOOT when it is this seat's turn. The player's own drag of the handle, tap on SHOOT and pull
// back from the striker become intents to the server; the connection's state (the friend away,
// this seat reconnecting, lost) and the pause stand over the board; the result screen comes
// from the server's result, with REMATCH and MENU. No coin is ever counted here.
//
// Each window shows the board from its own seat's side (see OnlineMatchSeatView): seat 2's
// turned a half turn, its own baseline at the bottom. The boards it keeps are in the server's
// coordinates; only the drawing and the pointer pass through the turn.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "online/net/online_session.h"
#include "scenes/online_match_seat_view.h"

class GlobalGameManager;

class OnlineMatchView final : public engine::Component {
 public:
  // Scene settings: the match scene's referee (stood down, read for its wiring) and what this
  // view adds over it.
  GlobalGameManager* match = nullptr;
  engine::TextLabel* turnLine = nullptr;        // whose turn it is
  engine::SceneObject* notice = nullptr;        // the connection's state or the pause, over the board
  engine::TextLabel* noticeText = nullptr;
  engine::SceneObject* pausePanel = nullptr;    // the match paused (by either seat): RESUME, MENU
  engine::SceneObject* lostPanel = nullptr;     // the session ended without a result: MENU
  engine::TextLabel* lostText = nullptr;
  engine::SceneObject* rematchButton = nullptr;
  engine::SceneObject* menuButton = nullptr;    // the result's MENU: in the middle when REMATCH is not offered
  engine::SceneObject* pauseButton = nullptr;   // hidden once the match is over
  engine::TextLabel* rematchLine = nullptr;     // the friend asked for one, or this seat did
  std::vector<engine::SceneObject*> resultButtonsHidden;  // the offline result's own ways on

  // How long the pieces take to go from one board to the next: the server sends one every 3rd
  // frame of 60 while anything moves.
  static constexpr double kBoardInterval = 3.0 / 60.0;
  // How near the handle or the striker a press must start to take it (world units).
  static constexpr float kGrabRadius = 1.6f;

  // The match clock as the panel shows it: m:ss.
  static std::string clockText(double seconds);

  void start() override;
  void update() override;

  // The pieces as they stand now, moved smoothly from board to board: x, y, angle of each in the
  // board's own coordinates (as the server sends them, before this window turns them), and
  // whether it is shown.
  struct Shown {
    engine::Vec3 at;
    bool visible = false;
  };
  const std::vector<Shown>& shownPieces() const { return shown_; }

  // Buttons.
  void pressShoot();
  void pressPause();
  void pressRematch();
  void pressMenu();

 private:
  void takeBoard(const nlohmann::json& board);
  void placePieces();
  void placeStriker(online::OnlineSession& s);
  void handleInput(online::OnlineSession& s);
  void showHud(online::OnlineSession& s);
  void showResult(online::OnlineSession& s);
  void showNotice(online::OnlineSession& s);
  void showTeams(const online::OnlineSession& s);
  void showClassic(const online::OnlineSession& s);
  // Words a Classic stroke's verdict (the server's "classic-" events) over the board.
  void noteClassic(const online::OnlineSession& s, const nlohmann::json& event);
  void hideAim();

  OnlineMatchSeatView seatView_;  // how this window turns the board: from its seat, as the match starts
  // The last two boards: the pieces move from `from_` to `to_` over kBoardInterval.
  std::vector<Shown> from_, to_, shown_;
  double boardAt_ = -1;
  nlohmann::json striker_;  // the last board's striker row
  std::array<int, 2> shownTeams_{-1, -1};  // the teams the panels' flags show
  int shownFormation_ = -1;                // the formation whose colours the men wear
  double classicNoticeAt_ = -1e9;          // when the last verdict's words were shown
  enum class Drag { None, Handle, Aim };
  Drag drag_ = Drag::None;
  // Where this seat put the handle (on the board, not as shown), until the server shows it there.
  std::optional<float> handleX_;
  double handleSentAt_ = 0;
  bool resultShown_ = false;
  // The match clock as shown: the time left the last turn message gave, run down here while the
  // match is on (the server sends it only when a turn begins, and the clock runs through a turn).
  double clockFrom_ = -1;        // the time left the last turn message gave
  double clockRun_ = 0;          // seconds run since it came
  double clockTickedAt_ = -1;    // the unscaled time of the last frame that ran it
  nlohmann::json clockTurn_;     // the turn message it came with
  engine::Vec3 shootButtonHome_;
  engine::SceneObject* arrow_ = nullptr;  // the aim's arrow and power ring of the match scene
  engine::SceneObject* ring_ = nullptr;
};
