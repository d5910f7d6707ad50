#include "match/global_game_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "ads/ads_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/device/device.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene.h"
#include "frontend/pub_r.h"
#include "frontend/tags.h"
#include "frontend/teams_manager.h"
#include "frontend/texts.h"
#include "match/classic_referee.h"
#include "match/formation_manager.h"
#include "frontend/teams_manager.h"
#include "match/match_figures.h"
#include "match/striker_controls.h"
#include "profile/profile_keys.h"
#include "profile/profile_values.h"

namespace {

// Pieces closer than this to the striker overlap it (RepeatCheck).
constexpr float kOverlapDistance = 1.0f;
// Resolution of the search for a free point along the baseline.
constexpr float kBaselineSearchStep = 0.005f;
// Banner path of the pocketing sequence.
constexpr engine::Vec3 kBannerStart{30, 0, -2};
constexpr engine::Vec3 kBannerTurn{0, 180, 0};
constexpr float kBannerSpeed = 2;
// Banners of pieces dropped together stand one above the other instead of over each other.
constexpr float kBannerRows[] = {0, 3.6f, -3.6f, 7.2f, -7.2f};

// A Classic stroke settles once everything has been still this long, and never sooner than the
// least settle after the release.
constexpr float kClassicStillSeconds = 0.5f;
constexpr float kClassicLeastSettle = 1.0f;
// Quick turns: after a pocketing's banner, the longest wait for the board to come to rest (the
// full timing's wait after the banner).
constexpr float kQuickPocketingRestSeconds = 4;

// Match lengths chosen by "GameTime" 0, 1, 2.
constexpr float kMatchLengths[] = {180, 300, 480};

void setActiveIf(engine::SceneObject* object, bool active) {
  if (object && object->activeSelf() != active) object->setActive(active);
}

template <class T>
const T* pickRandom(const std::vector<T>& items, engine::Random& random) {
  if (items.empty()) return nullptr;
  return &items[static_cast<size_t>(random.intExclusive(0, static_cast<int>(items.size())))];
}

void setTextIfChanged(engine::TextLabel* label, const std::string& text) {
  if (label && label->text != text) label->text = text;
}

// The log line of a match's result.
const char* resultLogLine(int gameMode, MatchWinner winner) {
  switch (winner) {
    case MatchWinner::Side1:
      return "Player 1 is the winner!!";
    case MatchWinner::Side2:
      return gameMode == 0 ? "CPU is the winner!!" : "Player 2 is the winner!!";
    case MatchWinner::Draw:
      break;
  }
  return gameMode == 0 ? "(Single Player) We have a Draw!" : "(Two-Player) We have a Draw!";
}

}  // namespace

// ---- Set-up ---------------------------------------------------------------------------------

void GlobalGameManager::awake() {
  engine::PreferenceStore& store = prefs();
  // In the language the match is shown in: it cannot change while the match lasts.
  const std::string scoreCaption(shownTexts().scoreCaption);
  player1Name = scoreCaption;
  // The second label of a two-player match reads like the others.
  player2Name = scoreCaption;
  if (profile::readYes(store, profile::kIsTournament)) {
    cpuName = scoreCaption;
  } else if (profile::readGameMode(store) == 0) {
    cpuName = scoreCaption;
  }

  resetMatchState();
  canPlayCrowdChants = true;

  const int playerFlag = profile::readTeam(store, profile::kPlayerFlag);
  const int player2Flag = profile::readTeam(store, profile::kPlayer2Flag);
  p1ShootTime = baseShootTime + TeamsManager::getTeamSettings(playerFlag).y;
  p2ShootTime = baseShootTime + TeamsManager::getTeamSettings(player2Flag).y;

  gameTimer = kMatchLengths[profile::readGameTime(store)];
  quickTurns = profile::readInt(store, profile::kQuickTurns) == 1;
  matchTimeLeft = gameTimer;
  matchClockRunning = false;
  minutes = 0;
  seconds = 0;
  remainingTime.clear();

  setActiveIf(gameStatusPlane, false);
  setActiveIf(continueTournamentBtn, false);

  takeBarScales();

  gameMode = profile::readGameMode(store);
  const bool inTournament = profile::readYes(store, profile::kIsTournament);
  ruleSet = ruleSetOverride.value_or(!inTournament && profile::readRules(store) == 1 ? RuleSet::Classic : RuleSet::Points);
  if (inTournament) ruleSet = RuleSet::Points;
  referee_ = object().getComponent<ClassicReferee>();
  if (ruleSet == RuleSet::Classic && referee_ == nullptr) ruleSet = RuleSet::Points;  // a scene without one
  opponentAIController = scene().findWithTag(tag::kOpponentAI);
  manageGameModes();
  showMatchClock();
}

