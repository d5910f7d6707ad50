// Transform math the game leans on: Euler round trips, local axes, unsigned angles, smoothstep.
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/scene/runtime.h"

namespace {

using engine::Vec3;

// Compares component by component with an absolute tolerance, so tol has to suit the size of the
// numbers compared.
void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MathTest, EulerRoundTripAndAxes) {
  for (const Vec3 e : {Vec3{0, 0, 30}, Vec3{10, 20, 30}, Vec3{0, 180, 0}, Vec3{350, 5, 270}}) {
    const engine::Mat3 r = engine::rotationFromEulerDeg(e);
    // The matrices are compared, not the angles, because different Euler triples can describe one
    // rotation: 350° and -10° about an axis are the same turn.
    const engine::Mat3 back = engine::rotationFromEulerDeg(engine::eulerDegFromRotation(r));
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(r.m[i][j], back.m[i][j], 1e-4f);
  }
  // A turn of 90° about z takes the right axis to +y.
  expectNear(engine::rotationFromEulerDeg({0, 0, 90}).apply({1, 0, 0}), {0, 1, 0});
  // A half turn about y mirrors x and z.
  expectNear(engine::rotationFromEulerDeg({0, 180, 0}).apply({1, 0, 1}), {-1, 0, -1});
}

TEST(MathTest, AnglesAndSmoothStep) {
  EXPECT_NEAR(engine::angleBetweenDeg({1, 0, 0}, {0, 1, 0}), 90, 1e-4);
  EXPECT_NEAR(engine::angleBetweenDeg({1, 0, 0}, {-1, 0, 0}), 180, 1e-3);
  // A zero vector has no direction; the answer is defined as 0 rather than NaN.
  EXPECT_EQ(engine::angleBetweenDeg({0, 0, 0}, {1, 0, 0}), 0);
  EXPECT_EQ(engine::smoothStep(30, 0, 0), 30);
  EXPECT_EQ(engine::smoothStep(30, 0, 1), 0);
  // A parameter past 1 is clamped, so the curve rests at its end value.
  EXPECT_EQ(engine::smoothStep(30, 0, 2), 0);
  EXPECT_NEAR(engine::smoothStep(0, 10, 0.5f), 5, 1e-5);
  const Vec3 n = engine::normalized({3, 4, 0});
  EXPECT_NEAR(n.length(), 1, 1e-6);
  EXPECT_EQ(engine::normalized({0, 0, 0}), (Vec3{0, 0, 0}));
}

TEST(MathTest, ChildTransformFollowsParent) {
  engine::Runtime runtime;
  runtime.scenes().registerScene("M", [](engine::Scene&) {});
  runtime.scenes().loadNow("M");
  engine::Scene& s = *runtime.scenes().activeScene();
  engine::SceneObject& parent = s.createObject("p");
  engine::SceneObject& child = s.createObject("c", &parent);
  parent.setPosition({10, 0, 0});
  parent.setLocalEulerAngles({0, 0, 90});
  parent.setLocalScale({2, 2, 1});
  child.setLocalPosition({1, 0, 0});
  // Scale, then rotation, then translation: (1, 0) doubles to (2, 0), turns by 90° to (0, 2) and
  // moves by (10, 0) to (10, 2).
  expectNear(child.position(), {10, 2, 0});
  child.setPosition({10, -4, 0});
  // The same steps undone in reverse: (10, -4) less (10, 0) is (0, -4), turned back by 90° it is
  // (-4, 0), and halved (-2, 0).
  expectNear(child.localPosition(), {-2, 0, 0});
  expectNear(child.lossyScale(), {2, 2, 1});
}

}  // namespace
