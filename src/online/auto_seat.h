// AutoSeat: a seat of an online match that plays itself from what the server says, for the
// headless client (`carrom --online ... --autoplay`) and the tests. On its turn it moves the
// handle to a point of its baseline clear of the men, presses SHOOT once the board shows the
// handle there, and shoots at full strength straight at the nearest man ahead of the striker
// once the board shows the striker standing. It knows nothing of the engine: it reads boards and
// sends intents, as any client does.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "online/protocol.h"

namespace online {

class AutoSeat {
 public:
  // The handle keeps at least this far from every man (SHOOT is hidden nearer).
  static constexpr double kClearance = 1.4;
  static constexpr double kMinX = -4.8, kMaxX = 4.8;

  explicit AutoSeat(uint64_t seed) : random_(seed) {}

  // What to do after one message from the server: messages to send back.
  std::vector<nlohmann::json> onMessage(const Message& message);

  int seat() const { return seat_; }

 private:
  std::optional<double> clearX(const nlohmann::json& board, double baselineY);
  std::optional<nlohmann::json> aim(const nlohmann::json& board) const;

  enum class Stage { Waiting, Placing, Pressing, Aiming, Shot };
  int seat_ = 0;
  Stage stage_ = Stage::Waiting;
  double plannedX_ = 0;
  int attempts_ = 0;
  nlohmann::json board_;
  std::mt19937_64 random_;
};

}  // namespace online
