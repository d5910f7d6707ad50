// Built where online play is (CARROM_ONLINE): the online library and its WebSocket.
#if CARROM_ONLINE
#include "scenes/online_match_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "ads/ads_manager.h"
#include "frontend/pub_r.h"
#include "frontend/scene_names.h"
#include "frontend/tags.h"
#include "frontend/texts.h"
#include "match/board_geometry.h"
#include "match/classic_referee.h"
#include "match/classic_rules.h"
#include "match/global_game_manager.h"
#include "match/rack_formation.h"
#include "play/player_controller.h"
#include "play/player_move.h"
#include "scenes/game_art.h"
#include "scenes/online_lobby.h"
#include "scenes/online_play.h"

using engine::SceneObject;
using engine::Vec3;
using online::OnlineSession;
using Status = OnlineSession::Status;

namespace {

constexpr double kPi = 3.14159265358979323846;

void setActiveIf(SceneObject* o, bool on) {
  if (o != nullptr && o->activeSelf() != on) o->setActive(on);
}

void showRenderer(SceneObject* o, bool shown) {
  if (o == nullptr) return;
  if (auto* r = o->getComponent<engine::Renderer>()) r->setShown(shown);
}

float lerpAngle(float a, float b, float t) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return a + d * t;
}

// The Classic board being played, as the last turn named it; the first before any turn did.
int classicBoard(const OnlineSession& s) {
  const nlohmann::json& turn = s.turn();
  return turn.is_object() && turn.contains("board") ? turn["board"].get<int>() : 1;
}

}  // namespace

std::string OnlineMatchView::clockText(double seconds) {
  // Whole seconds rounded up, in the digits the match's own clock shows in either language.
  const int whole = std::max(0, static_cast<int>(std::ceil(std::min(seconds, 359999.0))));
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
  return text;
}

void OnlineMatchView::start() {
  if (match == nullptr) return;
  const bool english = pubR::language_option == 0;
  // The referee's start would pick the mode's objects and the language's labels: done here.
  for (SceneObject* o : match->eng_text) setActiveIf(o, english);
  for (SceneObject* o : match->arab_text) setActiveIf(o, !english);
  setActiveIf(match->statusTextureObject, false);
  setActiveIf(match->statusTexture_arab, false);
  if (!match->CarromBgs.empty()) setActiveIf(match->CarromBgs.front(), true);
  for (SceneObject* o : match->Opponents) setActiveIf(o, false);
  setActiveIf(match->gameStatusPlane, false);
  setActiveIf(match->goalPlane, false);
  // The menus' banner goes, as the match's own start takes it away: it would cover a side panel.
  if (AdsManager::instance) AdsManager::instance->destroyRequestBanner();
  // Two people: the two-player match's side objects, not the computer's.
  setActiveIf(scene().findByNameIncludingInactive("CpuSide"), false);
  setActiveIf(scene().findByNameIncludingInactive("Player2Side"), true);
  // The sides: this seat is "you", the other "friend"; seat 1 plays from the near baseline.
  const TextTable& t = shownTexts();
  const OnlineSession* s = scenes::OnlinePlay::session();
  const int seat = s != nullptr ? s->seat() : 1;
  seatView_ = OnlineMatchSeatView(seat);
  const auto title = [&](const char* name, std::string_view text) {
    for (const char* lang : {"-En", "-Ar"})
      if (SceneObject* o = scene().findByNameIncludingInactive(std::string(name) + lang))
        if (auto* l = o->getComponent<engine::TextLabel>()) l->text = std::string(text);
  };
  title("Player1Title2", seat == 1 ? t.you : t.friendSide);
  title("Player2Title", seat == 2 ? t.you : t.friendSide);
  if (match->playerOneName != nullptr) match->playerOneName->text.clear();
  if (match->playerTwoName != nullptr) match->playerTwoName->text.clear();
  if (match->ShootButton != nullptr) {
    shootButtonHome_ = match->ShootButton->position();
    // Seat 2's SHOOT stands in its own panel, clear of the pause button.
    if (seat == 2) match->ShootButton->setPosition({-shootButtonHome_.x, shootButtonHome_.y + 3.0f, shootButtonHome_.z});
  }
  for (SceneObject* b : resultButtonsHidden) setActiveIf(b, false);
  setActiveIf(notice, false);
  setActiveIf(pausePanel, false);
  setActiveIf(lostPanel, false);
  if (s != nullptr) showTeams(*s);
  // Until the server's first board, the pieces stand where the scene racked them.
  for (SceneObject* p : match->geetiyan) {
    const engine::Vec2 at = seatView_.board({p->position().x, p->position().y});
    from_.push_back(Shown{{at.x, at.y, 0}, p->activeSelf()});
  }
  to_ = shown_ = from_;
  arrow_ = scene().findByNameIncludingInactive("HelperArrow");
  ring_ = scene().findByNameIncludingInactive("ShootCircle");
  if (s != nullptr && s->board().is_object()) takeBoard(s->board());
  hideAim();
  setActiveIf(match->Striker, false);
  setActiveIf(match->StrikerPos, false);
  setActiveIf(match->ShootButton, false);
}

