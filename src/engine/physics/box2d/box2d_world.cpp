#include "engine/physics/box2d/box2d_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

// Box2D 2.4 times every step, and every island of every step, with two gettimeofday calls a
// timer, only to fill the b2Profile that the game never reads; on a board of twenty pieces that
// was a third of a headless match's time, and 2.4 has no switch to leave it out. The library
// reaches its timer through symbols the program may define itself (the dynamic symbol table of
// a shared Box2D, or an archive member left out of a static link), so these silent definitions
// take the library's place: the profile reads zero and nothing else changes (no Box2D decision
// depends on the clock). The build defines CARROM_SILENT_BOX2D_TIMERS only after trying it on
// the Box2D it links (see CMakeLists.txt); with any other Box2D the library keeps its timer.
// (In the browser Box2D's own timer makes no clock call either: its source has a clock only
// for Windows, Linux and Apple.)
#if defined(CARROM_SILENT_BOX2D_TIMERS)
b2Timer::b2Timer() {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
#endif

namespace engine {
namespace {

b2Vec2 toB2(Vec2 v) { return b2Vec2(v.x, v.y); }
bool isFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
Vec2 fromB2(const b2Vec2& v) { return Vec2{v.x, v.y}; }

b2BodyType toB2(BodyType type) {
  switch (type) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: return b2_dynamicBody;
  }
  return b2_dynamicBody;
}

// Box2D degenerates below its linear slop (zero-area polygons, contacts that never separate).
constexpr float kMinSize = b2_linearSlop;

// `value` if it is finite and at least `least`, else `least` (NaN included: Box2D asserts on it).
float atLeast(float value, float least) { return value >= least && std::isfinite(value) ? value : least; }

ShapeDef sanitized(ShapeDef def) {
  def.radius = atLeast(def.radius, kMinSize);
  def.halfExtents = Vec2{atLeast(def.halfExtents.x, kMinSize), atLeast(def.halfExtents.y, kMinSize)};
  if (!isFinite(def.offset)) def.offset = Vec2{};
  def.density = atLeast(def.density, 0);
  def.friction = atLeast(def.friction, 0);
  def.restitution = atLeast(def.restitution, 0);
  return def;
}

float mixRestitution(const b2Fixture* a, const b2Fixture* b) {
  return std::min(a->GetRestitution(), b->GetRestitution());
}

// Relative normal speed of the two bodies where their shapes first touch; positive when they
// close in. Read before the solver has pushed them apart, so it is the speed of the impact.
float approachSpeedOf(b2Contact* contact) {
  const int count = contact->GetManifold()->pointCount;
  if (count == 0) return 0;
  b2WorldManifold world;
  contact->GetWorldManifold(&world);
  b2Vec2 point(0, 0);
  for (int i = 0; i < count; ++i) point += world.points[i];
  point *= 1.0f / static_cast<float>(count);
  const b2Vec2 velocityA = contact->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(point);
  const b2Vec2 velocityB = contact->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(point);
  // world.normal points from A to B.
  return std::max(0.0f, b2Dot(velocityA - velocityB, world.normal));
}

class WakeQuery final : public b2QueryCallback {
 public:
  bool ReportFixture(b2Fixture* fixture) override {
    fixture->GetBody()->SetAwake(true);
    return true;
  }
};

}  // namespace

// Box2D calls this from inside b2World::Step (and from fixture or body destruction). It only
// records; the world is never changed from here except for the contact's own restitution.
class Box2dWorld::ContactRecorder final : public b2ContactListener {
 public:
  explicit ContactRecorder(Box2dWorld& owner) : owner_(owner) {}
  void BeginContact(b2Contact* contact) override { owner_.onBeginContact(contact); }
  void EndContact(b2Contact* contact) override { owner_.onEndContact(contact); }

 private:
  Box2dWorld& owner_;
};

Box2dWorld::Box2dWorld(const PhysicsSettings& settings)
    : settings_(settings),
      recorder_(std::make_unique<ContactRecorder>(*this)),
      world_(std::make_unique<b2World>(b2Vec2(0, 0))) {
  settings_.subSteps = std::max(settings_.subSteps, 1);
  settings_.velocityIterations = std::max(settings_.velocityIterations, 1);
  settings_.positionIterations = std::max(settings_.positionIterations, 1);
  settings_.restitutionThreshold = atLeast(settings_.restitutionThreshold, 0);
  world_->SetContactListener(recorder_.get());
  events_.reserve(64);
}

Box2dWorld::~Box2dWorld() {
  // Tearing the world down must not report into a half-destroyed object.
  world_->SetContactListener(nullptr);
}

Box2dWorld::BodySlot* Box2dWorld::liveBody(BodyId id) {
  if (id.index == 0 || id.index > bodies_.size()) return nullptr;
  BodySlot& slot = bodies_[id.index - 1];
  if (slot.body == nullptr || slot.generation != id.generation) return nullptr;
  return &slot;
}

const Box2dWorld::BodySlot* Box2dWorld::liveBody(BodyId id) const {
  return const_cast<Box2dWorld*>(this)->liveBody(id);
}

Box2dWorld::ShapeSlot* Box2dWorld::liveShape(ShapeId id) {
  if (id.index == 0 || id.index > shapes_.size()) return nullptr;
  ShapeSlot& slot = shapes_[id.index - 1];
  if (slot.body == kNoSlot || slot.generation != id.generation) return nullptr;
  return &slot;
}

ShapeId Box2dWorld::shapeIdOf(b2Fixture* fixture) const {
  // Box2D 2.4.1 only hands out user data from a mutable fixture.
  const auto slot = static_cast<uint32_t>(fixture->GetUserData().pointer);
  return ShapeId{slot + 1, shapes_[slot].generation};
}

BodyId Box2dWorld::createBody(const BodyDef& def) {
  uint32_t slot;
  if (!freeBodies_.empty()) {
    slot = freeBodies_.back();
    freeBodies_.pop_back();
  } else {
    slot = static_cast<uint32_t>(bodies_.size());
    bodies_.emplace_back();
  }
  b2BodyDef bodyDef;
  bodyDef.type = toB2(def.type);
  // Box2D aborts on a non-finite pose; such a body starts at the origin instead.
  bodyDef.position = isFinite(def.position) ? toB2(def.position) : b2Vec2(0, 0);
  bodyDef.angle = std::isfinite(def.angleRad) ? def.angleRad : 0.0f;
  bodyDef.linearDamping = atLeast(def.linearDamping, 0);
  bodyDef.angularDamping = atLeast(def.angularDamping, 0);
  bodyDef.bullet = def.bullet;
  bodyDef.fixedRotation = def.fixedRotation;
  bodyDef.enabled = def.enabled;
  bodyDef.userData.pointer = slot;

  BodySlot& body = bodies_[slot];
  body.body = world_->CreateBody(&bodyDef);
  body.user = def.user;
  body.massOverride = 0;
  body.shapes.clear();
  const BodyId id{slot + 1, body.generation};
  if (def.surfaceFriction > 0 || def.spinFriction > 0) setSurfaceFriction(id, def.surfaceFriction, def.spinFriction);
  return id;
}

void Box2dWorld::destroyBody(BodyId id) {
  BodySlot* body = liveBody(id);
  if (body == nullptr) return;
  for (const uint32_t shape : body->shapes) forgetCarried(shape);
  // Box2D frees the fixtures and contacts with the body.
  world_->DestroyBody(body->body);
  for (const uint32_t shape : body->shapes) {
    ShapeSlot& slot = shapes_[shape];
    slot.fixture = nullptr;
    slot.body = kNoSlot;
    ++slot.generation;
    freeShapes_.push_back(shape);
  }
  body->shapes.clear();
  body->body = nullptr;
  std::erase_if(rubbing_, [&](const Rubbing& r) { return r.slot == id.index - 1; });
  ++body->generation;
  freeBodies_.push_back(id.index - 1);
}

ShapeId Box2dWorld::addShape(BodyId bodyId, const ShapeDef& def) {
  if (liveBody(bodyId) == nullptr) return ShapeId{};
  uint32_t slot;
  if (!freeShapes_.empty()) {
    slot = freeShapes_.back();
    freeShapes_.pop_back();
  } else {
    slot = static_cast<uint32_t>(shapes_.size());
    shapes_.emplace_back();
  }
  ShapeSlot& shape = shapes_[slot];
  shape.body = bodyId.index - 1;
  shape.def = sanitized(def);
  shape.fixture = nullptr;
  bodies_[shape.body].shapes.push_back(slot);
  if (shape.def.enabled) createFixture(slot);
  return ShapeId{slot + 1, shape.generation};
}

void Box2dWorld::destroyShape(ShapeId id) {
  ShapeSlot* shape = liveShape(id);
  if (shape == nullptr) return;
  const uint32_t slot = id.index - 1;
  forgetCarried(slot);
  destroyFixture(*shape);
  std::vector<uint32_t>& owned = bodies_[shape->body].shapes;
  owned.erase(std::find(owned.begin(), owned.end(), slot));
  shape->body = kNoSlot;
  ++shape->generation;
  freeShapes_.push_back(slot);
}

b2Fixture* Box2dWorld::createFixture(uint32_t slot) {
  ShapeSlot& shape = shapes_[slot];
  BodySlot& body = bodies_[shape.body];
  const ShapeDef& def = shape.def;

  b2CircleShape circle;
  b2PolygonShape box;
  b2FixtureDef fixtureDef;
  if (def.kind == ShapeKind::Circle) {
    circle.m_radius = def.radius;
    circle.m_p = toB2(def.offset);
    fixtureDef.shape = &circle;
  } else {
    box.SetAsBox(def.halfExtents.x, def.halfExtents.y, toB2(def.offset), 0);
    fixtureDef.shape = &box;
  }
  fixtureDef.density = def.density;
  fixtureDef.friction = def.friction;
  fixtureDef.restitution = def.restitution;
  // Box2D's default (1 unit/s) would make every gentle tap on the board dead.
  fixtureDef.restitutionThreshold = settings_.restitutionThreshold;
  fixtureDef.isSensor = def.sensor;
  fixtureDef.userData.pointer = slot;

  shape.fixture = body.body->CreateFixture(&fixtureDef);
  applyMass(body);
  wakeAround(shape.fixture);
  return shape.fixture;
}

void Box2dWorld::destroyFixture(ShapeSlot& shape) {
  if (shape.fixture == nullptr) return;
  BodySlot& body = bodies_[shape.body];
  body.body->DestroyFixture(shape.fixture);
  shape.fixture = nullptr;
  applyMass(body);
}

void Box2dWorld::applyMass(BodySlot& slot) {
  b2Body* const body = slot.body;
  if (slot.massOverride <= 0 || body->GetType() != b2_dynamicBody) return;
  body->ResetMassData();
  b2MassData data;
  body->GetMassData(&data);
  // Box2D gives a body without density a stand-in mass of 1 and no rotational inertia; that
  // must not pass for a mass distribution.
  bool anyDensity = false;
  for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
    anyDensity = anyDensity || fixture->GetDensity() > 0;
  if (!anyDensity) {
    // No density to go by: spread the mass evenly over the shapes' area, so the centre and
    // the rotational inertia still follow the shapes.
    // Zeroed by hand: b2Vec2's constructor leaves it uninitialised, even in b2MassData{}.
    data.mass = 0;
    data.center.SetZero();
    data.I = 0;
    for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
      b2MassData part;
      fixture->GetShape()->ComputeMass(&part, 1.0f);
      data.mass += part.mass;
      data.center += part.mass * part.center;
      data.I += part.I;
    }
    if (data.mass > 0) data.center *= 1.0f / data.mass;
  }
  // Same mass distribution, more mass: the inertia about the centre grows in proportion.
  // Box2D takes the inertia about the body origin and aborts on a centre one that is not
  // positive, which rounding can give for a tiny shape far from the origin.
  const float offsetSquared = b2Dot(data.center, data.center);
  const float central = data.mass > 0 ? (data.I - data.mass * offsetSquared) * (slot.massOverride / data.mass) : 0;
  data.mass = slot.massOverride;
  data.I = central > 0 ? central + data.mass * offsetSquared : 0;
  body->SetMassData(&data);
}