void GlobalGameManager::resetMatchState() {
  round = 1;
  playersTurn = true;
  opponentsTurn = false;
  // Not yet a turn's name ("player" / "opponent"): the first turn names itself.
  whosTurn = "Player";
  shootHappened = false;
  goalHappened = false;
  gameIsFinished = false;
  setTally(MatchTally{});
  pocketingsInFlight = 0;
  shotsTaken = 0;
  turnBegunAfterShot = 0;
  lastPocketedShot = 0;
  ClassicReferee::resetGame();
  MatchFigures::reset();
}

MatchTally GlobalGameManager::tally() { return {WhiteGeeti, opponentGoals, TotalPocketedPieces, QueenGeeti}; }

void GlobalGameManager::setTally(const MatchTally& tally) {
  WhiteGeeti = tally.side1Points;
  opponentGoals = tally.side2Points;
  TotalPocketedPieces = tally.pocketedPieces;
  QueenGeeti = tally.queenState;
}

void GlobalGameManager::takeBarScales() {
  if (p1TimeBar) {
    p1TimeBarInitScale = p1TimeBar->localScale().x;
    p1TimeBarCurrentScale = p1TimeBarInitScale;
    p1TimeBar->setLocalScale({1, 1, 1});
  }
  if (p2TimeBar) {
    p2TimeBarInitScale = p2TimeBar->localScale().x;
    p2TimeBarCurrentScale = p2TimeBarInitScale;
    p2TimeBar->setLocalScale({1, 1, 1});
  }
}

void GlobalGameManager::manageGameModes() {
  if (gameMode == 1) {
    cpuTeam = scene().findAllWithTag(tag::kOpponent);
    for (engine::SceneObject* o : cpuTeam) o->setActive(false);
    setActiveIf(opponentAIController, false);
  } else if (gameMode == 0) {
    player2Team = scene().findAllWithTag(tag::kPlayer2);
    for (engine::SceneObject* o : player2Team) o->setActive(false);
  }
}

void GlobalGameManager::start() { startTask(onSceneStart()); }

void GlobalGameManager::onDestroy() { device().keepScreenOn(false); }

engine::Task GlobalGameManager::onSceneStart() {
  device().keepScreenOn(true);
  engine::Random& rng = random();
  if (!CarromBgs.empty()) {
    const int last = std::min<int>(9, static_cast<int>(CarromBgs.size())) - 1;
    setActiveIf(CarromBgs[static_cast<size_t>(rng.intInclusive(0, last))], true);
  }
  if (!Opponents.empty()) {
    const int last = std::min<int>(11, static_cast<int>(Opponents.size())) - 1;
    setActiveIf(Opponents[static_cast<size_t>(rng.intInclusive(0, last))], true);
  }
  if (AdsManager::instance) AdsManager::instance->destroyRequestBanner();
  // The counters were cleared at set-up (resetMatchState), before the first turn rather than with
  // the whistle 1.5 s into it: a piece pocketed in those first moments keeps its points and its
  // count, or the match could never reach its 19th piece.
  roundTurnManager();
  co_await engine::WaitSeconds{1.5};
  playSfx(startWistle);
}

// ---- Per frame ------------------------------------------------------------------------------

void GlobalGameManager::update() {
  if (Striker && strikerControls) strikerControls->followShooter(*Striker);
  language();
  if (!gameIsFinished) {
    manageGameStatus();
    updateTimeBars();
  }
  tickMatchClock();
  // A chant task that finds the flag down ends at once; not starting it is the same and saves
  // making a coroutine frame every frame.
  if (canPlayCrowdChants) startTask(playCrowdChants());
}

