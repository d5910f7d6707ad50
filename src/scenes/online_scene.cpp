// The ONLINE screen: CREATE / JOIN, the room's code, the code typed in.
// Built where online play is (CARROM_ONLINE): the online library and its WebSocket.
#if CARROM_ONLINE
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "frontend/pub_r.h"
#include "frontend/texts.h"
#include "online/room_code.h"
#include "scenes/online_lobby.h"
#include "scenes/online_scenes.h"
#include "scenes/screen_frame.h"

namespace scenes {

namespace {

using engine::SceneObject;
using engine::Vec3;

std::string s(std::string_view v) { return std::string(v); }

// A widget with its caption in the display language (the language cannot change on this
// screen), running `action` on a tap.
SceneObject& widget(engine::Scene& scene, const std::string& name, Vec3 at, Vec3 size, engine::TextureId face,
                    std::string_view caption, std::function<void()> action, SceneObject* parent) {
  std::vector<SceneObject*> eng, arab;
  SceneObject& b = button(scene, name, at, size, face, s(caption), s(caption), eng, arab, parent);
  for (SceneObject* twin : arab) twin->setActive(false);
  b.getComponent<engine::Button>()->onClick = std::move(action);
  return b;
}

}  // namespace

void buildOnlineScene(engine::Scene& scene) {
  const MenuArt& art = menuArt();
  const TextTable& t = shownTexts();
  screenFrame(scene);
  SceneObject& root = object(scene, "OnlineLobby", {0, 0, 0});
  OnlineLobby& lobby = root.addComponent<OnlineLobby>();

  label(scene, "OnlineTitle", {0, 8.6f, 4}, s(t.online), 2.0f, kTitleGold);
  quad(object(scene, "OnlinePlate", {0, 0, 6}), art.panel, {28, 15.2f, 1});

  // ---- The choice ----------------------------------------------------------------------------
  SceneObject& choice = object(scene, "OnlineChoice", {0, 0, 0});
  widget(scene, "OnlineCreate", {0, 3.0f, 2}, {10, 2.8f, 1}, art.buttonGreen, t.create, [&lobby] { lobby.openCreate(); },
         &choice);
  widget(scene, "OnlineJoin", {0, -0.8f, 2}, {10, 2.8f, 1}, art.buttonBlue, t.join, [&lobby] { lobby.openJoin(); },
         &choice);
  lobby.choicePanel = &choice;

  // ---- The room created: its code, big, for the friend ----------------------------------------
  SceneObject& created = object(scene, "OnlineCreated", {0, 0, 0});
  label(scene, "OnlineCodeCaption", {0, 5.4f, 2}, s(t.roomCode), 1.0f, kLabelCream, &created);
  quad(object(scene, "OnlineCodePlate", {0, 2.4f, 3}, &created), art.popupPanel, {22, 4.4f, 1});
  lobby.codeLabel = &label(scene, "OnlineCode", {0, 2.4f, 2}, "", 3.0f, kTitleGold, &created);
  label(scene, "OnlineShare", {0, -0.8f, 2}, s(t.shareCode), 0.9f, kLabelCream, &created);
  lobby.createStatus = &label(scene, "OnlineCreateStatus", {0, -3.0f, 2}, "", 1.0f, kTitleGold, &created);
  lobby.createPanel = &created;

  // ---- Joining: the code typed, the letters to tap ---------------------------------------------
  SceneObject& joining = object(scene, "OnlineJoining", {0, 0, 0});
  label(scene, "OnlineTypeCaption", {0, 6.5f, 2}, s(t.typeCode), 0.9f, kLabelCream, &joining);
  quad(object(scene, "OnlineTypedPlate", {0, 4.5f, 3}, &joining), art.popupPanel, {20, 2.6f, 1});
  lobby.typedLabel = &label(scene, "OnlineTyped", {0, 4.5f, 2}, "", 2.0f, kTitleGold, &joining);
  lobby.joinStatus = &label(scene, "OnlineJoinStatus", {0, 2.65f, 2}, "", 0.8f, kTitleGold, &joining);
  // The code's 32 letters in four rows of eight, for a touch screen (a keyboard types them too).
  const float keyW = 3.0f, keyH = 1.75f, gapX = 0.35f, gapY = 0.3f;
  for (size_t i = 0; i < online::kCodeAlphabet.size(); ++i) {
    const char c = online::kCodeAlphabet[i];
    const float x = (static_cast<float>(i % 8) - 3.5f) * (keyW + gapX);
    const float y = 1.2f - static_cast<float>(i / 8) * (keyH + gapY);
    widget(scene, std::string("OnlineKey-") + c, {x, y, 2}, {keyW, keyH, 1}, art.buttonGold, std::string(1, c),
           [&lobby, c] { lobby.type(c); }, &joining);
  }
  widget(scene, "OnlineErase", {-6.0f, -6.7f, 2}, {6.0f, 1.6f, 1}, art.buttonRed, t.erase, [&lobby] { lobby.erase(); },
         &joining);
  widget(scene, "OnlineJoinGo", {6.0f, -6.7f, 2}, {6.0f, 1.6f, 1}, art.buttonGreen, t.join,
         [&lobby] { lobby.submitJoin(); }, &joining);
  lobby.joinPanel = &joining;

  // BACK: out of a room or the join, or from the choice to the menu.
  widget(scene, "OnlineBack", {-14.6f, -8.6f, 2}, {6.4f, 1.9f, 1}, art.buttonRed, t.back, [&lobby] { lobby.back(); },
         nullptr);
}

}  // namespace scenes

#endif  // CARROM_ONLINE
