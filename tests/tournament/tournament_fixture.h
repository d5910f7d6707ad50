// The tournament screen on the game's real scenes, driven by taps and keys, with the saved
// bracket read back from the profile.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "frontend/button_names.h"
#include "frontend/front_end_fixture.h"
#include "frontend/scene_names.h"
#include "profile/profile_keys.h"
#include "scenes/menu_art.h"
#include "tournament/tournament_manager.h"

namespace tourneytest {

// Every key the tournament keeps, by its full name.
inline std::vector<std::string> tournamentKeys() {
  std::vector<std::string> keys = {std::string(profile::kTorunamentLevel),
                                   std::string(profile::kTorunamentMatchResult)};
  const auto add = [&](std::string_view prefix, int slots) {
    for (int k = 0; k < slots; ++k) keys.push_back(profile::numberedKey(prefix, k));
  };
  add(profile::kTournamentTeamsPrefix, 8);
  add(profile::kMatchResultsLevelAPrefix, 4);
  add(profile::kWinnersLevelAPrefix, 4);
  add(profile::kMatchResultsLevelBPrefix, 2);
  add(profile::kWinnersLevelBPrefix, 2);
  return keys;
}

class TournamentFixture : public fronttest::FrontEndFixture {
 protected:
  using Keys = std::map<std::string, int>;

  TournamentManager& manager() { return component<TournamentManager>("TournamentManager"); }
  int get(std::string_view key) { return store->getInt(key, -1); }
  int get(std::string_view prefix, int slot) { return get(profile::numberedKey(prefix, slot)); }
  int team(int slot) { return get(profile::kTournamentTeamsPrefix, slot); }
  int winnerA(int slot) { return get(profile::kWinnersLevelAPrefix, slot); }
  int winnerB(int slot) { return get(profile::kWinnersLevelBPrefix, slot); }

  // The tournament keys that are present, with their values.
  Keys saved() {
    Keys keys;
    for (const std::string& k : tournamentKeys())
      if (store->hasKey(k)) keys[k] = store->getInt(k);
    return keys;
  }

  // The start button's caption in English.
  std::string caption() { return text(std::string(button::tournament::kStart) + "-En"); }
  bool startOpen() {
    engine::SceneObject* b = find(std::string(button::tournament::kStart));
    auto* box = b ? b->getComponent<engine::BoxCollider>() : nullptr;
    return box && box->enabled();
  }
  bool exitShown() { return shown(std::string(button::tournament::kExit)); }

  // The flag a slot object shows: its team index, -1 when hidden, kNeutralFlagShown for the
  // neutral flag.
  static constexpr int kNeutralFlagShown = -3;
  int flagShown(const std::string& slotObject) {
    engine::SceneObject* o = find(slotObject);
    auto* r = o ? o->getComponent<engine::Renderer>() : nullptr;
    if (!r || !r->shown()) return -1;
    if (r->texture == scenes::menuArt().neutralFlag) return kNeutralFlagShown;
    const auto& flags = scenes::menuArt().flags;
    for (size_t t = 0; t < flags.size(); ++t)
      if (flags[t] == r->texture) return static_cast<int>(t);
    return -2;
  }

  void openTournament() { load(scene::kTournament); }
  void tapStart() { tap(std::string(button::tournament::kStart)); }
  void tapExit() { tap(std::string(button::tournament::kExit)); }
  // The W or L key: a won or lost match recorded, the screen opened again.
  void shortcut(engine::Key k) {
    key(k);
    runner.runFrame();
  }
};

}  // namespace tourneytest