void OnlineMatchView::takeBoard(const nlohmann::json& board) {
  from_ = shown_;
  const auto& rows = board.at("pieces");
  to_ = from_;
  for (size_t i = 0; i < rows.size() && i < to_.size(); ++i) {
    const auto& r = rows[i];
    to_[i].at = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>()};
    to_[i].visible = r[3].get<double>() != 0;
    // A piece that comes into view (the queen put back) starts where it is put.
    if (to_[i].visible && !from_[i].visible) from_[i] = to_[i];
  }
  striker_ = board.at("striker");
  boardAt_ = clock().unscaledTime();
}

void OnlineMatchView::placePieces() {
  const double t = boardAt_ < 0 ? 1 : std::clamp((clock().unscaledTime() - boardAt_) / kBoardInterval, 0.0, 1.0);
  const float k = static_cast<float>(t);
  for (size_t i = 0; i < shown_.size() && i < match->geetiyan.size(); ++i) {
    Shown& sh = shown_[i];
    sh.at.x = from_[i].at.x + (to_[i].at.x - from_[i].at.x) * k;
    sh.at.y = from_[i].at.y + (to_[i].at.y - from_[i].at.y) * k;
    sh.at.z = lerpAngle(from_[i].at.z, to_[i].at.z, k);
    // A pocketed piece goes when its board says so.
    sh.visible = to_[i].visible;
    SceneObject* p = match->geetiyan[i];
    setActiveIf(p, sh.visible);
    const Vec3 was = p->position();
    const engine::Vec2 at = seatView_.shown({sh.at.x, sh.at.y});
    p->setPosition({at.x, at.y, was.z});
    p->setEulerAngles({0, 0, seatView_.shownAngle(sh.at.z)});
  }
}

void OnlineMatchView::placeStriker(OnlineSession& s) {
  const int state = striker_.is_array() ? striker_[3].get<int>() : 0;
  const bool mine = s.myTurn() && s.inMatch() && !s.paused() && s.status() == Status::Playing;
  SceneObject* handle = match->StrikerPos;
  SceneObject* striker = match->Striker;
  setActiveIf(handle, state == 1);
  setActiveIf(striker, state == 2);
  setActiveIf(match->ShootButton, state == 1 && mine && drag_ == Drag::None);
  if (state == 0) return;
  const float x = striker_[0].get<float>(), y = striker_[1].get<float>();
  // The seat's own handle stays where it put it until the server has moved it there (or
  // refused: then it goes back after a moment).
  if (handleX_ && (std::fabs(*handleX_ - x) < 0.06f || clock().unscaledTime() - handleSentAt_ > 1.5)) handleX_.reset();
  if (state == 1 && handle != nullptr) {
    const Vec3 was = handle->position();
    const engine::Vec2 at = seatView_.shown({handleX_ ? *handleX_ : x, y});
    handle->setPosition({at.x, at.y, was.z});
  }
  if (state == 2 && striker != nullptr) {
    const Vec3 was = striker->position();
    const engine::Vec2 at = seatView_.shown({x, y});
    striker->setPosition({at.x, at.y, was.z});
    // Its spin, not turned with the board: a half turn keeps the way it spins, and the flag it
    // wears then reads upright in both windows as it stands on the baseline.
    striker->setEulerAngles({0, 0, striker_[2].get<float>()});
  }
}

