#include "play/shot_planner.h"

#include <algorithm>
#include <cmath>

#include "match/piece_points.h"
#include "play/plane_math.h"
#include "play/shot_plan_job.h"

namespace {

using engine::Vec2;
using plane::add;
using plane::dot;
using plane::len;
using plane::rotate;
using plane::scale;
using plane::sub;
using plane::unit;

// Distance from p to the segment a–b.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = sub(b, a);
  const float l2 = dot(ab, ab);
  const float t = l2 > 0 ? std::clamp(dot(sub(p, a), ab) / l2, 0.0f, 1.0f) : 0.0f;
  return len(sub(p, add(a, scale(ab, t))));
}

}  // namespace

LevelSettings LevelSettings::of(OpponentLevel level) {
  LevelSettings s;
  switch (level) {
    case OpponentLevel::Easy: break;  // the original opponent plans nothing
    case OpponentLevel::Medium:
      s.strikerPoints = 9;
      s.maxCutDegrees = 45;
      s.rebounds = false;
      s.simulatedCandidates = 6;
      s.strengths = {1.0f, 0.6f};
      s.refineSteps = 0;
      s.aimNoiseDegrees = 2.4f;
      s.strengthNoise = 0.06f;
      break;
    case OpponentLevel::Hard:
      s.strikerPoints = 17;
      s.maxCutDegrees = 70;
      s.rebounds = true;
      s.simulatedCandidates = 14;
      s.strengths = {1.0f, 0.7f, 0.45f};
      s.refineSteps = 3;
      s.aimNoiseDegrees = 1.05f;
      s.strengthNoise = 0.05f;
      break;
  }
  return s;
}

bool ShotPlanner::strikerPointClear(const BoardCopy& board, const ShooterSide& side, float x) {
  for (const BoardCopy::Piece& p : board.pieces)
    if (len(sub(p.position, {x, side.baselineY})) < side.clearance) return false;
  return true;
}

bool ShotPlanner::pathClear(const BoardCopy& board, Vec2 a, Vec2 b, float radius, int skipA, int skipB) {
  for (size_t i = 0; i < board.pieces.size(); ++i) {
    if (static_cast<int>(i) == skipA || static_cast<int>(i) == skipB) continue;
    const BoardCopy::Piece& p = board.pieces[i];
    if (segmentDistance(p.position, a, b) < radius + p.radius) return false;
  }
  return true;
}

namespace {

// A simulated Classic stroke as the rules judge it, for the side that played it: its own men, the
// opponent's (which help the opponent), fouls, the queen and the board's end.
float scoreClassicOutcome(const BoardCopy& board, const ShotOutcome& o, int target) {
  std::vector<StrokeEvent> events;
  const PieceKind own = ClassicRules::manOf(ClassicRules::colourOf(board.shooter, board.classic.board));
  int ownIn = 0, theirsIn = 0;
  for (int i : o.pocketed) {
    const PieceKind kind = board.pieces[static_cast<size_t>(i)].kind;
    events.push_back({StrokeEventKind::Pocketed, kind});
    if (kind == own) ++ownIn;
    else if (kind != PieceKind::Queen) ++theirsIn;
  }
  if (o.strikerPocketed) events.push_back({StrokeEventKind::StrikerPocketed, PieceKind::WhiteMan});
  ClassicGame game = board.classic;
  const ClassicStroke s = ClassicRules::resolveStroke(game, board.shooter, events);
  float score = 10.0f * static_cast<float>(ownIn) - 7.0f * static_cast<float>(theirsIn);
  if (s.foul != ClassicFoul::None) score -= 20;
  if (s.queenCovered) score += 15;
  if (s.queenReturned) score -= 4;
  if (s.boardOver) score += 40 + static_cast<float>(s.board.points);
  if (s.turnKept) {
    score += 6;
    if (std::find(o.pocketed.begin(), o.pocketed.end(), target) != o.pocketed.end()) score += 2;
  } else {
    // The turn passes: the opponent's men left hanging over a pocket are its easy strokes.
    for (size_t i = 0; i < board.pieces.size(); ++i) {
      const PieceKind kind = board.pieces[i].kind;
      if (kind == own || kind == PieceKind::Queen) continue;
      if (std::find(o.pocketed.begin(), o.pocketed.end(), static_cast<int>(i)) != o.pocketed.end()) continue;
      for (const BoardCopy::Pocket& k : board.pockets) {
        if (std::hypot(o.restPositions[i].x - k.center.x, o.restPositions[i].y - k.center.y) < 1.8f) {
          score -= 1.0f;
          break;
        }
      }
    }
  }
  return score;
}

}  // namespace

float ShotPlanner::scoreOutcome(const BoardCopy& board, const ShotOutcome& o, int target) {
  if (board.ruleSet == RuleSet::Classic) return scoreClassicOutcome(board, o, target);
  // What the match's rules make of the shot, weighed for planning: an uncovered queen is worth
  // less than her points (the next shot must still cover her, or she goes back with them).
  std::vector<PieceKind> kinds;
  kinds.reserve(o.pocketed.size());
  for (int i : o.pocketed) kinds.push_back(board.pieces[static_cast<size_t>(i)].kind);
  const StrokeValue value = MatchRules::of(board.ruleSet).valueOfStroke(board.queenState, kinds);
  const bool queenWaiting = board.queenState == kQueenPocketed;  // pocketed earlier, to be covered
  constexpr float kQueen = static_cast<float>(kQueenPoints);
  float score = static_cast<float>(value.menPoints);
  if (value.queenPocketed) score += value.queenCovered ? kQueen : 10.0f;
  if (queenWaiting) score += value.queenCovered ? kQueen : -kQueen;
  if (value.turnKept) {
    score += 6;  // the turn goes on
    if (std::find(o.pocketed.begin(), o.pocketed.end(), target) != o.pocketed.end()) score += 2;
  } else {
    // The turn passes: pieces left hanging over a pocket are the other side's easy points.
    for (size_t i = 0; i < board.pieces.size(); ++i) {
      for (const BoardCopy::Pocket& k : board.pockets) {
        if (len(sub(o.restPositions[i], k.center)) < 1.8f) {
          score -= 0.5f + static_cast<float>(board.pieces[i].points) / 20.0f;
          break;
        }
      }
    }
  }
  return score;
}

PlannedShot ShotPlanner::plan(const BoardCopy& board, const ShooterSide& side, OpponentLevel level, unsigned threads) {
  ShotPlanJob job(board, side, level);
  job.finish(threads);
  return job.result();
}

PlannedShot ShotPlanner::withNoise(const PlannedShot& shot, const ShooterSide& side, OpponentLevel level,
                                   float aimNormal, float strengthNormal) {
  const LevelSettings s = LevelSettings::of(level);
  PlannedShot out = shot;
  out.direction = unit(rotate(shot.direction, aimNormal * s.aimNoiseDegrees));
  out.impulse = std::clamp(shot.impulse * (1 + strengthNormal * s.strengthNoise), side.leastImpulse, side.fullImpulse);
  return out;
}