void Box2dWorld::wakeAround(b2Fixture* fixture) {
  b2Body* const body = fixture->GetBody();
  body->SetAwake(true);
  b2AABB box;
  fixture->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
  WakeQuery query;
  world_->QueryAABB(&query, box);
}

void Box2dWorld::setShapeEnabled(ShapeId id, bool enabled) {
  ShapeSlot* shape = liveShape(id);
  if (shape == nullptr || shape->def.enabled == enabled) return;
  shape->def.enabled = enabled;
  if (enabled) {
    createFixture(id.index - 1);
  } else {
    forgetCarried(id.index - 1);
    destroyFixture(*shape);
  }
}

void Box2dWorld::setShapeSensor(ShapeId id, bool sensor) {
  ShapeSlot* shape = liveShape(id);
  if (shape == nullptr || shape->def.sensor == sensor) return;
  shape->def.sensor = sensor;
  if (shape->fixture == nullptr) return;
  // Box2D keeps the contact and only changes how it is solved; touching shapes stay one entry.
  shape->fixture->SetSensor(sensor);
  wakeAround(shape->fixture);
}

void Box2dWorld::setShapeSize(ShapeId id, float radius, Vec2 halfExtents) {
  ShapeSlot* shape = liveShape(id);
  if (shape == nullptr) return;
  shape->def.radius = radius;
  shape->def.halfExtents = halfExtents;
  shape->def = sanitized(shape->def);
  if (shape->fixture == nullptr) return;
  // Box2D cannot resize a fixture safely (its contacts cache the old geometry), so it is built
  // anew; touches that survive the change carry over as the same entries.
  BodySlot& body = bodies_[shape->body];
  rebuilding_ = true;
  body.body->DestroyFixture(shape->fixture);
  rebuilding_ = false;
  shape->fixture = nullptr;
  createFixture(id.index - 1);
}