void OnlineMatchView::hideAim() {
  showRenderer(arrow_, false);
  showRenderer(ring_, false);
}

void OnlineMatchView::handleInput(OnlineSession& s) {
  engine::Input& in = input();
  if (in.keyWentDown(engine::Key::Escape)) pressPause();
  const int state = striker_.is_array() ? striker_[3].get<int>() : 0;
  const bool mine = s.myTurn() && s.inMatch() && !s.paused() && s.status() == Status::Playing;
  if (!mine) {
    drag_ = Drag::None;
    hideAim();
    return;
  }
  // The pointer on this window's drawing of the board (turned for seat 2): the handle and the
  // striker are grabbed and the aim drawn there, and the intents turned back onto the board.
  const Vec3 world = camera().screenToWorld(in.pointerPosition(), geometry::kStrikerZ);
  if (in.pointerWentDown()) {
    SceneObject* grab = state == 1 ? match->StrikerPos : state == 2 ? match->Striker : nullptr;
    if (grab != nullptr) {
      const Vec3 at = grab->position();
      if (std::hypot(world.x - at.x, world.y - at.y) < kGrabRadius) drag_ = state == 1 ? Drag::Handle : Drag::Aim;
    }
  }
  if (drag_ == Drag::Handle) {
    handleX_ = std::clamp(seatView_.board({world.x, world.y}).x, PlayerMove::kMinX, PlayerMove::kMaxX);
    handleSentAt_ = clock().unscaledTime();
    if (in.pointerWentUp()) {
      s.handle(*handleX_);
      drag_ = Drag::None;
    }
    return;
  }
  if (drag_ == Drag::Aim && match->Striker != nullptr) {
    const Vec3 at = match->Striker->position();
    const float dx = at.x - world.x, dy = at.y - world.y;
    const float pull = std::min(std::hypot(dx, dy), GlobalGameManager::maxDistance);
    // The arrow points where the striker will go, as long as the pull is strong.
    SceneObject* arrow = arrow_;
    SceneObject* ring = ring_;
    const bool fires = pull >= playerController::kMinimumPull + 0.01f;
    const float deg = static_cast<float>(std::atan2(dy, dx) * 180 / kPi);
    // Drawn as the match's own aim is: the arrow ahead of the striker along the shot, the ring
    // round it, both growing with the pull.
    const float k = playerController::scaleFactorForPull(pull);
    const float rad = deg * static_cast<float>(kPi) / 180;
    if (arrow != nullptr) {
      setActiveIf(arrow, true);
      showRenderer(arrow, fires);
      arrow->setPosition({at.x + std::cos(rad) * pull, at.y + std::sin(rad) * pull, playerController::kArrowZ});
      arrow->setEulerAngles({0, 0, deg});
      arrow->setLocalScale({1 + k, 1 + k, 0.001f});
    }
    if (ring != nullptr) {
      setActiveIf(ring, true);
      showRenderer(ring, fires);
      ring->setPosition({at.x, at.y, at.z + playerController::kRingLift});
      ring->setLocalScale({1 + 3 * k, 1 + 3 * k, 0.001f});
    }
    if (in.pointerWentUp()) {
      if (fires) s.shot(seatView_.boardAngle(deg), pull / GlobalGameManager::maxDistance);
      drag_ = Drag::None;
      hideAim();
    }
  }
}

