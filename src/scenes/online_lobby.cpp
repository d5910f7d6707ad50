// Built where online play is (CARROM_ONLINE): the online library and its WebSocket.
#if CARROM_ONLINE
#include "scenes/online_lobby.h"

#include <algorithm>
#include <cctype>

#include "engine/core/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "frontend/config_controller.h"
#include "frontend/scene_names.h"
#include "frontend/texts.h"
#include "match/rack_formation.h"
#include "online/room_code.h"
#include "profile/profile_keys.h"
#include "scenes/online_play.h"

using online::OnlineSession;
using Status = OnlineSession::Status;

// The space is for display only: typed_ and the session's code stay without it. A code of four
// characters or fewer, an empty one included, comes back unchanged.
std::string OnlineLobby::spaced(const std::string& code) {
  if (code.size() <= 4) return code;
  return code.substr(0, 4) + " " + code.substr(4);
}

// The numbers are positions in the texts' onlineErrors, so the two orders must change together;
// the match view also reads entry 3 directly. A reason not listed here falls to 4.
size_t OnlineLobby::errorIndex(const std::string& why) {
  if (why == "no-room" || why == "bad-token") return 0;
  if (why == "room-full") return 1;
  if (why == "too-many-joins") return 2;
  if (why == "closed" || why == "expired" || why == "idle" || why == "replaced" || why == "gone") return 3;
  return 4;
}

void OnlineLobby::start() { show(Panel::Choice); }

void OnlineLobby::show(Panel panel) {
  panel_ = panel;
  if (choicePanel != nullptr) choicePanel->setActive(panel == Panel::Choice);
  if (createPanel != nullptr) createPanel->setActive(panel == Panel::Create);
  if (joinPanel != nullptr) joinPanel->setActive(panel == Panel::Join);
  refresh();
}

nlohmann::json OnlineLobby::creatorSetup(const engine::PreferenceStore& store) {
  // Clamped to what the protocol takes, so an odd saved value cannot get the CREATE refused.
  const auto read = [&store](std::string_view key, int low, int high) {
    return std::clamp(static_cast<int>(store.getInt(key, 0)), low, high);
  };
  // The clamp includes both ends, so the highest team is one below the count.
  const int lastTeam = ConfigController::kTeams - 1;
  const int team = read(profile::kPlayerFlag, 0, lastTeam);
  // With both flags saved as 0 the other side gets 1; with both on the last team the remainder
  // wraps it to 0.
  int opponentTeam = read(profile::kPlayer2Flag, 0, lastTeam);
  // Two sides alike could not be told apart.
  if (opponentTeam == team) opponentTeam = (team + 1) % ConfigController::kTeams;
  const int lastFormation = RackFormation::kFormations - 1;
  // An empty profile gives 0 for each number, except the other side's team, which becomes 1. Quick
  // turns are on only for a saved 1.
  return {{"team", team},
          {"opponentTeam", opponentTeam},
          // Side 1's formation racks the board, as in a match on one device.
          {"formation", read(profile::kPlayerFormation, 0, lastFormation)},
          {"opponentFormation", read(profile::kPlayer2Formation, 0, lastFormation)},
          {"length", read(profile::kGameTime, 0, 2)},
          {"rules", read(profile::kRules, 0, 1)},
          {"quickTurns", store.getInt(profile::kQuickTurns, 0) == 1}};
}

void OnlineLobby::openCreate() {
  // The room plays the creator's own teams, match length and turns.
  scenes::OnlinePlay::begin().create(creatorSetup(prefs()));
  show(Panel::Create);
}

// Any earlier session ends and the old letters go before show, whose refresh draws both.
void OnlineLobby::openJoin() {
  scenes::OnlinePlay::end();
  typed_.clear();
  show(Panel::Join);
}

void OnlineLobby::back() {
  if (panel_ == Panel::Choice) {
    scenes().loadScene(scene::kMenu);
    return;
  }
  scenes::OnlinePlay::end();
  show(Panel::Choice);
}

