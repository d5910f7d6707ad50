#include "play/shot_plan_job.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>

#include "engine/core/background.h"
#include "engine/physics/physics_world.h"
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

constexpr int kHelperNice = 5;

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

}  // namespace

ShotPlanJob::ShotPlanJob(const BoardCopy& board, const ShooterSide& side, OpponentLevel level)
    : board_(board), side_(side), settings_(LevelSettings::of(level)), sim_(board_) {
  if (settings_.strikerPoints <= 0) {
    stage_ = Stage::Done;  // the original opponent plans nothing
    return;
  }
  for (const Candidate& c : chooseCandidates()) {
    for (float s : settings_.strengths) {
      const float impulse = std::clamp(side_.fullImpulse * s, side_.leastImpulse, side_.fullImpulse);
      tried_.push_back({c, impulse, 0, {}});
      shots_.push_back({{c.x, side_.baselineY}, scale(c.direction, impulse)});
    }
  }
  outcomes_.resize(shots_.size());
  endStageIfPlayed();
}

std::vector<ShotPlanJob::Candidate> ShotPlanJob::chooseCandidates() const {
  const BoardCopy& board = board_;
  const ShooterSide& side = side_;
  const LevelSettings& settings = settings_;
  const float rS = board.striker.radius;

  std::vector<float> points;
  for (int k = 0; k < settings.strikerPoints; ++k) {
    const float t = settings.strikerPoints > 1 ? static_cast<float>(k) / (settings.strikerPoints - 1) : 0.5f;
    const float x = side.minX + (side.maxX - side.minX) * t;
    if (ShotPlanner::strikerPointClear(board, side, x)) points.push_back(x);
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
        if (!ShotPlanner::pathClear(board, T.position, P, T.radius, static_cast<int>(t))) continue;
        const float run = len(sub(P, T.position));
        // Straight at the meeting point.
        {
          const Vec2 d = unit(sub(G, S));
          const float c = dot(d, u);
          if (c >= cosMaxCut && ShotPlanner::pathClear(board, S, G, rS, static_cast<int>(t))) {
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
          if (!ShotPlanner::pathClear(board, S, B, rS, -1) ||
              !ShotPlanner::pathClear(board, B, G, rS, static_cast<int>(t)))
            continue;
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
        if (!ShotPlanner::pathClear(board, S, meet, rS, static_cast<int>(t))) continue;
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
  return chosen;
}

int ShotPlanJob::left() const {
  switch (stage_) {
    case Stage::Trying: {
      const bool refines = settings_.refineSteps > 0 && settings_.aimNoiseDegrees > 0;
      const size_t refining = refines ? 2 * std::min<size_t>(static_cast<size_t>(settings_.refineSteps), tried_.size()) : 0;
      return static_cast<int>(shots_.size() - next_ + refining);
    }
    case Stage::Refining: return static_cast<int>(shots_.size() - next_);
    case Stage::Done: break;
  }
  return 0;
}

void ShotPlanJob::playRange(size_t from, size_t to, unsigned maxThreads) {
  if (from >= to) return;
  prepareBackend();
  const size_t count = to - from;
  const unsigned threads = std::min<unsigned>(std::clamp(maxThreads, 1u, std::max(1u, ShotPlanner::threadLimit)),
                                              std::max<unsigned>(1, static_cast<unsigned>(count / 4)));
  engine::runOnWorkers(threads, [&](unsigned first) {
    // Below the frame loop: on a busy machine the helpers give way to the frames.
    if (first > 0) engine::lowerThreadPriority(kHelperNice);
    for (size_t i = from + first; i < to; i += threads) outcomes_[i] = sim_.play(shots_[i].from, shots_[i].impulse);
  });
  played_ += static_cast<int>(count);
  next_ = to;
}

bool ShotPlanJob::advance(int count) {
  const auto start = std::chrono::steady_clock::now();
  while (count > 0 && !done()) {
    const size_t to = std::min(shots_.size(), next_ + static_cast<size_t>(count));
    count -= static_cast<int>(to - next_);
    playRange(next_, to, 1);
    endStageIfPlayed();
  }
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  worked_ += took;
  longestCall_ = std::max(longestCall_, took);
  return done();
}

bool ShotPlanJob::advanceFor(double seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  // A play-out is begun only when one of this plan's average length still fits, so a slice
  // overruns its time by less than a play-out's length on average rather than by a whole one.
  const auto averagePlayOut = [this] {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(played_ > 0 ? worked_ / played_ : 0.0));
  };
  do advance(1);
  while (!done() && Clock::now() + averagePlayOut() < end);
  longestCall_ = std::max(longestCall_, std::chrono::duration<double>(Clock::now() - start).count());
  return done();
}

void ShotPlanJob::finish(unsigned threads) {
  while (!done()) {
    playRange(next_, shots_.size(), threads);
    endStageIfPlayed();
  }
}

void ShotPlanJob::endStageIfPlayed() {
  while (!done() && next_ >= shots_.size()) {
    if (stage_ == Stage::Trying) endTrying();
    else endRefining();
  }
}

void ShotPlanJob::endTrying() {
  for (size_t i = 0; i < tried_.size(); ++i) {
    tried_[i].score = ShotPlanner::scoreOutcome(board_, outcomes_[i], tried_[i].c.target);
    tried_[i].outcome = std::move(outcomes_[i]);
  }
  std::stable_sort(tried_.begin(), tried_.end(), [](const Tried& a, const Tried& b) { return a.score > b.score; });
  // A steady hand still errs: the best few are played again a little off either side, and the
  // one that holds up best is kept.
  shots_.clear();
  outcomes_.clear();
  next_ = 0;
  if (settings_.refineSteps > 0 && settings_.aimNoiseDegrees > 0) {
    const size_t count = std::min<size_t>(static_cast<size_t>(settings_.refineSteps), tried_.size());
    for (size_t i = 0; i < count; ++i)
      for (float sign : {-1.0f, 1.0f})
        shots_.push_back({{tried_[i].c.x, side_.baselineY},
                          scale(rotate(tried_[i].c.direction, sign * settings_.aimNoiseDegrees), tried_[i].impulse)});
  }
  outcomes_.resize(shots_.size());
  stage_ = Stage::Refining;
}

void ShotPlanJob::endRefining() {
  size_t pick = 0;
  float bestMean = -1e9f;
  for (size_t i = 0; 2 * i + 1 < outcomes_.size(); ++i) {
    const float total = tried_[i].score + ShotPlanner::scoreOutcome(board_, outcomes_[2 * i], tried_[i].c.target) +
                        ShotPlanner::scoreOutcome(board_, outcomes_[2 * i + 1], tried_[i].c.target);
    if (total / 3 > bestMean) bestMean = total / 3, pick = i;
  }
  const Tried& t = tried_[pick];
  best_.valid = true;
  best_.x = t.c.x;
  best_.direction = t.c.direction;
  best_.impulse = t.impulse;
  best_.target = t.c.target;
  best_.pocket = t.c.pocket;
  best_.rebound = t.c.rebound;
  best_.score = t.score;
  best_.simulations = played_;
  best_.expected = t.outcome;
  shots_.clear();
  outcomes_.clear();
  next_ = 0;
  stage_ = Stage::Done;
}
