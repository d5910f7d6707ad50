#include "play/shot_planner.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "engine/core/background.h"
#include "engine/physics/physics_world.h"
#include "match/piece_points.h"
#include "play/plane_math.h"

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

// A shot worth trying, before any simulation.
struct Candidate {
  float x;
  Vec2 direction;
  int target, pocket;
  bool rebound;
  float promise;  // how likely it looks, from its geometry
};

// The inner faces of the side rails, from the copied rails: x of the left and right faces.
void sideRailFaces(const BoardCopy& board, float& left, float& right) {
  left = -geometry::kSurfaceHalf;
  right = geometry::kSurfaceHalf;
  for (const BoardCopy::Rail& r : board.rails) {
    if (r.halfExtents.y <= r.halfExtents.x) continue;  // a top or bottom rail
    if (r.center.x < 0) left = r.center.x + r.halfExtents.x;
    else right = r.center.x - r.halfExtents.x;
  }
}

// Plays the shots out on the copy, spread over a few threads. Each result depends on its shot
// alone and lands in its own slot, so the answer is the same whatever the number of threads.
struct Job {
  Vec2 from;
  Vec2 impulse;
};
constexpr int kHelperNice = 5;

// Box2D fills its table of contact kinds the first time any world makes a contact; that happens
// once here, before several threads make worlds of their own.
void prepareBackend() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::unique_ptr<engine::PhysicsWorld> world = engine::createPhysicsWorld();
    for (float x : {0.0f, 0.5f}) {
      engine::BodyDef def;
      def.position = {x, 0};
      world->addShape(world->createBody(def), engine::ShapeDef{});
    }
    world->step(0.02f);
  });
}