// The letter is checked before the session is ended, so an ignored key leaves a failed join's
// message standing. The cast to unsigned char is needed because toupper is undefined for negative
// values.
void OnlineLobby::type(char c) {
  const OnlineSession* s = scenes::OnlinePlay::session();
  if (s != nullptr && s->started() && s->status() != Status::Lost) return;  // a join is under way
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (online::kCodeAlphabet.find(up) == std::string_view::npos || typed_.size() >= online::kCodeLength) return;
  typed_ += up;
  scenes::OnlinePlay::end();  // a failed join's word goes once the code changes
  refresh();
}

// Ends a failed session even when no letter is left to remove, so its message still clears.
void OnlineLobby::erase() {
  const OnlineSession* s = scenes::OnlinePlay::session();
  if (s != nullptr && s->started() && s->status() != Status::Lost) return;
  if (!typed_.empty()) typed_.pop_back();
  scenes::OnlinePlay::end();
  refresh();
}

// Enter and JOIN can repeat, so a started session blocks a second join until it is Lost. After
// that the same code may be sent again unchanged.
void OnlineLobby::submitJoin() {
  if (typed_.size() != online::kCodeLength) return;
  const OnlineSession* s = scenes::OnlinePlay::session();
  if (s != nullptr && s->started() && s->status() != Status::Lost) return;
  const std::optional<std::string> code = online::normalizeRoomCode(typed_);
  if (!code) return;
  scenes::OnlinePlay::begin().join(*code);
  refresh();
}

// Runs every frame from update as well as after each change, so the labels follow the session
// without being told. Playing and FriendAway give no status text, as update then opens the match.
void OnlineLobby::refresh() {
  const TextTable& t = shownTexts();
  const OnlineSession* s = scenes::OnlinePlay::session();
  const auto status = [&]() -> std::string {
    if (s == nullptr || !s->started()) return "";
    switch (s->status()) {
      case Status::Connecting: return std::string(t.connecting);
      case Status::Waiting: return std::string(t.waitingForFriend);
      case Status::Reconnecting: return std::string(t.reconnecting);
      case Status::Lost: return std::string(t.onlineErrors[errorIndex(s->why())]);
      default: return "";
    }
  };
  if (panel_ == Panel::Create) {
    if (codeLabel != nullptr) codeLabel->text = s != nullptr ? spaced(s->code()) : "";
    if (createStatus != nullptr) createStatus->text = status();
  }
  if (panel_ == Panel::Join) {
    // Padding comes before spacing, so "ABC" shows as "ABC_ ____".
    std::string shown = typed_;
    while (shown.size() < online::kCodeLength) shown += '_';
    if (typedLabel != nullptr) typedLabel->text = spaced(shown);
    if (joinStatus != nullptr) joinStatus->text = status();
  }
}

void OnlineLobby::update() {
  scenes::OnlinePlay::keepLeaving();
  OnlineSession* s = scenes::OnlinePlay::session();
  // The messages returned are not used here; the match view reads the board and turn from the
  // session itself.
  if (s != nullptr) s->update();
  engine::Input& in = input();
  if (panel_ == Panel::Join) {
    // Letters go before Backspace and Enter, so a last letter and Enter arriving in one frame
    // still submit the full code.
    for (const char c : in.typed()) type(c);
    if (in.keyWentDown(engine::Key::Backspace)) erase();
    if (in.keyWentDown(engine::Key::Enter)) submitJoin();
  }
  if (in.keyWentDown(engine::Key::Escape)) back();
  refresh();
  // Both seats in: the match opens (the first board and turn come with it or just after).
  if (!opening_ && s != nullptr && (s->status() == Status::Playing || s->status() == Status::FriendAway)) {
    // Set before the load is asked for, so a further update cannot ask again.
    opening_ = true;
    scenes().loadScene(scene::kOnlineMatch);
  }
}

#endif  // CARROM_ONLINE
