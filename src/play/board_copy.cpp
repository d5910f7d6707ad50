/*
 * Takes a snapshot of the live board and plays trial shots on it in a private physics world, so a
 * shot's result can be known before anyone shoots. BoardCopy::fromScene reads the match state and
 * the scene's tagged objects into plain values: pieces, striker, rails and pockets.
 * ShotSimulator::play then builds bodies from those values, gives the striker an impulse and steps
 * until the board is at rest or time runs out. The drag changes and the pocket tests in that loop
 * use the match components' own constants and PocketScript functions, so a change to how the match
 * handles either has to be matched here.
 */
#include "play/board_copy.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "frontend/tags.h"
#include "match/classic_referee.h"
#include "match/global_game_manager.h"
#include "match/piece_behaviour.h"
#include "match/pocket_script.h"
#include "play/striker_friction.h"
#include "play/striker_physics.h"

namespace {

float length(engine::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

// Reads the scene without changing it. The order in which pieces are found becomes their index in
// `pieces`, which the simulator's results use in turn; `objectId` leads from such an entry back to
// the scene object. Whatever is not found keeps the defaults of BoardCopy.
BoardCopy BoardCopy::fromScene(engine::Scene& scene) {
  BoardCopy board;
  board.queenState = GlobalGameManager::QueenGeeti;
  board.ruleSet = GlobalGameManager::ruleSet;
  board.classic = ClassicReferee::game;
  // The parity of the round gives the turn: round 3 is side 1's, round 4 side 2's.
  board.shooter = GlobalGameManager::round % 2 != 0 ? MatchSide::One : MatchSide::Two;
  // In Classic only the shooter's own men are worth aiming at (and the queen once it may be
  // taken): the planner ranks its targets by their points.
  const PieceKind ownMan = ClassicRules::manOf(ClassicRules::colourOf(board.shooter, board.classic.board));
  // The queen is worth aiming at only after the shooter has at least one man off the board.
  const bool queenAllowed = ClassicRules::menOff(board.classic, board.shooter) > 0;
  // The lower bound keeps the step above zero, because play() divides by it to get its number of
  // steps.
  board.fixedStep = std::max(0.001f, scene.runtime().clock.fixedDeltaTime);
  for (engine::SceneObject* o : scene.findAllWithTag(tag::kBall)) {
    const auto* circle = o->getComponent<engine::CircleCollider>();
    const auto* body = o->getComponent<engine::RigidBody>();
    const auto* behaviour = o->getComponent<PieceBehaviour>();
    // A pocketed queen keeps her tag while she is out of play: only enabled colliders count.
    if (circle == nullptr || body == nullptr || !circle->enabled() || body->isKinematic) continue;
    Piece p;
    p.position = o->position().xy();
    p.objectId = o->id();
    p.radius = circle->worldRadius();
    p.mass = body->mass;
    p.restitution = circle->restitution;
    p.friction = circle->friction;
    p.surfaceFriction = body->surfaceFriction;
    // The component holds spin friction in degrees, the physics body takes radians; the striker's
    // is converted in the same way below.
    p.spinFriction = body->spinFriction * engine::kDegToRad;
    if (behaviour != nullptr) {
      p.kind = behaviour->rules().kind;
      p.points = behaviour->points();
      if (board.ruleSet == RuleSet::Classic) {
        // Replaces the piece's own points: with one man already off, the shooter's men and the
        // queen count 10 each and the other side's men 0. Before that the queen counts 0 too.
        p.points = p.kind == ownMan ? 10 : p.kind == PieceKind::Queen && queenAllowed ? 10 : 0;
      }
    }
    board.pieces.push_back(p);
  }
  // The striker is hidden while side 1 places it: it is found through the match state then.
  engine::SceneObject* s = scene.findWithTag(tag::kPlayer);
  if (s == nullptr)
    if (engine::SceneObject* gc = scene.findWithTag(tag::kGameController))
      if (const auto* manager = gc->getComponent<GlobalGameManager>()) s = manager->Striker;
  if (s != nullptr) {
    board.striker.position = s->position().xy();
    if (const auto* circle = s->getComponent<engine::CircleCollider>()) {
      board.striker.radius = circle->worldRadius();
      board.striker.restitution = circle->restitution;
      board.striker.friction = circle->friction;
    }
    if (const auto* body = s->getComponent<engine::RigidBody>()) {
      board.striker.mass = body->mass;
      board.striker.angularDrag = body->angularDrag;
      board.striker.surfaceFriction = body->surfaceFriction;
      board.striker.spinFriction = body->spinFriction * engine::kDegToRad;
    }
  }
  for (engine::SceneObject* o : scene.findAllWithTag(tag::kGatePost)) {
    const auto* box = o->getComponent<engine::BoxCollider>();
    if (box == nullptr) continue;
    const engine::Vec3 scale = o->lossyScale();
    // Box shapes take half extents: a collider 2 wide on an object scaled by 3 gives 2 * 3 / 2 = 3
    // to each side of the centre.
    board.rails.push_back({o->position().xy(), {box->size.x * scale.x / 2, box->size.y * scale.y / 2},
                           box->restitution, box->friction});
  }
  for (engine::SceneObject* o : scene.findAllWithTag(tag::kPlayerGoalTrigger)) {
    const auto* circle = o->getComponent<engine::CircleCollider>();
    const auto* hole = o->getComponent<PocketScript>();
    if (circle == nullptr || hole == nullptr) continue;
    // The trigger reports a man once the two circles overlap.
    const float manRadius = board.pieces.empty() ? geometry::kManRadius : board.pieces.front().radius;
    // Reach is the distance between centres at which the circles begin to overlap, so later tests
    // need only a man's centre. One radius serves for all men: the first piece's, or the standard
    // one when the board is empty.
    board.pockets.push_back({o->position().xy(), circle->worldRadius() + manRadius, hole->corner, hole->cornerReach});
  }
  return board;
}

// Each call builds its own world from the copy and leaves the copy as it was, so shots can be
// tried one after another from the same position. Indices in the outcome refer to `board_.pieces`.
ShotOutcome ShotSimulator::play(engine::Vec2 from, engine::Vec2 impulse) const {
  ShotOutcome out;
  std::unique_ptr<engine::PhysicsWorld> world = engine::createPhysicsWorld();
  for (const BoardCopy::Rail& r : board_.rails) {
    engine::BodyDef def;
    def.type = engine::BodyType::Static;
    def.position = r.center;
    const engine::BodyId id = world->createBody(def);
    engine::ShapeDef shape;
    shape.kind = engine::ShapeKind::Box;
    shape.halfExtents = r.halfExtents;
    shape.restitution = r.restitution;
    shape.friction = r.friction;
    world->addShape(id, shape);
  }
  // The striker first, as in the match scene.
  const BoardCopy::Striker& st = board_.striker;
  engine::BodyDef sdef;
  sdef.position = from;
  sdef.linearDamping = StrikerPhysics::kDrag;
  sdef.angularDamping = st.angularDrag;
  sdef.surfaceFriction = st.surfaceFriction;
  sdef.spinFriction = st.spinFriction;
  sdef.bullet = StrikerPhysics::kBullet;
  // Ids tell the bodies apart in contact events: the striker is 1 and piece i is 2 + i, while the
  // loops below treat 0 as neither.
  sdef.user = 1;
  const engine::BodyId striker = world->createBody(sdef);
  engine::ShapeDef sshape;
  sshape.radius = st.radius;
  sshape.restitution = st.restitution;
  sshape.friction = st.friction;
  sshape.user = 1;
  world->addShape(striker, sshape);
  world->setMass(striker, st.mass);

  const size_t n = board_.pieces.size();
  std::vector<engine::BodyId> bodies(n);
  // Holds the damping last given to each body, so the world is told only when it changes.
  std::vector<float> drag(n, PieceBehaviour::kGlideDrag);
  std::vector<bool> inPlay(n, true), inHole(n, false), struck(n, false);
  std::vector<engine::Vec2> stepFrom(n), stepVelocity(n);
  for (size_t i = 0; i < n; ++i) {
    const BoardCopy::Piece& p = board_.pieces[i];
    engine::BodyDef def;
    def.position = p.position;
    def.linearDamping = PieceBehaviour::kGlideDrag;
    def.angularDamping = 0.5f;
    def.surfaceFriction = p.surfaceFriction;
    def.spinFriction = p.spinFriction;
    def.user = 2 + i;
    bodies[i] = world->createBody(def);
    engine::ShapeDef shape;
    shape.radius = p.radius;
    shape.restitution = p.restitution;
    shape.friction = p.friction;
    shape.user = 2 + i;
    world->addShape(bodies[i], shape);
    world->setMass(bodies[i], p.mass);
  }
  // A piece that already overlaps a pocket at the start counts as having entered before the shot.
  // It can be caught only after leaving the reach and coming back.
  for (size_t i = 0; i < n; ++i) {
    const engine::Vec2 d{board_.pieces[i].position.x, board_.pieces[i].position.y};
    for (const BoardCopy::Pocket& k : board_.pockets)
      if (length({d.x - k.center.x, d.y - k.center.y}) < k.reach) inHole[i] = true;
  }
  // Applied after the mass is set, since the speed an impulse gives depends on the mass.
  world->applyImpulse(striker, impulse);

  float strikerDrag = StrikerPhysics::kDrag;
  const float dt = board_.fixedStep;
  const int maxSteps = static_cast<int>(std::ceil(kMaxSeconds / dt));
  out.restPositions.resize(n);
  for (size_t i = 0; i < n; ++i) out.restPositions[i] = board_.pieces[i].position;
  for (int step = 0; step < maxSteps; ++step) {
    // The pieces' and the striker's drag by speed, as their components set it each frame.
    for (size_t i = 0; i < n; ++i) {
      if (!inPlay[i]) continue;
      const float wanted =
          length(world->linearVelocity(bodies[i])) < PieceBehaviour::kSlowSpeed ? PieceBehaviour::kSlowDrag
                                                                                 : PieceBehaviour::kGlideDrag;
      if (wanted != drag[i]) world->setLinearDamping(bodies[i], drag[i] = wanted);
    }
    const float sw = length(world->linearVelocity(striker)) < StrikerFriction::kSlowSpeed ? StrikerFriction::kSlowDrag
                                                                                           : StrikerPhysics::kDrag;
    if (sw != strikerDrag) world->setLinearDamping(striker, strikerDrag = sw);

    // Each piece's state as the step begins: the pocket judges a fast man's entry by the path it
    // was on, as the match's pieces do (PieceBehaviour).
    for (size_t i = 0; i < n; ++i) {
      if (!inPlay[i]) continue;
      stepFrom[i] = world->position(bodies[i]);
      stepVelocity[i] = world->linearVelocity(bodies[i]);
      struck[i] = false;
    }
    world->step(dt);
    ++out.steps;
    // Marks the men that touched another man or the striker during this step. Their velocity from
    // before the step no longer describes their path, so the catchesStep test below is not used
    // for them.
    for (const engine::PhysicsEvent& e : world->events()) {
      if (e.kind != engine::PhysicsEventKind::ContactBegin || e.userBodyA == 0 || e.userBodyB == 0) continue;
      for (uint64_t id : {e.userBodyA, e.userBodyB})
        if (id >= 2 && id - 2 < n) struck[static_cast<size_t>(id - 2)] = true;
    }
    if (out.firstTouched < 0) {
      for (const engine::PhysicsEvent& e : world->events()) {
        if (e.kind != engine::PhysicsEventKind::ContactBegin) continue;
        // The partner of the striker in this contact, or 0 when the striker had no part in it. Ids
        // 1 and 5 give piece 3; a partner below 2 is not a piece and is passed over. Once set, the
        // first touch is kept for the whole shot.
        const uint64_t other = e.userBodyA == 1 ? e.userBodyB : e.userBodyB == 1 ? e.userBodyA : 0;
        if (other >= 2) {
          out.firstTouched = static_cast<int>(other - 2);
          break;
        }
      }
    }
    bool moving = length(world->linearVelocity(striker)) > kRestSpeed;
    for (size_t i = 0; i < n; ++i) {
      if (!inPlay[i]) continue;
      const engine::Vec2 p = world->position(bodies[i]);
      const engine::Vec2 v = world->linearVelocity(bodies[i]);
      bool over = false;
      // The first pocket within reach settles the matter for this step. A man that enters without
      // being caught stays marked in `inHole` and is not tested again until a step ends with it
      // clear of the pockets.
      for (const BoardCopy::Pocket& k : board_.pockets) {
        const engine::Vec2 off{p.x - k.center.x, p.y - k.center.y};
        if (length(off) >= k.reach) continue;
        over = true;
        if (inHole[i]) break;  // entered earlier: the trigger reports an entry once
        const engine::Vec2 from{stepFrom[i].x - k.center.x, stepFrom[i].y - k.center.y};
        // The velocity here is the one after the step, which a bounce may have turned round, so
        // the line is tried in both directions. The last test uses the position and velocity from
        // before the step.
        if (PocketScript::catches(off, v, k.corner, k.cornerReach) ||
            PocketScript::catches(off, {-v.x, -v.y}, k.corner, k.cornerReach) ||
            (!struck[i] && PocketScript::catchesStep(from, stepVelocity[i], k.corner, k.cornerReach))) {
          inPlay[i] = false;
          world->setBodyEnabled(bodies[i], false);
          out.pocketed.push_back(static_cast<int>(i));
          // A caught man's rest position is where it dropped; the final loop passes over it
          // because it is no longer in play.
          out.restPositions[i] = p;
          const BoardCopy::Piece& piece = board_.pieces[i];
          out.points += piece.points;
          if (piece.kind == PieceKind::Queen) out.queenPocketed = true;
          else out.manPocketed = true;
        }
        break;
      }
      inHole[i] = over;
      if (inPlay[i] && length(v) > kRestSpeed) moving = true;
    }
    if (board_.ruleSet == RuleSet::Classic && !out.strikerPocketed) {
      // The pocket takes the striker too, by the same catch (its centre reaches a little further
      // over the hole before its wider edge meets the rails).
      const engine::Vec2 p = world->position(striker);
      const engine::Vec2 v = world->linearVelocity(striker);
      // The pockets' reach was worked out for a man, so the striker's extra radius is added to it
      // and taken off the corner reach, which stops at zero. With 0.1 extra, a reach of 1.0
      // becomes 1.1 and a corner reach of 0.3 becomes 0.2. Unlike a man, the striker is tested on
      // each step while it overlaps, not only on entry.
      const float wider = st.radius - geometry::kManRadius;
      for (const BoardCopy::Pocket& k : board_.pockets) {
        const engine::Vec2 off{p.x - k.center.x, p.y - k.center.y};
        if (length(off) >= k.reach + wider) continue;
        const float reach = std::max(0.0f, k.cornerReach - wider);
        if (PocketScript::catches(off, v, k.corner, reach) || PocketScript::catches(off, {-v.x, -v.y}, k.corner, reach)) {
          out.strikerPocketed = true;
          world->setBodyEnabled(striker, false);
        }
        break;
      }
      // `moving` may be true only through the striker's speed, measured before it dropped, so it
      // is worked out again from the men still in play.
      if (out.strikerPocketed) moving = false;
      for (size_t i = 0; i < n && !moving; ++i) {
        if (inPlay[i] && length(world->linearVelocity(bodies[i])) > kRestSpeed) moving = true;
      }
    }
    if (!moving) break;
  }
  for (size_t i = 0; i < n; ++i)
    if (inPlay[i]) out.restPositions[i] = world->position(bodies[i]);
  out.strikerRest = world->position(striker);
  // Simulated time, not time spent computing: 150 steps of 0.02 s make 3 s.
  out.seconds = static_cast<float>(out.steps) * dt;
  return out;
}