void GlobalGameManager::language() {
  // Only this manager switches these labels, so they need touching only when the language, the
  // mode or the lists changed.
  const bool arabic = pubR::language_option != 0;
  if ((arabic ? 1 : 0) == shownLanguage_ && gameMode == shownLanguageMode_ && eng_text.size() == shownEnglishLabels_ &&
      arab_text.size() == shownArabicLabels_)
    return;
  shownLanguage_ = arabic ? 1 : 0;
  shownLanguageMode_ = gameMode;
  shownEnglishLabels_ = eng_text.size();
  shownArabicLabels_ = arab_text.size();
  for (engine::SceneObject* o : eng_text) setActiveIf(o, !arabic);
  for (size_t i = 0; i < arab_text.size(); ++i) {
    bool show = arabic;
    if (arabic && gameMode == 0 && i == 2) show = false;
    if (arabic && gameMode == 1 && i == 1) show = false;
    setActiveIf(arab_text[i], show);
  }
}

void GlobalGameManager::showScore(engine::TextLabel* label, int value, ShownScore& shown) {
  if (!label) return;
  if (shown.text.empty() || value != shown.value) {
    shown.value = value;
    shown.text = std::to_string(value);
  }
  if (label->text != shown.text) label->text = shown.text;
}

void GlobalGameManager::manageGameStatus() {
  showScore(playerGoalsText, WhiteGeeti, shownPlayerGoals_);
  showScore(opponentGoalsText, opponentGoals, shownOpponentGoals_);
  if (gameMode == 0) {
    setTextIfChanged(playerOneName, player1Name);
    setTextIfChanged(playerTwoName, cpuName);
  } else if (gameMode == 1) {
    setTextIfChanged(playerOneName, player1Name);
    setTextIfChanged(playerTwoName, player2Name);
  }
}

// ---- Turn cycle -----------------------------------------------------------------------------

engine::Vec3 GlobalGameManager::homePoint() const { return FormationManager::getPositionInFormation(0, 0); }

void GlobalGameManager::roundTurnManager() {
  if (gameIsFinished || goalHappened) return;
  if (matchClockExpired()) {
    endMatchByClock();
    return;
  }
  shootHappened = false;
  turnBegunAfterShot = shotsTaken;
  if (ruleSet == RuleSet::Classic && referee_ != nullptr) referee_->restoreStriker();
  fillTimeBar(1);
  fillTimeBar(2);
  // Who does what in the turn that begins. A person (side 1, or player 2 in a two-player
  // match) places with the handle and shoots through the striker control; the computer finds the
  // striker at its home point and shoots itself. In a two-player match the striker is player 2's
  // unit on side 2's turns (the handle moves to side 2's baseline then).
  const bool sideOne = round % 2 != 0;
  const bool personShoots = sideOne || gameMode == 1;
  setActiveIf(StrikerPos, personShoots);
  setActiveIf(Striker, !personShoots);
  setActiveIf(ShootButton, personShoots);
  playersTurn = sideOne;
  opponentsTurn = !sideOne;
  if (strikerControls) strikerControls->allowShots(personShoots, !personShoots);
  whosTurn = sideOne ? "player" : "opponent";
  if (Striker) Striker->setTag(!sideOne && gameMode == 1 ? tag::kPlayer2 : tag::kPlayer);
  if (Striker) {
    const engine::Vec3 home = homePoint();
    // The computer's striker is put down clear of the men, as side 1's handle must be.
    Striker->setPosition(!personShoots && pieceNear(home, kOverlapDistance) ? freeBaselinePoint(home) : home);
    // Each turn starts with the striker upright (its flag level), not at the angle its last
    // shot left it.
    Striker->setEulerAngles({0, 0, 0});
    if (auto* body = Striker->getComponent<engine::RigidBody>()) {
      body->setVelocity({0, 0, 0});
      body->setAngularVelocity(0);
    }
  }
  if (!matchClockRunning) startMatchClock();
}

void GlobalGameManager::setNewRound(int _ID) {
  // A Classic turn the clock ends is a turn ended: a queen its side held goes back.
  if (ruleSet == RuleSet::Classic && referee_ != nullptr && (_ID == 1 || _ID == 2))
    referee_->turnEnded(_ID == 1 ? MatchSide::One : MatchSide::Two);
  if (_ID == 1) {
    round = 2;
  } else if (_ID == 2) {
    round = 1;
  }
  roundTurnManager();
}