void OnlineMatchView::showHud(OnlineSession& s) {
  const TextTable& t = shownTexts();
  const nlohmann::json& turn = s.turn();
  const nlohmann::json* score = nullptr;
  if (s.result()) score = &(*s.result())["score"];
  else if (turn.is_object()) score = &turn["score"];
  if (score != nullptr) {
    if (match->playerGoalsText != nullptr) match->playerGoalsText->text = numberText(t, (*score)[0].get<long long>());
    if (match->opponentGoalsText != nullptr) match->opponentGoalsText->text = numberText(t, (*score)[1].get<long long>());
  }
  if (match->timeText != nullptr && turn.is_object() && turn.contains("timeLeft")) {
    const double now = clock().unscaledTime();
    if (turn != clockTurn_) {
      clockTurn_ = turn;
      clockFrom_ = turn["timeLeft"].get<double>();
      clockRun_ = 0;
    } else if (clockTickedAt_ >= 0 && s.inMatch() && !s.paused() && !s.result() && s.status() == Status::Playing) {
      // The server's clock stops while a seat is away or the match is paused; so does this one.
      clockRun_ += now - clockTickedAt_;
    }
    clockTickedAt_ = now;
    match->timeText->text = clockText(std::max(0.0, clockFrom_ - clockRun_));
  }
  showTeams(s);
  showClassic(s);
  if (turnLine != nullptr) {
    const int toPlay = s.seatToPlay();
    turnLine->text = toPlay == 0 ? "" : std::string(toPlay == s.seat() ? t.yourTurn : t.friendsTurn);
  }
}

void OnlineMatchView::showTeams(const OnlineSession& s) {
  // The room's teams and rack as the server names them, not this device's saved ones: the
  // joiner's own set-up never reached the room, and the creator's two alike were made different.
  const scenes::GameArt& art = scenes::gameArt();
  const auto known = [&art](int team) { return team >= 0 && team < static_cast<int>(art.flags.size()); };
  // The men take the colours of the formation the server racked, in the order its boards list
  // them (a board names no colours); the first formation until the server said.
  const int formation = std::max(0, s.formation());
  if (formation != shownFormation_) {
    shownFormation_ = formation;
    const std::vector<RackFormation::Spot> spots = RackFormation::menOf(formation);
    for (size_t i = 0; i < match->geetiyan.size() && i < spots.size(); ++i)
      if (auto* r = match->geetiyan[i]->getComponent<engine::Renderer>())
        r->texture = spots[i].white ? art.whiteMan : art.blackMan;
  }
  const std::array<int, 2>& teams = s.teams();
  if (teams != shownTeams_) {
    shownTeams_ = teams;
    for (size_t i = 0; i < teams.size(); ++i) {
      if (!known(teams[i])) continue;
      if (SceneObject* flag = scene().findByNameIncludingInactive(i == 0 ? "Player1Flag" : "Player2Flag"))
        if (auto* r = flag->getComponent<engine::Renderer>()) r->texture = art.flags[static_cast<size_t>(teams[i])];
    }
  }
  // The striker wears the flag of the seat to play.
  const int toPlay = s.seatToPlay();
  if (toPlay != 0 && match->Striker != nullptr && known(teams[static_cast<size_t>(toPlay - 1)]))
    if (auto* r = match->Striker->getComponent<engine::Renderer>())
      r->texture = art.strikerFlags[static_cast<size_t>(teams[static_cast<size_t>(toPlay - 1)])];
}

void OnlineMatchView::noteClassic(const OnlineSession& s, const nlohmann::json& event) {
  auto* referee = match->object().getComponent<ClassicReferee>();
  if (referee == nullptr || referee->notice == nullptr) return;
  const TextTable& t = shownTexts();
  const std::string what = event["what"].get<std::string>();
  std::string part;
  if (what == "classic-foul") part = t.classicFoul;
  else if (what == "classic-due") part = t.classicDue;
  else if (what == "classic-queen-covered") part = t.classicQueenCovered;
  else if (what == "classic-queen-returned") part = t.classicQueenReturned;
  else if (what == "classic-board") {
    const int board = classicBoard(s);
    const bool mine = event.value("seat", 0) == s.seat();
    part = std::string(t.classicBoard) + " " + numberText(t, board) + ": " + std::string(mine ? t.you : t.friendSide) +
           " +" + numberText(t, event.value("points", 0));
  }
  if (part.empty()) return;
  // The parts of one stroke's verdict come together and share a notice; a later one starts its own.
  const double now = clock().unscaledTime();
  std::string& text = referee->notice->text;
  text = now - classicNoticeAt_ < 0.3 && !text.empty() ? text + "  " + part : part;
  classicNoticeAt_ = now;
  referee->notice->setShown(true);
}