void Box2dWorld::setShapeMaterial(ShapeId id, float friction, float restitution) {
  ShapeSlot* shape = liveShape(id);
  if (shape == nullptr) return;
  shape->def.friction = atLeast(friction, 0);
  shape->def.restitution = atLeast(restitution, 0);
  b2Fixture* const fixture = shape->fixture;
  if (fixture == nullptr) return;
  fixture->SetFriction(shape->def.friction);
  fixture->SetRestitution(shape->def.restitution);
  // Box2D's contacts copy the mixed values when they are made; bring the live ones up to date.
  for (b2ContactEdge* edge = fixture->GetBody()->GetContactList(); edge; edge = edge->next) {
    b2Contact* const contact = edge->contact;
    if (contact->GetFixtureA() != fixture && contact->GetFixtureB() != fixture) continue;
    contact->ResetFriction();
    contact->SetRestitution(mixRestitution(contact->GetFixtureA(), contact->GetFixtureB()));
  }
}

void Box2dWorld::setBodyEnabled(BodyId id, bool enabled) {
  BodySlot* body = liveBody(id);
  if (body == nullptr || body->body->IsEnabled() == enabled) return;
  if (!enabled) {
    for (const uint32_t shape : body->shapes) forgetCarried(shape);
    body->body->SetEnabled(false);
    return;
  }
  body->body->SetEnabled(true);
  for (b2Fixture* fixture = body->body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
    wakeAround(fixture);
  }
}