std::vector<ShotOutcome> playAll(const ShotSimulator& sim, const std::vector<Job>& jobs, unsigned maxThreads) {
  std::vector<ShotOutcome> out(jobs.size());
  prepareBackend();
  const unsigned threads =
      std::min<unsigned>(std::clamp(maxThreads, 1u, std::max(1u, ShotPlanner::threadLimit)), std::max<unsigned>(1, static_cast<unsigned>(jobs.size() / 4)));
  engine::runOnWorkers(threads, [&](unsigned first) {
    // Below the frame loop: on a busy machine the helpers give way to the frames.
    if (first > 0) engine::lowerThreadPriority(kHelperNice);
    for (size_t i = first; i < jobs.size(); i += threads) out[i] = sim.play(jobs[i].from, jobs[i].impulse);
  });
  return out;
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
  const LevelSettings settings = LevelSettings::of(level);
  PlannedShot best;
  if (settings.strikerPoints <= 0) return best;
  const float rS = board.striker.radius;
  const ShotSimulator sim(board);

  std::vector<float> points;
  for (int k = 0; k < settings.strikerPoints; ++k) {
    const float t = settings.strikerPoints > 1 ? static_cast<float>(k) / (settings.strikerPoints - 1) : 0.5f;
    const float x = side.minX + (side.maxX - side.minX) * t;
    if (strikerPointClear(board, side, x)) points.push_back(x);
  }
  if (points.empty()) {
    // Every point of the baseline is covered: the least covered one.
    float bestGap = -1, bestX = 0;
    for (int k = 0; k <= 40; ++k) {
      const float x = side.minX + (side.maxX - side.minX) * static_cast<float>(k) / 40;
      float gap = 1e9f;
      for (const BoardCopy::Piece& p : board.pieces) gap = std::min(gap, len(sub(p.position, {x, side.baselineY})));
      if (gap > bestGap) bestGap = gap, bestX = x;
    }
    points.push_back(bestX);
  }

  float leftFace = 0, rightFace = 0;
  sideRailFaces(board, leftFace, rightFace);
  const float cosMaxCut = std::cos(settings.maxCutDegrees * engine::kDegToRad);

  std::vector<Candidate> candidates;
  for (float x : points) {
    const Vec2 S{x, side.baselineY};
    for (size_t t = 0; t < board.pieces.size(); ++t) {
      const BoardCopy::Piece& T = board.pieces[t];
      const float worth = static_cast<float>(std::min(T.points, 10) + 5);
      for (size_t k = 0; k < board.pockets.size(); ++k) {
        const Vec2 P = board.pockets[k].center;
        const Vec2 u = unit(sub(P, T.position));
        const Vec2 G = sub(T.position, scale(u, T.radius + rS));  // where the striker must meet it
        if (!pathClear(board, T.position, P, T.radius, static_cast<int>(t))) continue;
        const float run = len(sub(P, T.position));
        // Straight at the meeting point.
        {
          const Vec2 d = unit(sub(G, S));
          const float c = dot(d, u);
          if (c >= cosMaxCut && pathClear(board, S, G, rS, static_cast<int>(t))) {
            const float promise = worth * c * c / (1 + 0.04f * (len(sub(G, S)) + run));
            candidates.push_back({x, d, static_cast<int>(t), static_cast<int>(k), false, promise});
          }
        }
        if (!settings.rebounds) continue;
        // Off a side rail: aim at the meeting point's mirror image behind the rail.
        for (float face : {leftFace + rS, rightFace - rS}) {
          const Vec2 mirror{2 * face - G.x, G.y};
          const Vec2 d = unit(sub(mirror, S));
          if (std::fabs(d.x) < 1e-3f) continue;
          const float along = (face - S.x) / d.x;
          if (along <= 0) continue;
          const Vec2 B = add(S, scale(d, along));
          const Vec2 in = unit(sub(G, B));
          const float c = dot(in, u);
          if (c < cosMaxCut) continue;
          if (!pathClear(board, S, B, rS, -1) || !pathClear(board, B, G, rS, static_cast<int>(t))) continue;
          const float promise = 0.55f * worth * c * c / (1 + 0.04f * (along + len(sub(G, B)) + run));
          candidates.push_back({x, d, static_cast<int>(t), static_cast<int>(k), true, promise});
        }
      }
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.promise > b.promise; });
  // One try per target and pocket: the best-looking way of each, so the tries differ.
  std::vector<Candidate> chosen;
  for (const Candidate& c : candidates) {
    if (static_cast<int>(chosen.size()) >= settings.simulatedCandidates) break;
    bool seen = false;
    for (const Candidate& o : chosen) seen = seen || (o.target == c.target && o.pocket == c.pocket);
    if (!seen) chosen.push_back(c);
  }
  if (chosen.empty()) {
    // Nothing pots cleanly: straight at any piece it can reach, the nearest first.
    for (float x : points) {
      const Vec2 S{x, side.baselineY};
      for (size_t t = 0; t < board.pieces.size(); ++t) {
        const Vec2 T = board.pieces[t].position;
        const Vec2 d = unit(sub(T, S));
        // Where the striker's centre is when it meets the piece: the way there must be free.
        const Vec2 meet = sub(T, scale(d, board.pieces[t].radius + rS));
        if (!pathClear(board, S, meet, rS, static_cast<int>(t))) continue;
        chosen.push_back({x, d, static_cast<int>(t), -1, false, -len(sub(T, S))});
      }
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Candidate& a, const Candidate& b) { return a.promise > b.promise; });
    if (static_cast<int>(chosen.size()) > settings.simulatedCandidates) chosen.resize(settings.simulatedCandidates);
  }
  if (chosen.empty()) {
    // Not even that: at the middle of the pieces from the first point, hard.
    Vec2 middle{0, 0};
    for (const BoardCopy::Piece& p : board.pieces) middle = add(middle, scale(p.position, 1.0f / board.pieces.size()));
    Vec2 d = unit(sub(middle, {points.front(), side.baselineY}));
    if (board.pieces.empty() || len(d) == 0) d = {0, side.baselineY > 0 ? -1.0f : 1.0f};
    chosen.push_back({points.front(), d, -1, -1, false, 0});
  }

  struct Tried {
    Candidate c;
    float impulse;
    float score;
    ShotOutcome outcome;
  };
  std::vector<Tried> tried;
  std::vector<Job> jobs;
  for (const Candidate& c : chosen) {
    for (float s : settings.strengths) {
      const float impulse = std::clamp(side.fullImpulse * s, side.leastImpulse, side.fullImpulse);
      tried.push_back({c, impulse, 0, {}});
      jobs.push_back({{c.x, side.baselineY}, scale(c.direction, impulse)});
    }
  }
  std::vector<ShotOutcome> outcomes = playAll(sim, jobs, threads);
  int simulations = static_cast<int>(jobs.size());
  for (size_t i = 0; i < tried.size(); ++i) {
    tried[i].score = scoreOutcome(board, outcomes[i], tried[i].c.target);
    tried[i].outcome = std::move(outcomes[i]);
  }
  std::stable_sort(tried.begin(), tried.end(), [](const Tried& a, const Tried& b) { return a.score > b.score; });
  // A steady hand still errs: the best few are played again a little off either side, and the
  // one that holds up best is kept.
  size_t pick = 0;
  if (settings.refineSteps > 0 && settings.aimNoiseDegrees > 0) {
    float bestMean = -1e9f;
    const size_t count = std::min<size_t>(static_cast<size_t>(settings.refineSteps), tried.size());
    std::vector<Job> again;
    for (size_t i = 0; i < count; ++i)
      for (float sign : {-1.0f, 1.0f})
        again.push_back({{tried[i].c.x, side.baselineY},
                         scale(rotate(tried[i].c.direction, sign * settings.aimNoiseDegrees), tried[i].impulse)});
    const std::vector<ShotOutcome> off = playAll(sim, again, threads);
    simulations += static_cast<int>(again.size());
    for (size_t i = 0; i < count; ++i) {
      const float total = tried[i].score + scoreOutcome(board, off[2 * i], tried[i].c.target) +
                          scoreOutcome(board, off[2 * i + 1], tried[i].c.target);
      if (total / 3 > bestMean) bestMean = total / 3, pick = i;
    }
  }
  const Tried& t = tried[pick];
  best.valid = true;
  best.x = t.c.x;
  best.direction = t.c.direction;
  best.impulse = t.impulse;
  best.target = t.c.target;
  best.pocket = t.c.pocket;
  best.rebound = t.c.rebound;
  best.score = t.score;
  best.simulations = simulations;
  best.expected = t.outcome;
  return best;
}

PlannedShot ShotPlanner::withNoise(const PlannedShot& shot, const ShooterSide& side, OpponentLevel level,
                                   float aimNormal, float strengthNormal) {
  const LevelSettings s = LevelSettings::of(level);
  PlannedShot out = shot;
  out.direction = unit(rotate(shot.direction, aimNormal * s.aimNoiseDegrees));
  out.impulse = std::clamp(shot.impulse * (1 + strengthNormal * s.strengthNoise), side.leastImpulse, side.fullImpulse);
  return out;
}
