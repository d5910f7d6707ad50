// Configure-time check: does this Box2D reach its step timers through symbols a program can
// define itself? The program's own timer reports a mark; a step of the library must record it.
#include <box2d/box2d.h>

b2Timer::b2Timer() {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 1234.0f; }

int main() {
  b2World world(b2Vec2(0, 0));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body* body = world.CreateBody(&def);
  b2CircleShape circle;
  circle.m_radius = 0.5f;
  body->CreateFixture(&circle, 1.0f);
  world.Step(0.005f, 8, 3);
  return world.GetProfile().step == 1234.0f ? 0 : 1;
}