void Box2dWorld::setBodyType(BodyId id, BodyType type) {
  BodySlot* body = liveBody(id);
  if (body == nullptr || body->body->GetType() == toB2(type)) return;
  // Box2D drops all the body's contacts on a type change and finds them again a sub-step later.
  rebuilding_ = true;
  body->body->SetType(toB2(type));
  rebuilding_ = false;
  applyMass(*body);
  for (b2Fixture* fixture = body->body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
    wakeAround(fixture);
  }
}

void Box2dWorld::setTransform(BodyId id, Vec2 position, float angleRad) {
  BodySlot* body = liveBody(id);
  if (body == nullptr || !isFinite(position) || !std::isfinite(angleRad)) return;
  body->body->SetTransform(toB2(position), angleRad);
  body->body->SetAwake(true);
  // A sleeping body is not tested against a static one, so a moved static body wakes its
  // new neighbours itself.
  if (body->body->GetType() == b2_staticBody) {
    for (b2Fixture* fixture = body->body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
      wakeAround(fixture);
    }
  }
}

Vec2 Box2dWorld::position(BodyId id) const {
  const BodySlot* body = liveBody(id);
  return body ? fromB2(body->body->GetPosition()) : Vec2{};
}

float Box2dWorld::angle(BodyId id) const {
  const BodySlot* body = liveBody(id);
  return body ? body->body->GetAngle() : 0.0f;
}