void GlobalGameManager::setBarScaleX(engine::SceneObject* bar, float x) {
  if (!bar) return;
  engine::Vec3 s = bar->localScale();
  s.x = x;
  bar->setLocalScale(s);
}

void GlobalGameManager::fillTimeBar(int _ID) {
  engine::SceneObject* bar = nullptr;
  if (_ID == 1) {
    p1TimeBarCurrentScale = p1TimeBarInitScale;
    bar = p1TimeBar;
  } else {
    p2TimeBarCurrentScale = p2TimeBarInitScale;
    bar = p2TimeBar;
  }
  if (bar && !(bar->localScale() == engine::Vec3{1, 1, 1})) bar->setLocalScale({1, 1, 1});
}

void GlobalGameManager::updateTimeBars() {
  if (gameIsFinished || goalHappened || shootHappened) return;
  if (p1TimeBarCurrentScale <= 0) {
    p1TimeBarCurrentScale = 0;
    setNewRound(1);
    return;
  }
  if (p2TimeBarCurrentScale <= 0) {
    p2TimeBarCurrentScale = 0;
    setNewRound(2);
    return;
  }
  const float dt = clock().deltaTime();
  if (playersTurn) {
    p1TimeBarCurrentScale -= dt / p1ShootTime;
    setBarScaleX(p1TimeBar, p1TimeBarCurrentScale);
    fillTimeBar(2);
  } else {
    p2TimeBarCurrentScale -= dt / p2ShootTime;
    setBarScaleX(p2TimeBar, p2TimeBarCurrentScale);
    fillTimeBar(1);
  }
}

void GlobalGameManager::OnShootButton() {
  setActiveIf(StrikerPos, false);
  setActiveIf(Striker, true);
  if (Striker && StrikerPos) Striker->setPosition(StrikerPos->position());
  setActiveIf(ShootButton, false);
}

bool GlobalGameManager::pieceNear(engine::Vec3 point, float radius) const {
  const size_t count = std::min<size_t>(geetiyan.size(), 19);
  for (size_t i = 0; i < count; ++i) {
    if (geetiyan[i] && engine::distance(geetiyan[i]->position(), point) < radius) return true;
  }
  return false;
}

engine::Vec3 GlobalGameManager::freeBaselinePoint(engine::Vec3 from) const {
  const float half = FormationManager::kBaselineHalfSpan;
  const int steps = static_cast<int>(std::ceil(2 * half / kBaselineSearchStep));
  for (int k = 0; k <= steps; ++k) {
    for (int sign : {-1, 1}) {
      const float x = from.x + static_cast<float>(sign * k) * kBaselineSearchStep;
      if (x < -half || x > half) continue;
      const engine::Vec3 candidate{x, from.y, from.z};
      if (!pieceNear(candidate, kOverlapDistance)) return candidate;
    }
  }
  return from;  // the whole baseline is covered: stay at the home point
}

void GlobalGameManager::RepeatCheck() {
  if (!Striker) return;
  const size_t count = std::min<size_t>(geetiyan.size(), 19);
  // Moving to a free home point ends the overlap, so at most a couple of scans run; a covered
  // home point sends the striker along its baseline instead of scanning for ever.
  for (int scan = 0; scan < 3; ++scan) {
    bool overlap = false;
    for (size_t i = 0; i < count; ++i) {
      if (!geetiyan[i]) continue;
      DistanceFromStriker = engine::distance(geetiyan[i]->position(), Striker->position());
      if (DistanceFromStriker < kOverlapDistance) {
        overlap = true;
        break;
      }
    }
    if (!overlap) return;
    const engine::Vec3 home = homePoint();
    if (pieceNear(home, kOverlapDistance)) {
      Striker->setPosition(freeBaselinePoint(home));
      return;
    }
    Striker->setPosition(home);
  }
}

void GlobalGameManager::playSfx(engine::AudioClip _clip) {
  auto* source = object().getComponent<engine::AudioSource>();
  if (!source) return;
  if (source->isPlaying()) return;
  source->clip = std::move(_clip);
  source->play();
}

engine::Task GlobalGameManager::playCrowdChants() {
  if (!canPlayCrowdChants) co_return;
  canPlayCrowdChants = false;
  if (const engine::AudioClip* chant = pickRandom(crowdChants, random())) {
    if (auto* source = object().getComponent<engine::AudioSource>()) source->playOneShot(*chant, 1);
  }
  const int wait = random().intInclusive(15, 34);
  co_await engine::WaitSeconds{static_cast<double>(wait)};
  canPlayCrowdChants = true;
}

