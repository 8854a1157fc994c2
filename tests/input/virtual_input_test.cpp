/*
 * Tests the shared axis lookup that lies between input devices and their readers. A bound engine's
 * axis is asked first, and if it counts as zero, the registered virtual axes of that name are
 * searched in order of registration. Several axes may share a name, and each is removed by its
 * address. The tests also cover running without platform input and reading after the bound engine
 * is gone.
 */
#include "input/virtual_input.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "input_test_support.h"
#include "platform/core/log.h"

namespace game {

namespace input_test {
namespace {

// Owns the axes it registers. Each is allocated separately, so the address given to the registry
// stays the same when the vector grows.
class VirtualInputTest : public ::testing::Test {
 protected:
  VirtualAxis& axis(const std::string& name, float value = 0) {
    axes.push_back(std::make_unique<VirtualAxis>(VirtualAxis{name, value}));
    VirtualInput::RegisterVirtualAxis(axes.back().get());
    return *axes.back();
  }

  Globals globals;
  kick::Engine engine;
  std::vector<std::unique_ptr<VirtualAxis>> axes;
};

// The limit lies at eight times the smallest denormal: 7 * tiny still counts as zero and 8 * tiny
// doesn't, with either sign. Even 1e-40, itself a denormal, is well above that and counts as
// movement.
TEST(VirtualInputZero, OnlyExactZeroOrTheTiniestDenormalsCountAsZero) {
  constexpr float tiny = std::numeric_limits<float>::denorm_min();
  struct Case {
    float v;
    bool zero;
  } cases[] = {
      {0.0f, true},      {-0.0f, true},     {tiny, true},       {7 * tiny, true},
      {-7 * tiny, true}, {8 * tiny, false}, {-8 * tiny, false}, {1e-40f, false},
      {1e-30f, false},   {1e-6f, false},    {-0.25f, false},    {1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(VirtualInput::ApproximatelyZero(c.v), c.zero);
  }
}

TEST_F(VirtualInputTest, ThePlatformAxisWinsUnlessAtZeroThenTheFirstMovingVirtualAxis) {
  struct Case {
    const char* what;
    float platform;
    std::vector<float> virtuals;
    float expected;
  } cases[] = {
      {"platform moving", -0.4f, {0.7f}, -0.4f},
      {"platform at rest", 0.0f, {0.7f}, 0.7f},
      {"first non-zero in order", 0.0f, {0.0f, -0.3f, 0.9f}, -0.3f},
      {"all at rest", 0.0f, {0.0f, 0.0f}, 0.0f},
      {"nothing registered", 0.6f, {}, 0.6f},
      {"nothing at all", 0.0f, {}, 0.0f},
  };
  VirtualInput::Bind(engine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The registry is emptied before the axes are freed, so it never holds pointers to deleted
    // ones. The binding made above the loop survives this, as the later rows still read the
    // platform axis.
    globals.reset();
    axes.clear();
    engine.input().set_axis("Horizontal", c.platform);
    for (float v : c.virtuals) axis("Horizontal", v);
    axis("Vertical", 0.5f);  // other names never leak in
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), c.expected);
  }
}

TEST_F(VirtualInputTest, WithoutPlatformInputOnlyTheVirtualAxesCount) {
  // With no platform input, the lookup goes straight to the virtual axes, and a name that nobody
  // registered reads 0.
  VirtualInput::SetPlatformInput(nullptr);
  axis("Vertical", -1.0f);
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), -1.0f);
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
}

TEST_F(VirtualInputTest, UnregisteringRemovesThatAxisOnlyAndExplainsMistakes) {
  VirtualAxis& first = axis("Horizontal", 0.2f);
  VirtualAxis& second = axis("Horizontal", 0.8f);
  EXPECT_TRUE(VirtualInput::IsRegistered("Horizontal"));
  kick::LogCapture log;
  VirtualInput::UnregisterVirtualAxis(&first);
  // The second axis now answers; while the first was registered, its 0.2 came earlier in the
  // order.
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.8f);
  EXPECT_TRUE(log.lines().empty());

  // The two mistakes give different messages. Horizontal is still known through the second axis,
  // so only the pointer is wrong, whereas nothing was ever registered as Jump.
  VirtualInput::UnregisterVirtualAxis(&first);
  VirtualAxis stranger{"Jump", 1.0f};
  VirtualInput::UnregisterVirtualAxis(&stranger);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "Requested axis Horizontal exists, but there's no such virtual "
                             "axis that you're trying to unregister",
                             "Trying to unregister an axis Jump that was never registered"}));

  // Removing the last axis of a name removes the name as well.
  VirtualInput::UnregisterVirtualAxis(&second);
  EXPECT_FALSE(VirtualInput::IsRegistered("Horizontal"));
  EXPECT_FALSE(VirtualInput::IsRegistered("Jump"));
}

TEST(VirtualInputBinding, AnEngineThatGoesAwayTakesItsAxesWithIt) {
  Globals globals;
  {
    kick::Engine engine;
    VirtualInput::Bind(engine);
    VirtualInput::Bind(engine);  // once is enough; twice is harmless
    engine.input().set_axis("Vertical", 0.75f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0.75f);
  }
  // Reading now must not touch the freed input.
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f);
  // A later engine can be bound after the first is gone, and its values are read from then on.
  kick::Engine next;
  VirtualInput::Bind(next);
  next.input().set_axis("Vertical", -0.5f);
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), -0.5f);
}

}  // namespace
}  // namespace input_test

}  // namespace game