void Box2dWorld::pose(BodyId id, Vec2& position, float& angleRad) const {
  const BodySlot* body = liveBody(id);
  position = body ? fromB2(body->body->GetPosition()) : Vec2{};
  angleRad = body ? body->body->GetAngle() : 0.0f;
}

Vec2 Box2dWorld::linearVelocity(BodyId id) const {
  const BodySlot* body = liveBody(id);
  return body ? fromB2(body->body->GetLinearVelocity()) : Vec2{};
}

void Box2dWorld::setLinearVelocity(BodyId id, Vec2 v) {
  BodySlot* body = liveBody(id);
  if (body != nullptr && isFinite(v)) body->body->SetLinearVelocity(toB2(v));
}

float Box2dWorld::angularVelocity(BodyId id) const {
  const BodySlot* body = liveBody(id);
  return body ? body->body->GetAngularVelocity() : 0.0f;
}

void Box2dWorld::setAngularVelocity(BodyId id, float w) {
  BodySlot* body = liveBody(id);
  if (body != nullptr && std::isfinite(w)) body->body->SetAngularVelocity(w);
}

void Box2dWorld::setLinearDamping(BodyId id, float damping) {
  if (BodySlot* body = liveBody(id)) body->body->SetLinearDamping(atLeast(damping, 0));
}

void Box2dWorld::setSurfaceFriction(BodyId id, float linear, float angular) {
  BodySlot* body = liveBody(id);
  if (body == nullptr) return;
  linear = atLeast(linear, 0);
  angular = atLeast(angular, 0);
  const uint32_t slot = id.index - 1;
  const bool rubs = linear > 0 || angular > 0;
  const auto listed = std::find_if(rubbing_.begin(), rubbing_.end(), [&](const Rubbing& r) { return r.slot == slot; });
  if (listed == rubbing_.end()) {
    if (rubs) rubbing_.push_back(Rubbing{slot, body->body, linear, angular});
  } else if (rubs) {
    listed->linear = linear;
    listed->angular = angular;
  } else {
    rubbing_.erase(listed);
  }
}

void rubOnBoard(b2Body& body, float linear, float angular, float dt) {
  if (body.GetType() != b2_dynamicBody || !body.IsAwake() || !body.IsEnabled()) return;
  const b2Vec2 v = body.GetLinearVelocity();
  const float speed = v.Length();
  const float slow = linear * dt;
  if (speed > 0) body.SetLinearVelocity(speed > slow ? ((speed - slow) / speed) * v : b2Vec2(0, 0));
  const float w = body.GetAngularVelocity();
  const float spinSlow = angular * dt;
  if (w != 0) body.SetAngularVelocity(std::fabs(w) > spinSlow ? w - std::copysign(spinSlow, w) : 0.0f);
}

void Box2dWorld::applySurfaceFriction(float dt) {
  for (const Rubbing& entry : rubbing_) rubOnBoard(*entry.body, entry.linear, entry.angular, dt);
}

void Box2dWorld::setBullet(BodyId id, bool bullet) {
  if (BodySlot* body = liveBody(id)) body->body->SetBullet(bullet);
}

void Box2dWorld::setMass(BodyId id, float mass) {
  BodySlot* body = liveBody(id);
  if (body == nullptr) return;
  body->massOverride = atLeast(mass, 0);
  if (body->massOverride > 0) {
    applyMass(*body);
  } else {
    body->body->ResetMassData();
  }
}

float Box2dWorld::mass(BodyId id) const {
  const BodySlot* body = liveBody(id);
  return body ? body->body->GetMass() : 0.0f;
}

void Box2dWorld::applyImpulse(BodyId id, Vec2 impulse) {
  // Box2D itself ignores impulses on static and kinematic bodies.
  BodySlot* body = liveBody(id);
  if (body != nullptr && isFinite(impulse)) body->body->ApplyLinearImpulseToCenter(toB2(impulse), true);
}

int Box2dWorld::subStepCount(float dt) const {
  if (!(dt > 0) || !std::isfinite(dt)) return 0;
  // The small allowance keeps 0.02 s at exactly four 5 ms sub-steps despite rounding.
  const float wanted = std::min(dt / kMaxSubStepSeconds - 1e-3f, static_cast<float>(kMaxSubSteps));
  return std::max(settings_.subSteps, static_cast<int>(std::ceil(wanted)));
}