// ---- Match clock ----------------------------------------------------------------------------

bool GlobalGameManager::matchClockExpired() const {
  // A Classic game is played on its boards, with no match clock.
  return ruleSet == RuleSet::Points && matchClockEnabled && matchClockRunning && matchTimeLeft <= 0;
}

void GlobalGameManager::startMatchClock() {
  matchTimeLeft = gameTimer;
  matchClockRunning = true;
  showMatchClock();
}

void GlobalGameManager::tickMatchClock() {
  if (!matchClockEnabled || ruleSet == RuleSet::Classic) {
    if (timeText && timeText->shown()) timeText->setShown(false);
    return;
  }
  if (matchClockRunning && !gameIsFinished && matchTimeLeft > 0) {
    matchTimeLeft = std::max(0.0f, matchTimeLeft - clock().deltaTime());
  }
  showMatchClock();
}

void GlobalGameManager::showMatchClock() {
  if (!timeText) return;
  if (!timeText->shown() && matchClockEnabled && ruleSet == RuleSet::Points) timeText->setShown(true);
  // Whole seconds rounded up, so "0:00" appears exactly when the clock has run out.
  const float left = std::clamp(matchTimeLeft, 0.0f, 359999.0f);
  const int whole = static_cast<int>(std::ceil(left));
  const int m = whole / 60;
  const int s = whole % 60;
  if (!remainingTime.empty() && m == minutes && s == seconds) return;
  minutes = m;
  seconds = s;
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", minutes, seconds);
  remainingTime = text;
  timeText->text = remainingTime;
}

void GlobalGameManager::endMatchByClock() {
  engine::log::info("Match clock ran out.");
  gameIsFinished = true;
  // The turn that was to begin never does.
  manageGameFinishState();
}

void GlobalGameManager::stopPlay() {
  if (strikerControls) strikerControls->allowShots(false, false);
  playersTurn = false;
  opponentsTurn = false;
  setActiveIf(StrikerPos, false);
  setActiveIf(ShootButton, false);
}

void GlobalGameManager::beginTurnAfter(int shot) {
  if (shot != shotsTaken || turnBegunAfterShot >= shot) return;
  roundTurnManager();
}

// ---- Shot outcome ---------------------------------------------------------------------------

bool GlobalGameManager::settleEnds(float sinceRelease, float stillFor) {
  if (sinceRelease >= timeStepToAdvanceRound) return true;
  return quickTurns && sinceRelease >= kQuickSettleSeconds && stillFor >= kQuickStillSeconds;
}

float GlobalGameManager::handOverSeconds() { return quickTurns ? kQuickHandOverSeconds : kHandOverSeconds; }

bool GlobalGameManager::boardStill() const {
  auto moving = [](const engine::SceneObject* o) {
    if (o == nullptr || !o->activeInHierarchy()) return false;
    const auto* body = o->getComponent<engine::RigidBody>();
    return body != nullptr && body->velocity().length() > kStillSpeed;
  };
  if (moving(Striker)) return false;
  for (const engine::SceneObject* p : geetiyan) {
    const auto* collider = p != nullptr ? p->getComponent<engine::Collider>() : nullptr;
    if (collider != nullptr && collider->enabled() && moving(p)) return false;
  }
  return true;
}

engine::Task GlobalGameManager::managePostShoot(std::string _shootBy) {
  shootHappened = true;
  const int shot = ++shotsTaken;
  if (ruleSet == RuleSet::Classic) {
    startTask(settleClassicStroke(shooterOf(_shootBy), shot));
    co_return;
  }
  // A piece still dropping from an earlier shot is that shot's business, not this one's.
  const auto pocketed = [shot] { return goalHappened && lastPocketedShot == shot; };
  float t = 0;
  float still = 0;  // how long the board has been at rest
  while (!settleEnds(t, still)) {
    t += clock().deltaTime();
    still = boardStill() ? still + clock().deltaTime() : 0;
    if (pocketed()) co_return;  // the pocketing sequence decides the turn
    co_await engine::NextFrame{};
  }
  const ShotVerdict verdict = rules().settleShot(tally(), shooterOf(_shootBy), pocketed(), round);
  if (verdict.queenReturnedBy == MatchSide::One) startTask(PlayerQueenRollBack());
  if (verdict.queenReturnedBy == MatchSide::Two) startTask(CpuQueenRollBack());
  round = verdict.nextRound;
  co_await engine::WaitSeconds{handOverSeconds()};
  // A piece that dropped just after the settle time may have begun the turn already.
  beginTurnAfter(shot);
}