void OnlineMatchView::showClassic(const OnlineSession& s) {
  if (s.rules() != 1) return;
  auto* referee = match->object().getComponent<ClassicReferee>();
  if (referee == nullptr) return;
  if (referee->notice != nullptr && referee->notice->shown() &&
      clock().unscaledTime() - classicNoticeAt_ > ClassicReferee::kNoticeSeconds)
    referee->notice->setShown(false);
  // A Classic game has no match clock: its panels show the colours, the men left and the board.
  for (SceneObject* o : referee->hiddenInClassic) setActiveIf(o, false);
  if (match->timeText != nullptr && match->timeText->shown()) match->timeText->setShown(false);
  const int board = classicBoard(s);
  // The men left of each colour on the last board the server sent (all of them before it sent one).
  const std::vector<RackFormation::Spot> spots = RackFormation::menOf(std::max(0, s.formation()));
  const nlohmann::json& shownBoard = s.board();
  int white = 0, black = 0;
  for (size_t i = 0; i < spots.size(); ++i) {
    const bool on = !shownBoard.is_object() || i >= shownBoard["pieces"].size() || shownBoard["pieces"][i][3] != 0;
    if (on) ++(spots[i].white ? white : black);
  }
  const TextTable& t = shownTexts();
  const auto show = [](engine::TextLabel* label, const std::string& text) {
    if (label == nullptr) return;
    if (label->text != text) label->text = text;
    if (!label->shown()) label->setShown(true);
  };
  const auto side = [&](MatchSide which, engine::TextLabel* colour, engine::TextLabel* men) {
    const bool isWhite = ClassicRules::colourOf(which, board) == ManColour::White;
    show(colour, std::string(isWhite ? t.classicWhite : t.classicBlack));
    show(men, numberText(t, isWhite ? white : black));
  };
  side(MatchSide::One, referee->side1Colour, referee->side1Men);
  side(MatchSide::Two, referee->side2Colour, referee->side2Men);
  show(referee->boardLabel, std::string(t.classicBoard) + " " + numberText(t, board));
}

void OnlineMatchView::showNotice(OnlineSession& s) {
  const TextTable& t = shownTexts();
  std::string text;
  switch (s.status()) {
    case Status::FriendAway: text = t.friendAway; break;
    case Status::Reconnecting: text = t.reconnecting; break;
    case Status::Connecting: text = t.connecting; break;
    default:
      break;
  }
  if (s.result()) text.clear();
  // Paused: the match waits for either seat to resume it; MENU gives it up.
  setActiveIf(pausePanel, s.paused() && !s.result() && s.status() != Status::Lost);
  setActiveIf(notice, !text.empty());
  if (noticeText != nullptr) noticeText->text = text;
  // Lost without a result: nothing more will come; the way back is MENU.
  const bool lost = s.status() == Status::Lost && !s.result();
  setActiveIf(pauseButton, !s.result() && s.status() != Status::Lost);
  setActiveIf(lostPanel, lost);
  if (lost && lostText != nullptr)
    lostText->text = std::string(t.connectionLost) + ": " + std::string(t.onlineErrors[OnlineLobby::errorIndex(s.why())]);
}

