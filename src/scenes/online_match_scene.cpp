// The online match: the match scene's own drawing with its play stood down, and the view that
// draws what the server says over it.
// Built where online play is (CARROM_ONLINE): the online library and its WebSocket.
#if CARROM_ONLINE
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/button.h"
#include "frontend/button_names.h"
#include "frontend/tags.h"
#include "frontend/texts.h"
#include "match/classic_referee.h"
#include "match/global_game_manager.h"
#include "match/piece_behaviour.h"
#include "match/pocket_script.h"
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
#include "scenes/game_art.h"
#include "scenes/game_scene.h"
#include "scenes/match_result_panel.h"
#include "scenes/menu_art.h"
#include "scenes/online_match_view.h"
#include "scenes/online_scenes.h"
#include "scenes/scene_kit.h"
#include "scenes/screen_frame.h"

namespace scenes {

namespace {

using engine::SceneObject;
using engine::Vec3;

std::string s(std::string_view v) { return std::string(v); }

template <class T>
void standDown(SceneObject& o) {
  if (T* c = o.getComponent<T>()) c->setEnabled(false);
}

// Nothing of the match runs on this side: the referee, the controls, the computer, the pieces'
// own logic and the physics all stand down (the server plays them), and the scene only draws.
void standDownThePlay(engine::Scene& scene) {
  const std::vector<SceneObject*> all = scene.objects();
  for (SceneObject* o : all) {
    standDown<GlobalGameManager>(*o);
    standDown<StrikerControlSwitch>(*o);
    standDown<ClassicReferee>(*o);
    standDown<playerController>(*o);
    standDown<OpponentUnitController>(*o);
    standDown<playerColliderManager>(*o);
    standDown<StrikerFriction>(*o);
    standDown<PlayerMove>(*o);
    standDown<mouseFollow>(*o);
    standDown<AimGuide>(*o);
    standDown<OpponentAI>(*o);
    standDown<PlayerAI>(*o);
    standDown<PieceBehaviour>(*o);
    standDown<PocketScript>(*o);
    standDown<MatchResultPanel>(*o);
    standDown<engine::RigidBody>(*o);
    // Every collider: the pieces' and the rails' bodies, and the tap targets the offline pause
    // menu reads (this screen's buttons are widgets).
    for (const auto& c : o->components())
      if (auto* collider = dynamic_cast<engine::Collider*>(c.get())) collider->setEnabled(false);
  }
}

SceneObject& widget(engine::Scene& scene, const std::string& name, Vec3 at, Vec3 size, engine::TextureId face,
                    std::string_view caption, std::function<void()> action, SceneObject* parent) {
  std::vector<SceneObject*> eng, arab;
  SceneObject& b = button(scene, name, at, size, face, s(caption), s(caption), eng, arab, parent);
  for (SceneObject* twin : arab) twin->setActive(false);
  b.getComponent<engine::Button>()->onClick = std::move(action);
  return b;
}

}  // namespace

void buildOnlineMatchScene(engine::Scene& scene) {
  buildGameScene(scene);
  standDownThePlay(scene);
  const TextTable& t = shownTexts();
  const GameArt& art = gameArt();
  SceneObject* controller = scene.findWithTag(tag::kGameController);
  GlobalGameManager* gm = controller != nullptr ? controller->getComponent<GlobalGameManager>() : nullptr;

  SceneObject& root = object(scene, "OnlineMatch", {0, 0, 0});
  OnlineMatchView& view = root.addComponent<OnlineMatchView>();
  view.match = gm;
  if (gm == nullptr) return;

  // SHOOT and pause become this seat's intents.
  if (gm->ShootButton != nullptr)
    gm->ShootButton->getComponent<engine::Button>()->onClick = [&view] { view.pressShoot(); };
  if (SceneObject* pause = scene.findByName(s(button::pause::kPause))) {
    if (auto* b = pause->getComponent<engine::Button>()) b->onClick = [&view] { view.pressPause(); };
    view.pauseButton = pause;
  }

  // Whose turn, over the board.
  view.turnLine = &label(scene, "OnlineTurn", {0, geometry::kBoardCenterY + 10.6f, -2}, "", 0.8f, kTitleGold);

  // The connection's state over the board.
  SceneObject& notice = object(scene, "OnlineNotice", {0, geometry::kBoardCenterY, -3});
  quad(object(scene, "OnlineNoticePlate", {0, 0, 0.1f}, &notice), menuArt().popupPanel, {20, 3.0f, 1});
  view.noticeText = &label(scene, "OnlineNoticeText", {0, 0, 0}, "", 0.85f, kTitleGold, &notice);
  view.notice = &notice;

  // Paused by either seat: RESUME, or MENU, which gives the match up.
  SceneObject& paused = object(scene, "OnlinePaused", {0, geometry::kBoardCenterY, -7});
  blocker(scene, "OnlinePausedShade", -7, engine::Color{0, 0, 0, 0.5f}, &paused);
  quad(object(scene, "OnlinePausedPlate", {0, 0, -0.5f}, &paused), menuArt().popupPanel, {20, 9, 1});
  label(scene, "OnlinePausedText", {0, 2.0f, -0.6f}, s(t.paused), 1.3f, kTitleGold, &paused);
  widget(scene, "OnlineResume", {-4.0f, -1.8f, -0.7f}, {6.4f, 2.0f, 1}, menuArt().buttonGreen, t.resume,
         [&view] { view.pressPause(); }, &paused);
  widget(scene, "OnlinePausedMenu", {4.0f, -1.8f, -0.7f}, {6.4f, 2.0f, 1}, menuArt().buttonRed, t.menu,
         [&view] { view.pressMenu(); }, &paused);
  view.pausePanel = &paused;

  // Lost: why, and the way back.
  SceneObject& lost = object(scene, "OnlineLost", {0, geometry::kBoardCenterY, -8});
  blocker(scene, "OnlineLostShade", -8, engine::Color{0, 0, 0, 0.6f}, &lost);
  quad(object(scene, "OnlineLostPlate", {0, 0, -0.5f}, &lost), menuArt().popupPanel, {24, 9, 1});
  view.lostText = &label(scene, "OnlineLostText", {0, 1.6f, -0.6f}, "", 0.85f, kTitleGold, &lost);
  widget(scene, "OnlineLostMenu", {0, -2.2f, -0.7f}, {6.4f, 2.0f, 1}, menuArt().buttonGreen, t.menu,
         [&view] { view.pressMenu(); }, &lost);
  view.lostPanel = &lost;

  // The result screen: the offline ways on give way to REMATCH and MENU.
  for (std::string_view name : {button::pause::kRestart, button::pause::kMenu, button::pause::kContinueTournament})
    if (SceneObject* b = scene.findByNameIncludingInactive(s(name))) view.resultButtonsHidden.push_back(b);
  SceneObject* holder = scene.findByNameIncludingInactive("StatusContent");
  view.rematchButton = &widget(scene, "OnlineRematch", {-3.0f, -6.5f, 0}, {5.0f, 1.5f, 1}, art.buttonGreen, t.rematch,
                               [&view] { view.pressRematch(); }, holder);
  view.menuButton = &widget(scene, "OnlineMenu", {3.0f, -6.5f, 0}, {5.0f, 1.5f, 1}, art.button, t.menu, [&view] { view.pressMenu(); },
         holder);
  view.rematchLine = &label(scene, "OnlineRematchLine", {0, -4.0f, -0.05f}, "", 0.7f, kTitleGold, holder);
}

}  // namespace scenes

#endif  // CARROM_ONLINE