engine::Task GlobalGameManager::settleClassicStroke(Shooter shooter, int shot) {
  ClassicReferee::beginStroke();
  // The whole stroke settles before the rules judge it: what dropped, and in which order. It has
  // settled once everything has been at rest for a moment (at least a second after the release),
  // or after the settle time at the latest.
  float t = 0, still = 0;
  while (t < timeStepToAdvanceRound && !(t >= kClassicLeastSettle && still >= kClassicStillSeconds)) {
    co_await engine::NextFrame{};
    const float dt = clock().deltaTime();
    t += dt;
    still = referee_ != nullptr && referee_->boardAtRest() ? still + dt : 0;
  }
  if (gameIsFinished || referee_ == nullptr) co_return;
  const MatchSide side = shooter == Shooter::Side1                             ? MatchSide::One
                         : shooter != Shooter::Unknown || round % 2 == 0 ? MatchSide::Two
                                                                          : MatchSide::One;
  const ClassicStroke stroke = referee_->endStroke(side);
  if (stroke.gameOver) {
    manageGameStatus();  // the last board's points reach the score labels before they stop
    gameIsFinished = true;
    manageGameFinishState();
    co_return;
  }
  const MatchSide next = stroke.boardOver ? ClassicRules::breakerOf(ClassicReferee::game.board)
                         : stroke.turnKept ? side
                                           : ClassicRules::otherSide(side);
  round = next == MatchSide::One ? 1 : 2;
  // The notice has its moment before the next stroke; a new board waits a little longer.
  co_await engine::WaitSeconds{stroke.boardOver ? 2.5 : 1.5};
  beginTurnAfter(shot);
}

engine::Task GlobalGameManager::managePostGoal(std::string _goalBy) {
  (void)_goalBy;
  // Counted while it runs, however it ends (a finished frame or a cancelled one).
  struct InFlight {
    InFlight() { ++pocketingsInFlight; }
    ~InFlight() { pocketingsInFlight = std::max(0, pocketingsInFlight - 1); }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
  };
  const InFlight inFlight;
  const int shot = shotsTaken;
  lastPocketedShot = shot;
  goalHappened = true;
  shootHappened = false;
  engine::Random& rng = random();
  if (const engine::AudioClip* sfx = pickRandom(goalSfx, rng)) playSfx(*sfx);
  if (const engine::AudioClip* cheer = pickRandom(goalHappenedSfx, rng)) {
    if (auto* source = object().getComponent<engine::AudioSource>()) source->playOneShot(*cheer, 1);
  }
  // One row further for each banner already on screen.
  const float row = kBannerRows[static_cast<size_t>(pocketingsInFlight - 1) % std::size(kBannerRows)];
  const engine::Vec3 start{kBannerStart.x, kBannerStart.y + row, kBannerStart.z};
  engine::SceneObject* banner = goalPlane ? &scene().instantiate(*goalPlane, start, kBannerTurn) : nullptr;

  float t = 0;
  while (t < 1) {
    t += clock().deltaTime() * kBannerSpeed;
    if (banner) banner->setPosition({engine::smoothStep(30, 0, t), start.y, -2});
    co_await engine::NextFrame{};
  }
  engine::log::info("Idhr");
  co_await engine::WaitSeconds{0.75};

  float t2 = 0;
  while (t2 < 1) {
    t2 += clock().deltaTime() * kBannerSpeed;
    if (banner) banner->setPosition({engine::smoothStep(0, -30, t2), start.y, -2});
    co_await engine::NextFrame{};
  }
  if (banner) scene().destroy(*banner, 1.5);
  engine::log::info("Idhr");
  if (quickTurns) {
    // The banner has gone: the same side plays as soon as the board is at rest.
    float waited = 0;
    while (waited < kQuickPocketingRestSeconds && !boardStill()) {
      waited += clock().deltaTime();
      co_await engine::NextFrame{};
    }
  } else {
    co_await engine::WaitSeconds{1};
    co_await engine::WaitSeconds{3};
  }

  if (gameIsFinished) co_return;  // the match clock ended the match meanwhile
  if (pocketingsInFlight > 1) co_return;  // another piece's sequence still runs: it decides
  if (rules().boardCleared(tally(), goalLimit)) {
    gameIsFinished = true;
    manageGameFinishState();
    co_return;  // goalHappened stays true: no further turn
  }
  goalHappened = false;
  engine::log::info("Idhr");
  // The turn the shot earned, once: not when the shot's resolution has begun it already (the
  // piece dropped while that turn was being placed, which then simply goes on), and never
  // under a shot taken since.
  const int turnsBefore = turnBegunAfterShot;
  beginTurnAfter(shot);
  if (!gameIsFinished && turnBegunAfterShot != turnsBefore) playSfx(startWistle);
}

