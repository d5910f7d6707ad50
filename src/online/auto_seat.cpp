/*
 * Turns each server message into replies by stepping through stages. A Turn for this seat sends a
 * Handle move, a settled board showing the handle at the planned x sends Shoot, and a later
 * settled board with striker state 2 sends the Shot. An Error while pressing or aiming goes back
 * to placing. The latest board is kept between messages, settled or not, because the Turn and
 * Error steps read the striker and men from it.
 */
#include "online/auto_seat.h"

#include <cmath>

namespace online {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxAttempts = 8;

}  // namespace

std::optional<double> AutoSeat::clearX(const nlohmann::json& board, double baselineY) {
  std::uniform_real_distribution<double> pick(kMinX, kMaxX);
  const double preferred = pick(random_);
  // The nearest clear point to a random one, looked for outwards in steps of 0.05.
  for (int k = 0; k <= 400; ++k) {
    // Offsets run 0, -0.05, +0.05, -0.10 and so on to +10 at k = 400, enough to span the 9.6-wide
    // range from either end.
    const double x = preferred + 0.05 * ((k + 1) / 2) * (k % 2 == 0 ? 1 : -1);
    if (x < kMinX || x > kMaxX) continue;
    bool clear = true;
    for (const auto& p : board.at("pieces"))
      if (p[3].get<double>() != 0 && std::hypot(p[0].get<double>() - x, p[1].get<double>() - baselineY) < kClearance)
        clear = false;
    if (clear) return x;
  }
  return std::nullopt;
}

std::optional<nlohmann::json> AutoSeat::aim(const nlohmann::json& board) const {
  const auto& s = board.at("striker");
  const double sx = s[0].get<double>(), sy = s[1].get<double>();
  // Side 1 shoots up the board, side 2 down it: the nearest man on the far side of the
  // striker, or the nearest of all when none is.
  const double ahead = seat_ == 1 ? 1 : -1;
  double best = 1e9, bestAhead = 1e9;
  std::optional<double> direction, directionAhead;
  for (const auto& p : board.at("pieces")) {
    if (p[3].get<double>() == 0) continue;
    const double dx = p[0].get<double>() - sx, dy = p[1].get<double>() - sy;
    const double d = std::hypot(dx, dy);
    const double angle = std::atan2(dy, dx) * 180 / kPi;
    if (d < best) best = d, direction = angle;
    // For side 2, a man at dy = -2 gives 2 and counts as ahead; one within 0.5 of the striker's
    // level is left to the fallback.
    if (dy * ahead > 0.5 && d < bestAhead) bestAhead = d, directionAhead = angle;
  }
  const std::optional<double> chosen = directionAhead ? directionAhead : direction;
  if (!chosen) return std::nullopt;
  return make(Kind::Shot, {{"direction", *chosen}, {"strength", 1.0}});
}

std::vector<nlohmann::json> AutoSeat::onMessage(const Message& message) {
  std::vector<nlohmann::json> send;
  const nlohmann::json& b = message.body;
  switch (message.kind) {
    case Kind::Room:
    case Kind::Joined:
      // The seat is set by the first such message, and afterwards only by one carrying a token.
      if (seat_ == 0 || b.contains("token")) seat_ = b.at("seat").get<int>();
      break;
    case Kind::Board:
      board_ = b;
      if (!b.at("settled").get<bool>()) break;
      if (stage_ == Stage::Pressing && b.at("striker")[3].get<int>() == 1 &&
          std::fabs(b.at("striker")[0].get<double>() - plannedX_) < 0.06) {
        send.push_back(make(Kind::Shoot));
        stage_ = Stage::Aiming;
      } else if (stage_ == Stage::Aiming && b.at("striker")[3].get<int>() == 2) {
        if (auto shot = aim(b)) {
          send.push_back(*shot);
          stage_ = Stage::Shot;
        }
      }
      break;
    case Kind::Turn:
      stage_ = Stage::Waiting;
      attempts_ = 0;
      if (b.at("seat").get<int>() != seat_ || board_.is_null()) break;
      [[fallthrough]];
    case Kind::Error:
      // A refused placement or SHOOT (a man too near the handle after all): place again.
      if (message.kind == Kind::Error && !(stage_ == Stage::Pressing || stage_ == Stage::Aiming)) break;
      // The count rises only when the held board has striker state 1; after eight tries the seat
      // gives up until a Turn resets it.
      if (board_.is_null() || board_.at("striker")[3].get<int>() != 1 || ++attempts_ > kMaxAttempts) break;
      if (auto x = clearX(board_, board_.at("striker")[1].get<double>())) {
        plannedX_ = *x;
        send.push_back(make(Kind::Handle, {{"x", *x}}));
        stage_ = Stage::Pressing;
      }
      break;
    default:
      break;
  }
  return send;
}

}  // namespace online