void Box2dWorld::step(float dt) {
  events_.clear();
  const int count = subStepCount(dt);
  if (count == 0) return;
  const float subDt = dt / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    world_->Step(subDt, settings_.velocityIterations, settings_.positionIterations);
    if (!rubbing_.empty()) applySurfaceFriction(subDt);
    if (!carried_.empty()) reconcileCarried();
  }
}

void Box2dWorld::onBeginContact(b2Contact* contact) {
  b2Fixture* const fixtureA = contact->GetFixtureA();
  b2Fixture* const fixtureB = contact->GetFixtureB();
  // Set before the solver first reads the contact: our rule replaces Box2D's max of the two.
  contact->SetRestitution(mixRestitution(fixtureA, fixtureB));

  const ShapeId a = shapeIdOf(fixtureA);
  const ShapeId b = shapeIdOf(fixtureB);
  const auto carried = std::find_if(carried_.begin(), carried_.end(), [&](const CarriedPair& p) {
    return (p.a == a && p.b == b) || (p.a == b && p.b == a);
  });
  if (carried != carried_.end()) {
    carried_.erase(carried);
    return;
  }

  const ShapeSlot& shapeA = shapes_[a.index - 1];
  const ShapeSlot& shapeB = shapes_[b.index - 1];
  PhysicsEvent event;
  event.userBodyA = bodies_[shapeA.body].user;
  event.userBodyB = bodies_[shapeB.body].user;
  event.userShapeA = shapeA.def.user;
  event.userShapeB = shapeB.def.user;
  const bool sensorA = fixtureA->IsSensor();
  const bool sensorB = fixtureB->IsSensor();
  if (!sensorA && !sensorB) {
    event.kind = PhysicsEventKind::ContactBegin;
    event.approachSpeed = approachSpeedOf(contact);
    events_.push_back(event);
    return;
  }
  event.kind = PhysicsEventKind::TriggerEnter;
  if (sensorA) events_.push_back(event);
  if (sensorB) {
    std::swap(event.userBodyA, event.userBodyB);
    std::swap(event.userShapeA, event.userShapeB);
    events_.push_back(event);
  }
}

void Box2dWorld::onEndContact(b2Contact* contact) {
  // Only touches ended by our own rebuilding matter here; real separations need no record.
  if (!rebuilding_) return;
  const ShapeId a = shapeIdOf(contact->GetFixtureA());
  const ShapeId b = shapeIdOf(contact->GetFixtureB());
  const bool known = std::any_of(carried_.begin(), carried_.end(), [&](const CarriedPair& p) {
    return (p.a == a && p.b == b) || (p.a == b && p.b == a);
  });
  if (!known) carried_.push_back(CarriedPair{a, b});
}

void Box2dWorld::forgetCarried(uint32_t shapeSlot) {
  const uint32_t index = shapeSlot + 1;
  std::erase_if(carried_, [&](const CarriedPair& p) { return p.a.index == index || p.b.index == index; });
}

void Box2dWorld::reconcileCarried() {
  std::erase_if(carried_, [&](const CarriedPair& p) { return !stillTouching(p); });
}

bool Box2dWorld::stillTouching(const CarriedPair& pair) {
  const ShapeSlot* const a = liveShape(pair.a);
  const ShapeSlot* const b = liveShape(pair.b);
  if (a == nullptr || b == nullptr || a->fixture == nullptr || b->fixture == nullptr) return false;
  const b2Body* const bodyA = a->fixture->GetBody();
  const b2Body* const bodyB = b->fixture->GetBody();
  if (!bodyA->IsEnabled() || !bodyB->IsEnabled()) return false;
  // Box2D never lets two non-dynamic bodies touch, so such a pair has come apart for good.
  if (bodyA->GetType() != b2_dynamicBody && bodyB->GetType() != b2_dynamicBody) return false;
  return b2TestOverlap(a->fixture->GetShape(), 0, b->fixture->GetShape(), 0, bodyA->GetTransform(),
                       bodyB->GetTransform());
}

bool box2dTimersSilenced() {
#if defined(CARROM_SILENT_BOX2D_TIMERS)
  return true;
#else
  return false;
#endif
}

std::unique_ptr<PhysicsWorld> createPhysicsWorld(const PhysicsSettings& settings) {
  return std::make_unique<Box2dWorld>(settings);
}

}  // namespace engine