void GlobalGameManager::returnQueenToBoard() {
  if (!Queen) return;
  if (QueenPos) Queen->setPosition(QueenPos->position());
  Queen->setActive(true);
  if (auto* renderer = Queen->getComponent<engine::Renderer>()) renderer->setShown(true);
  if (auto* body = Queen->getComponent<engine::RigidBody>()) body->setIsKinematic(false);
  if (auto* collider = Queen->getComponent<engine::Collider>()) collider->setEnabled(true);
}

engine::Task GlobalGameManager::PlayerQueenRollBack() {
  co_await engine::NextFrame{};
  returnQueenToBoard();
  MatchTally counts = tally();
  rules().returnQueen(counts, MatchSide::One);
  setTally(counts);
}

engine::Task GlobalGameManager::CpuQueenRollBack() {
  co_await engine::NextFrame{};
  returnQueenToBoard();
  MatchTally counts = tally();
  rules().returnQueen(counts, MatchSide::Two);
  setTally(counts);
  if (Queen) Queen->setActive(true);
  engine::log::info("Cpu");
}

// ---- Match end ------------------------------------------------------------------------------

void GlobalGameManager::setStatusPictures(size_t index) {
  if (statusTextureObject && index < statusModes.size()) {
    if (auto* r = statusTextureObject->getComponent<engine::Renderer>()) r->texture = statusModes[index];
  }
  if (statusTexture_arab && index < statusModes_arab.size()) {
    if (auto* r = statusTexture_arab->getComponent<engine::Renderer>()) r->texture = statusModes_arab[index];
  }
}

void GlobalGameManager::manageGameFinishState() {
  // The result screen shows the points, which are cleared below.
  MatchFigures::finish(WhiteGeeti, opponentGoals);
  stopPlay();
  playSfx(finishWistle);
  engine::log::info("GAME IS FINISHED.");
  setActiveIf(gameStatusPlane, true);
  engine::PreferenceStore& store = prefs();

  if (gameMode != 0 && gameMode != 1) return;
  const bool inTournament = gameMode == 0 && profile::readYes(store, profile::kIsTournament);
  const MatchResult result = rules().result(tally(), gameMode, inTournament);
  // The counters are spent: a later look at them (a restart's first frame) starts from nothing.
  setTally({0, 0, 0, QueenGeeti});
  engine::log::info(resultLogLine(gameMode, result.winner));
  if (gameMode == 0 && AdsManager::instance) {
    if (result.winner == MatchWinner::Draw) {
      AdsManager::instance->GameOver();
    } else {
      AdsManager::instance->onClickPlay();
    }
  }
  setStatusPictures(static_cast<size_t>(result.statusPicture));
  if (gameMode != 0) return;
  // The win, its coins and the tournament's result and level are kept together or not at all.
  store.transaction([&] {
    if (result.winsAdded != 0) store.raiseInt(profile::kPlayerWins, result.winsAdded);
    if (result.coinsAdded != 0) store.raiseInt(profile::kPlayerMoney, result.coinsAdded);
    if (result.recordsTournament) {
      store.setInt(profile::kTorunamentMatchResult, result.tournamentMatchResult);
      store.raiseInt(profile::kTorunamentLevel, 1);
    }
  });
  if (inTournament) setActiveIf(continueTournamentBtn, true);
}