void OnlineMatchView::showResult(OnlineSession& s) {
  const bool over = s.result().has_value();
  if (over != resultShown_) {
    resultShown_ = over;
    setActiveIf(match->gameStatusPlane, over);
    if (over) {
      const nlohmann::json& r = *s.result();
      const int winner = r["winner"].get<int>();
      // The result pictures by index: 0 you win, 1 you lose, 4 a draw.
      const size_t index = winner == 0 ? 4 : winner == s.seat() ? 0 : 1;
      const bool english = pubR::language_option == 0;
      const scenes::GameArt& art = scenes::gameArt();
      SceneObject* picture = english ? match->statusTextureObject : match->statusTexture_arab;
      setActiveIf(match->statusTextureObject, english);
      setActiveIf(match->statusTexture_arab, !english);
      if (picture != nullptr)
        if (auto* pr = picture->getComponent<engine::Renderer>()) pr->texture = english ? art.results[index] : art.resultsArab[index];
      const TextTable& t = shownTexts();
      const auto set = [&](const char* name, const std::string& text) {
        if (SceneObject* o = scene().findByNameIncludingInactive(name))
          if (auto* l = o->getComponent<engine::TextLabel>()) l->text = text;
      };
      set("StatusSide1Name", std::string(s.seat() == 1 ? t.you : t.friendSide));
      set("StatusSide2Name", std::string(s.seat() == 2 ? t.you : t.friendSide));
      set("StatusSide1Points", numberText(t, r["score"][0].get<long long>()));
      set("StatusSide2Points", numberText(t, r["score"][1].get<long long>()));
      // Online matches earn nothing: no coins line.
      set("StatusCoins", "");
      set("StatusRound", "");
      set("StatusSide1Pieces", "");
      set("StatusSide2Pieces", "");
      drag_ = Drag::None;
      hideAim();
    }
  }
  if (!over) return;
  const TextTable& t = shownTexts();
  const bool canRematch = s.status() == Status::Playing || s.status() == Status::FriendAway;
  const bool offer = canRematch && !s.rematchAsked()[static_cast<size_t>(std::max(0, s.seat() - 1))];
  setActiveIf(rematchButton, offer);
  if (menuButton != nullptr && rematchButton != nullptr) {
    const Vec3 at = menuButton->localPosition();
    menuButton->setLocalPosition({offer ? -rematchButton->localPosition().x : 0.0f, at.y, at.z});
  }
  if (rematchLine != nullptr) {
    const int other = s.seat() == 1 ? 2 : 1;
    rematchLine->text = canRematch && s.rematchAsked()[static_cast<size_t>(other - 1)] ? std::string(t.rematchAsked)
                        : !canRematch ? std::string(t.onlineErrors[3])
                                      : "";
  }
}

void OnlineMatchView::update() {
  scenes::OnlinePlay::keepLeaving();
  OnlineSession* s = scenes::OnlinePlay::session();
  if (s == nullptr || match == nullptr) {
    scenes().loadScene(scene::kMenu);
    return;
  }
  for (const online::Message& m : s->update()) {
    if (m.kind == online::Kind::Board) takeBoard(m.body);
    if (m.kind == online::Kind::Event && m.body["what"].get<std::string>().starts_with("classic-")) noteClassic(*s, m.body);
  }
  placePieces();
  handleInput(*s);
  placeStriker(*s);
  showHud(*s);
  showNotice(*s);
  showResult(*s);
}

void OnlineMatchView::pressShoot() {
  if (OnlineSession* s = scenes::OnlinePlay::session()) {
    // SHOOT stands the striker where the handle is: a handle still on its way goes first.
    if (handleX_) s->handle(*handleX_);
    s->shoot();
  }
}

void OnlineMatchView::pressPause() {
  if (OnlineSession* s = scenes::OnlinePlay::session()) s->pause(!s->paused());
}

void OnlineMatchView::pressRematch() {
  if (OnlineSession* s = scenes::OnlinePlay::session()) s->rematch();
}

void OnlineMatchView::pressMenu() {
  scenes::OnlinePlay::end();
  scenes().loadScene(scene::kMenu);
}

#endif  // CARROM_ONLINE
