#include "scenes/game_scene.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/draw_ahead.h"
#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "frontend/button_names.h"
#include "frontend/tags.h"
#include "frontend/texts.h"
#include "match/ball_manager.h"
#include "match/ball_manager2.h"
#include "match/board_feel.h"
#include "match/board_geometry.h"
#include "match/classic_referee.h"
#include "match/global_game_manager.h"
#include "match/pocket_script.h"
#include "match/queen_manager.h"
#include "match/rack_formation.h"
#include "play/aim_guide.h"
#include "play/mouse_follow.h"
#include "play/opponent_ai.h"
#include "play/opponent_unit_controller.h"
#include "play/player_ai.h"
#include "play/player_collider_manager.h"
#include "play/player_controller.h"
#include "play/player_move.h"
#include "play/striker_control_switch.h"
#include "play/striker_friction.h"
#include "play/striker_physics.h"
#include "profile/profile_keys.h"
#include "profile/profile_values.h"
#include "scenes/game_art.h"
#include "scenes/game_result_caption.h"
#include "scenes/game_sounds.h"
#include "scenes/match_result_panel.h"
#include "scenes/scene_kit.h"
#include "scenes/screen_anchor.h"

namespace scenes {

using namespace geometry;

namespace {

using engine::Color;
using engine::SceneObject;
using engine::TextAlign;
using engine::TextureId;
using engine::Vec3;

// ---- Layout (world units; the board lies in x–y, smaller z is nearer the viewer) -------------

constexpr float kViewHalfHeight = 11.4f;     // the board with its frame fills the height
constexpr float kPanelX = 15.7f;             // side panels' centres, left and right
constexpr float kSidesFrom = 11.6f;          // what stands further out than this is a side panel's
constexpr float kPanelWiden = 0.6f;          // the share of a wider window's extra width a side panel takes
constexpr float kBoardZ = 5;
constexpr float kPanelZ = 3;
constexpr float kLabelZ = -1;
constexpr float kBannerZ = -2;
constexpr float kStatusZ = -6;

// Striker to man mass ratio 15 : 5.5, on the striker's own mass (its shot impulses are tuned to it).
constexpr float kManMass = StrikerPhysics::kMass * (5.5f / 15.0f);
// The trigger reports a man as soon as its centre is over the hole; the pocket's catch then
// decides whether it drops.
constexpr float kPocketTriggerRadius = BoardFeel::kHoleRadius - kManRadius;
constexpr float kRailThickness = kFrameWidth;

std::string s(std::string_view v) { return std::string(v); }

const Color kCream = Color::rgb(255, 240, 205);
const Color kGold = Color::rgb(255, 210, 90);

// A static rail (a box just outside the playing surface).
void rail(engine::Scene& scene, const std::string& name, Vec3 position, Vec3 scale) {
  SceneObject& r = object(scene, name, position);
  r.setTag(tag::kGatePost);
  r.setLocalScale(scale);
  auto& box = r.addComponent<engine::BoxCollider>();
  box.restitution = BoardFeel::kRailRestitution;
  box.friction = BoardFeel::kRailFriction;
  box.raycastTarget = false;
}

// One carrom man or the queen.
template <class Behaviour>
SceneObject& piece(engine::Scene& scene, const std::string& name, Vec3 position, TextureId texture,
                   const engine::AudioClip& railKnock) {
  SceneObject& p = object(scene, name, position);
  p.setTag(tag::kBall);
  quad(p, texture, {2 * kManRadius, 2 * kManRadius, 1});
  auto& body = p.addComponent<engine::RigidBody>();
  body.mass = kManMass;
  body.drag = PieceBehaviour::kGlideDrag;
  body.angularDrag = 0.5f;
  body.surfaceFriction = BoardFeel::kSurfaceFriction;
  body.spinFriction = BoardFeel::kSpinFriction;
  auto& circle = p.addComponent<engine::CircleCollider>();
  circle.radius = 0.5f;
  circle.restitution = BoardFeel::kManRestitution;
  circle.friction = BoardFeel::kManFriction;
  circle.raycastTarget = false;
  p.addComponent<engine::AudioSource>().volume = 0.7f;
  p.addComponent<Behaviour>().ballHitPost = railKnock;
  return p;
}

// One side's shot clock: a track and a bar anchored at its left end, so that the bar's x scale
// (1 when placed) shrinks it towards that end.
SceneObject& shotClockBar(engine::Scene& scene, const std::string& name, float x, float y, TextureId fill) {
  const float width = 6.2f, height = 0.46f;
  quad(object(scene, name + "Track", {x, y, kPanelZ - 0.1f}), gameArt().barTrack, {width + 0.2f, height + 0.16f, 1});
  SceneObject& bar = object(scene, name, {x - width / 2, y, kPanelZ - 0.2f});
  SceneObject& face = object(scene, name + "Fill", {width / 2, 0, 0}, &bar);
  quad(face, fill, {width, height, 1});
  return bar;
}

// The panel flag of a saved team key: the team's flag, or the neutral one for a value no screen
// writes.
TextureId panelFlag(const engine::PreferenceStore& store, std::string_view key) {
  const int team = profile::readTeam(store, key);
  return profile::isTeam(team) ? gameArt().flags[static_cast<size_t>(team)] : gameArt().neutralFlag;
}

}  // namespace

void buildGameScene(engine::Scene& scene) {
  const GameArt& art = gameArt();
  const GameSounds& sounds = gameSounds();
  engine::PreferenceStore& store = scene.runtime().prefs();
  const TextTable& en = kEnglishTexts;
  const TextTable& ar = kArabicTexts;

  // ---- Camera --------------------------------------------------------------------------------
  scene.camera().center = {0, kBoardCenterY};
  scene.camera().halfHeight = kViewHalfHeight;

  // ---- The striker and its play components, first of all ------------------------------------
  // Its control names side 1's turn when the scene starts; that has to happen before the referee
  // hides the striker for side 1's placing, or it would happen at the computer's first turn and
  // hand the computer's points to side 1.
  SceneObject& striker = object(scene, "Striker", {0, kSide1BaselineY, kStrikerZ});
  striker.setTag(tag::kPlayer);
  // Its scale is its diameter on every axis: the computer's aim offsets read the depth one.
  quad(striker, art.striker, {2 * kStrikerRadius, 2 * kStrikerRadius, 2 * kStrikerRadius});
  auto& strikerBody = striker.addComponent<engine::RigidBody>();
  strikerBody.mass = StrikerPhysics::kMass;
  strikerBody.drag = StrikerPhysics::kDrag;
  strikerBody.angularDrag = StrikerPhysics::kAngularDrag;
  strikerBody.surfaceFriction = StrikerPhysics::kSurfaceFriction;
  strikerBody.spinFriction = StrikerPhysics::kSpinFriction;
  strikerBody.bullet = StrikerPhysics::kBullet;
  auto& strikerCircle = striker.addComponent<engine::CircleCollider>();
  strikerCircle.radius = 0.5f;
  strikerCircle.restitution = StrikerPhysics::kRestitution;
  strikerCircle.friction = StrikerPhysics::kFriction;
  striker.addComponent<engine::AudioSource>();
  SceneObject& turnRing = object(scene, "StrikerTurnRing", {0, 0, 0.03f}, &striker);
  quad(turnRing, art.turnRing, {1.55f, 1.55f, 1});
  striker.addComponent<playerController>().selectionCircle = &turnRing;
  auto& companion = striker.addComponent<OpponentUnitController>();
  companion.selectionCircle = &turnRing;
  companion.unitsBallHit = sounds.pieceClick;
  striker.addComponent<playerColliderManager>().unitsBallHit = sounds.pieceClick;
  striker.addComponent<StrikerFriction>();

  // ---- The referee, before the side set-ups, which read the mode its set-up saves ------------
  SceneObject& controller = object(scene, tag::kGameController, {0, 0, 0});
  controller.setTag(tag::kGameController);
  controller.addComponent<engine::AudioSource>();
  GlobalGameManager& gm = controller.addComponent<GlobalGameManager>();
  // The referee says who shoots; the play layer's switch passes it to the striker's controls.
  gm.strikerControls = &controller.addComponent<StrikerControlSwitch>();
  gm.eng_text.clear();
  gm.arab_text.clear();

  // ---- Backdrop and the nine board backgrounds (one is switched on at scene start) -----------
  quad(object(scene, "Backdrop", {0, kBoardCenterY, 31}), 0, {72, 40, 1}, Color::rgb(16, 12, 10));
  for (int i = 0; i < 9; ++i) {
    SceneObject& bg = object(scene, "CarromBg-" + std::to_string(i), {0, kBoardCenterY, 30});
    // Wide and tall enough for any window from 4:3 to 21:9.
    quad(bg, art.backgrounds[static_cast<size_t>(i)], {58, 34, 1});
    bg.setActive(false);
    gm.CarromBgs.push_back(&bg);
  }

  // ---- The board -----------------------------------------------------------------------------
  const float boardSize = 2 * (kSurfaceHalf + kFrameWidth);
  quad(object(scene, "BoardShadow", {0.35f, kBoardCenterY - 0.35f, kBoardZ + 0.5f}), art.shadow,
       {boardSize * 1.12f, boardSize * 1.12f, 1}, Color{0, 0, 0, 0.7f});
  quad(object(scene, "Board", {0, kBoardCenterY, kBoardZ}), art.board, {boardSize, boardSize, 1});

  const float railCentre = kSurfaceHalf + kRailThickness / 2;
  const float railLength = 2 * kSurfaceHalf + 2 * kRailThickness;
  rail(scene, "RailTop", {0, kBoardCenterY + railCentre, 0}, {railLength, kRailThickness, 1});
  rail(scene, "RailBottom", {0, kBoardCenterY - railCentre, 0}, {railLength, kRailThickness, 1});
  rail(scene, "RailLeft", {-railCentre, kBoardCenterY, 0}, {kRailThickness, railLength, 1});
  rail(scene, "RailRight", {railCentre, kBoardCenterY, 0}, {kRailThickness, railLength, 1});

  // ---- Pockets and their lights --------------------------------------------------------------
  const float pocket = kSurfaceHalf - kPocketInset;
  const std::array<const char*, 4> pocketNames = {"LeftTop", "RightTop", "RightBottom", "LeftBottom"};
  const std::array<engine::Vec2, 4> pocketSigns = {{{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}};
  std::vector<SceneObject*> lights;
  for (size_t i = 0; i < 4; ++i) {
    const Vec3 at{pocketSigns[i].x * pocket, kBoardCenterY + pocketSigns[i].y * pocket, 0.5f};
    SceneObject& light = object(scene, std::string("PocketLight-") + pocketNames[i], at);
    quad(light, art.glow, {3.2f, 3.2f, 1}, Color::rgb(255, 230, 120, 220));
    light.setActive(false);
    lights.push_back(&light);
  }
  for (size_t i = 0; i < 4; ++i) {
    const Vec3 at{pocketSigns[i].x * pocket, kBoardCenterY + pocketSigns[i].y * pocket, 0};
    SceneObject& trigger = object(scene, pocketNames[i], at);
    trigger.setTag(tag::kPlayerGoalTrigger);
    auto& circle = trigger.addComponent<engine::CircleCollider>();
    circle.radius = kPocketTriggerRadius;
    circle.isTrigger = true;
    circle.raycastTarget = false;
    auto& hole = trigger.addComponent<PocketScript>();
    hole.lights = lights;
    hole.corner = pocketSigns[i];
    hole.cornerReach = kCornerReach;
  }

  // ---- The pieces: queen on the centre spot, the men round her in side 1's formation ----------
  SceneObject& queenPos = object(scene, "QueenPos", {0, kBoardCenterY, kPieceZ});
  std::vector<SceneObject*> pieces;
  int whites = 0, blacks = 0;
  for (const RackFormation::Spot& spot : RackFormation::menOf(profile::readFormation(store, profile::kPlayerFormation))) {
    const Vec3 at{spot.offset.x, kBoardCenterY + spot.offset.y, kPieceZ};
    if (spot.white) {
      pieces.push_back(&piece<BallManager>(scene, "WhiteMan-" + std::to_string(++whites), at, art.whiteMan,
                                           sounds.railKnock));
    } else {
      pieces.push_back(&piece<BallManager2>(scene, "BlackMan-" + std::to_string(++blacks), at, art.blackMan,
                                            sounds.railKnock));
    }
  }
  SceneObject& queen = piece<QueenManager>(scene, "Queen", queenPos.position(), art.queen, sounds.railKnock);
  pieces.push_back(&queen);

  // ---- Aiming markers ------------------------------------------------------------------------
  SceneObject& helperBegin = object(scene, "MouseHelperBegin", {0, kSide1BaselineY, kPieceZ});
  helperBegin.setTag(tag::kMouseHelperBegin);
  // Held at the striker's own depth, so the pull is measured in the board's plane.
  helperBegin.addComponent<mouseFollow>().zOffset = kStrikerZ;
  SceneObject& helperEnd = object(scene, "MouseHelperEnd", {0, kSide1BaselineY, kPieceZ});
  helperEnd.setTag(tag::kMouseHelperEnd);
  SceneObject& arrow = object(scene, "HelperArrow", {0, kSide1BaselineY, playerController::kArrowZ});
  arrow.setTag(tag::kHelperArrow);
  quad(arrow, art.arrow, {1, 1, 0.001f}).size = {1.0f, 0.3f};
  SceneObject& powerRing = object(scene, "ShootCircle", {0, kSide1BaselineY, kStrikerZ + playerController::kRingLift});
  powerRing.setTag(tag::kShootCircle);
  quad(powerRing, art.powerRing, {1, 1, 0.001f}).size = {0.5f, 0.5f};
  // The aim guide: enough dots for the board's diagonal, and a short line for the first piece.
  SceneObject& guideObject = object(scene, "AimGuide", {0, 0, 0});
  AimGuide& guide = guideObject.addComponent<AimGuide>();
  auto dots = [&](const std::string& name, int count, float size, std::vector<SceneObject*>& into) {
    for (int i = 0; i < count; ++i) {
      SceneObject& dot = object(scene, name + std::to_string(i), {0, 0, -1.2f}, &guideObject);
      quad(dot, art.guideDot, {size, size, 1}, engine::Color::rgb(60, 30, 10, 200)).setShown(false);
      into.push_back(&dot);
    }
  };
  dots("GuideDot-", 56, 0.16f, guide.strikerDots);
  dots("GuidePieceDot-", 9, 0.14f, guide.pieceDots);
  object(scene, tag::kPlayerBasketCenter, {0, kBoardCenterY - kSurfaceHalf, kPieceZ}).setTag(tag::kPlayerBasketCenter);

  // ---- Side 1's panel: flag, names, score, shot clock, match clock, Shoot --------------------
  quad(object(scene, "Player1Panel", {-kPanelX, kBoardCenterY, kPanelZ}), art.panel, {7.6f, 20.6f, 1});
  quad(object(scene, "Player1Flag", {-kPanelX, 9.3f, kPanelZ - 0.1f}), panelFlag(store, profile::kPlayerFlag),
       {3.9f, 2.6f, 1});
  // The objects of one mode only: the computer's side ("Opponent") and player 2's ("Player_2").
  SceneObject& cpuSide = object(scene, "CpuSide", {0, 0, 0});
  cpuSide.setTag(tag::kOpponent);
  SceneObject& player2Side = object(scene, "Player2Side", {0, 0, 0});
  player2Side.setTag(tag::kPlayer2);
  gm.eng_text.push_back(&label(scene, "Player1Title-En", {-kPanelX, 6.9f, kLabelZ}, s(en.you), 1.0f, kGold, &cpuSide).object());
  gm.arab_text.push_back(&label(scene, "Player1Title-Ar", {-kPanelX, 6.9f, kLabelZ}, s(ar.you), 1.0f, kGold, &cpuSide).object());
  gm.playerOneName = &label(scene, "PlayerOneName", {-kPanelX, 5.5f, kLabelZ}, "", 0.75f);
  gm.playerGoalsText = &label(scene, "PlayerGoalsText", {-kPanelX, 4.1f, kLabelZ}, "0", 1.6f, kGold);
  gm.p1TimeBar = &shotClockBar(scene, "P1TimeBar", -kPanelX, 2.3f, art.barFill1);

  // ---- Side 2's panel: the computer's figure or player 2's flag -----------------------------
  quad(object(scene, "Player2Panel", {kPanelX, kBoardCenterY, kPanelZ}), art.panel, {7.6f, 20.6f, 1});
  for (int i = 0; i < 11; ++i) {
    // Its foot clear of the COMPUTER caption under it.
    SceneObject& figure = object(scene, "OpponentFigure-" + std::to_string(i), {kPanelX, 8.95f, kPanelZ - 0.1f}, &cpuSide);
    quad(figure, art.opponents[static_cast<size_t>(i)], {4.1f, 4.1f, 1});
    figure.setActive(false);
    gm.Opponents.push_back(&figure);
  }
  quad(object(scene, "CpuFlag", {kPanelX + 2.5f, 10.4f, kPanelZ - 0.2f}, &cpuSide),
       panelFlag(store, profile::kOpponentFlag), {1.8f, 1.2f, 1});
  quad(object(scene, "Player2Flag", {kPanelX, 9.3f, kPanelZ - 0.1f}, &player2Side),
       panelFlag(store, profile::kPlayer2Flag), {3.9f, 2.6f, 1});
  gm.playerTwoName = &label(scene, "PlayerTwoName", {kPanelX, 5.5f, kLabelZ}, "", 0.75f);
  gm.opponentGoalsText = &label(scene, "OpponentGoalsText", {kPanelX, 4.1f, kLabelZ}, "0", 1.6f, kGold);
  gm.p2TimeBar = &shotClockBar(scene, "P2TimeBar", kPanelX, 2.3f, art.barFill2);

  // Entries 1 and 2 of the language lists are the mode-specific titles.
  gm.eng_text.push_back(&label(scene, "CpuTitle-En", {kPanelX, 6.4f, kLabelZ}, s(en.computer), 0.9f, kGold, &cpuSide).object());
  gm.arab_text.push_back(&label(scene, "CpuTitle-Ar", {kPanelX, 6.4f, kLabelZ}, s(ar.computer), 0.9f, kGold, &cpuSide).object());
  gm.eng_text.push_back(&label(scene, "Player2Title-En", {kPanelX, 6.9f, kLabelZ}, s(en.player2), 1.0f, kGold, &player2Side).object());
  gm.arab_text.push_back(&label(scene, "Player2Title-Ar", {kPanelX, 6.9f, kLabelZ}, s(ar.player2), 1.0f, kGold, &player2Side).object());
  gm.eng_text.push_back(&label(scene, "Player1Title2-En", {-kPanelX, 6.9f, kLabelZ}, s(en.player1), 1.0f, kGold, &player2Side).object());
  gm.arab_text.push_back(&label(scene, "Player1Title2-Ar", {-kPanelX, 6.9f, kLabelZ}, s(ar.player1), 1.0f, kGold, &player2Side).object());

  // ---- Match clock ---------------------------------------------------------------------------
  SceneObject& matchTimeEn = label(scene, "MatchTimeTitle-En", {-kPanelX, 0.2f, kLabelZ}, s(en.matchLength), 0.6f).object();
  SceneObject& matchTimeAr = label(scene, "MatchTimeTitle-Ar", {-kPanelX, 0.2f, kLabelZ}, s(ar.matchLength), 0.6f).object();
  gm.eng_text.push_back(&matchTimeEn);
  gm.arab_text.push_back(&matchTimeAr);
  gm.timeText = &label(scene, "TimeText", {-kPanelX, -1.1f, kLabelZ}, "", 1.4f, kCream);

  // ---- The Classic rules' referee: the board and the men left where the clock stands, and what
  // each stroke did over the board (idle in a Points match) -----------------------------------
  auto& referee = controller.addComponent<ClassicReferee>();
  const auto classicLabel = [&scene](const std::string& name, Vec3 at, float height, Color colour) {
    engine::TextLabel& l = label(scene, name, at, "", height, colour);
    l.setShown(false);
    return &l;
  };
  referee.side1Colour = classicLabel("ClassicSide1Colour", {-kPanelX, 0.6f, kLabelZ}, 0.7f, kGold);
  referee.side1Men = classicLabel("ClassicSide1Men", {-kPanelX, -0.8f, kLabelZ}, 1.4f, kCream);
  referee.side2Colour = classicLabel("ClassicSide2Colour", {kPanelX, 0.6f, kLabelZ}, 0.7f, kGold);
  referee.side2Men = classicLabel("ClassicSide2Men", {kPanelX, -0.8f, kLabelZ}, 1.4f, kCream);
  referee.boardLabel = classicLabel("ClassicBoard", {-kPanelX, -2.5f, kLabelZ}, 0.6f, kCream);
  referee.notice = &label(scene, "ClassicNotice", {0, kBoardCenterY + 3.2f, kBannerZ}, "", 0.95f, kGold);
  referee.notice->setShown(false);
  referee.hiddenInClassic = {&matchTimeEn, &matchTimeAr};

  // ---- Placement handle and Shoot button -----------------------------------------------------
  SceneObject& shootButton = button(scene, "ShootButton", {-kPanelX, -6.3f, kLabelZ + 0.5f}, {5.4f, 1.9f, 1},
                                    art.buttonGreen, s(en.shoot), s(ar.shoot), gm.eng_text, gm.arab_text);
  shootButton.getComponent<engine::Button>()->onClick = [&gm] { gm.OnShootButton(); };
  SceneObject& handle = object(scene, "StrikerPos", {0, kSide1BaselineY, kStrikerZ});
  quad(handle, art.handle, {2 * kStrikerRadius, 2 * kStrikerRadius, 1});
  auto& handleCircle = handle.addComponent<engine::CircleCollider>();
  handleCircle.radius = 0.5f;
  handleCircle.isTrigger = true;
  auto& placement = handle.addComponent<PlayerMove>();
  placement.Geetiyan = pieces;
  placement.ShootButton = &shootButton;
  // On player 2's turns the button stands in player 2's panel.
  placement.useSide2ButtonPosition = true;
  placement.side2ButtonPosition = {kPanelX, -3.3f, kLabelZ + 0.5f};

  makeTappable(button(scene, s(button::pause::kPause), {kPanelX, -6.3f, kLabelZ + 0.5f}, {5.4f, 1.9f, 1}, art.button,
                      s(en.pause), s(ar.pause), gm.eng_text, gm.arab_text));

  // ---- The computer opponent and the side set-up ---------------------------------------------
  std::vector<TextureId> strikerFlags(art.strikerFlags.begin(), art.strikerFlags.end());
  SceneObject& opponentObject = object(scene, "OpponentAI", {0, 0, 0});
  opponentObject.setTag(tag::kOpponentAI);
  auto& opponent = opponentObject.addComponent<OpponentAI>();
  opponent.availableFlags = strikerFlags;
  opponent.neutralFlag = art.striker;
  opponent.Striker = &striker;
  auto& sides = object(scene, "PlayerAI", {0, 0, 0}).addComponent<PlayerAI>();
  sides.availableFlags = strikerFlags;
  sides.neutralFlag = art.striker;
  sides.Striker = &striker;

  // ---- Pocket banner template ----------------------------------------------------------------
  // The banner is copied turned 180° about y; its face and caption turn back so they read.
  SceneObject& banner = object(scene, "GoalPlane", {30, 0, kBannerZ});
  SceneObject& bannerFace = object(scene, "GoalPlaneFace", {0, 0, 0}, &banner);
  bannerFace.setLocalEulerAngles({0, 180, 0});
  quad(bannerFace, art.banner, {13, 3.25f, 1});
  SceneObject& bannerCaption = object(scene, "GoalPlaneCaption", {0, 0, 0.05f}, &banner);
  bannerCaption.setLocalEulerAngles({0, 180, 0});
  auto& bannerText = bannerCaption.addComponent<engine::TextLabel>();
  // One template serves the whole match, whose language cannot change while it lasts.
  bannerText.text = s(shownTexts().pocketed);
  bannerText.height = 1.5f;
  bannerText.color = Color::rgb(90, 30, 6);
  banner.setActive(false);
  // Its picture uploaded and its caption shaped before the first piece drops, not in that frame;
  // so with the pocket's light (the four are alike).
  object(scene, "DrawAhead", {0, 0, 0}).addComponent<engine::DrawAhead>().objects = {&banner, lights[0]};

  // ---- Status screen: the verdict, the figures under it, the ways on --------------------------
  constexpr float kStatusWidth = 21, kStatusHeight = 17.5f;
  SceneObject& status = object(scene, "GameStatusPlane", {0, kBoardCenterY, kStatusZ});
  quad(status, art.statusPanel, {kStatusWidth, kStatusHeight, 1});
  SceneObject& statusHolder = object(scene, "StatusContent", {0, 0, -0.1f}, &status);
  statusHolder.setLocalScale({1.0f / kStatusWidth, 1.0f / kStatusHeight, 1});
  auto resultPicture = [&](const std::string& name, const std::array<TextureId, 5>& pictures,
                           const std::vector<std::string>& captions) -> SceneObject& {
    SceneObject& pic = object(scene, name, {0, 4.0f, 0}, &statusHolder);
    engine::Renderer& r = quad(pic, pictures[0], {9.0f, 5.06f, 1});
    SceneObject& captionHolder = object(scene, name + "-CaptionHolder", {0, -0.33f, -0.05f}, &pic);
    captionHolder.setLocalScale({1.0f / 9.0f, 1.0f / 5.06f, 1});
    auto& caption = captionHolder.addComponent<engine::TextLabel>();
    caption.height = 1.2f;
    caption.color = Color::rgb(255, 255, 255);
    auto& follow = pic.addComponent<GameResultCaption>();
    follow.picture = &r;
    follow.label = &caption;
    follow.pictures.assign(pictures.begin(), pictures.end());
    follow.captions = captions;
    return pic;
  };
  gm.statusTextureObject =
      &resultPicture("StatusTexture", art.results, std::vector<std::string>(en.results.begin(), en.results.end()));
  gm.statusTexture_arab =
      &resultPicture("StatusTexture_arab", art.resultsArab, std::vector<std::string>(ar.results.begin(), ar.results.end()));
  gm.eng_text.push_back(gm.statusTextureObject);
  gm.arab_text.push_back(gm.statusTexture_arab);
  gm.statusModes.assign(art.results.begin(), art.results.end());
  gm.statusModes_arab.assign(art.resultsArab.begin(), art.resultsArab.end());
  // The figures: each side's name, points and pocketed pieces under its own half, the coins
  // across the bottom, the tournament's round over the verdict.
  auto& figures = object(scene, "StatusFigures", {0, 0, 0}, &statusHolder).addComponent<MatchResultPanel>();
  figures.roundLabel = &label(scene, "StatusRound", {0, 7.4f, -0.05f}, "", 0.85f, kGold, &statusHolder);
  const float sideX = 5.2f;
  figures.side1Name = &label(scene, "StatusSide1Name", {-sideX, 0.55f, -0.05f}, "", 0.75f, kCream, &statusHolder);
  figures.side2Name = &label(scene, "StatusSide2Name", {sideX, 0.55f, -0.05f}, "", 0.75f, kCream, &statusHolder);
  figures.side1Points = &label(scene, "StatusSide1Points", {-sideX, -0.9f, -0.05f}, "", 1.5f, kGold, &statusHolder);
  figures.side2Points = &label(scene, "StatusSide2Points", {sideX, -0.9f, -0.05f}, "", 1.5f, kGold, &statusHolder);
  figures.side1Pieces = &label(scene, "StatusSide1Pieces", {-sideX, -2.4f, -0.05f}, "", 0.55f, kCream, &statusHolder);
  figures.side2Pieces = &label(scene, "StatusSide2Pieces", {sideX, -2.4f, -0.05f}, "", 0.55f, kCream, &statusHolder);
  figures.coinsLine = &label(scene, "StatusCoins", {0, -4.0f, -0.05f}, "", 0.7f, kGold, &statusHolder);
  makeTappable(button(scene, s(button::pause::kRestart), {-4.6f, -6.5f, 0}, {4.0f, 1.5f, 1}, art.button, s(en.restart),
                      s(ar.restart), gm.eng_text, gm.arab_text, &statusHolder));
  makeTappable(button(scene, s(button::pause::kMenu), {0, -6.5f, 0}, {4.0f, 1.5f, 1}, art.button, s(en.menu),
                      s(ar.menu), gm.eng_text, gm.arab_text, &statusHolder));
  SceneObject& continueButton =
      makeTappable(button(scene, s(button::pause::kContinueTournament), {4.6f, -6.5f, 0}, {4.0f, 1.5f, 1},
                          art.buttonGreen, s(en.continueTournament), s(ar.continueTournament), gm.eng_text,
                          gm.arab_text, &statusHolder));

  // ---- Wire the referee ----------------------------------------------------------------------
  gm.Striker = &striker;
  for (SceneObject* p : pieces) p->getComponent<PieceBehaviour>()->striker = &striker;
  gm.StrikerPos = &handle;
  gm.ShootButton = &shootButton;
  gm.geetiyan = pieces;
  gm.Queen = &queen;
  gm.QueenPos = &queenPos;
  gm.goalPlane = &banner;
  gm.gameStatusPlane = &status;
  gm.continueTournamentBtn = &continueButton;
  gm.startWistle = sounds.startWhistle;
  gm.finishWistle = sounds.finishWhistle;
  gm.crowdChants = sounds.crowdChants;
  gm.goalSfx = sounds.goalSfx;
  gm.goalHappenedSfx = sounds.goalHappenedSfx;
  // The side panels keep to the window's edges on a wide window and widen into part of the
  // width it gains; the board stays in the middle at the window's full height.
  anchorSides(scene, kSidesFrom, kPanelWiden);
  for (const char* name : {"Player1Panel", "Player2Panel"})
    if (SceneObject* panel = scene.findByNameIncludingInactive(name))
      if (auto* a = panel->getComponent<ScreenAnchor>()) a->stretches = true;
}

}  // namespace scenes
