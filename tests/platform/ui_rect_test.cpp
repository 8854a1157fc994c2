/*
 * Checks where rectangles anchored inside a screen canvas end up, in canvas units and in screen
 * pixels, as the screen size, anchors, pivots, parents and transforms change. The fixture hangs
 * rectangles under one canvas or under each other; a test then sets the screen size and reads the
 * layout back through the canvas or the rectangle. No test steps a frame, so a result has to be up
 * to date as soon as it is read after a change. Expected values assume a 1280x720 reference with
 * the origin at the bottom left.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace kick {
namespace {

void expect_rect(Rect r, Rect want, float tol = 0.01f) {
  EXPECT_NEAR(r.x, want.x, tol);
  EXPECT_NEAR(r.y, want.y, tol);
  EXPECT_NEAR(r.width, want.width, tol);
  EXPECT_NEAR(r.height, want.height, tol);
}

class UiRect : public ::testing::Test {
 protected:
  // Made on first use and then shared, so all rectangles of a test are laid out by the same
  // canvas.
  GameObject& canvas_object() {
    if (!canvas_) {
      canvas_ = &engine.create_object("Canvas");
      canvas_->add_component<Canvas>();
    }
    return *canvas_;
  }
  // A null parent stands for the canvas. Position and size delta are in the parent's units, not in
  // pixels.
  RectTransform& rect(GameObject* parent, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot,
                      Vec2 position, Vec2 size_delta) {
    GameObject& o = engine.create_object("rect", parent ? parent : &canvas_object());
    auto& r = o.add_component<RectTransform>();
    r.anchor_min = anchor_min;
    r.anchor_max = anchor_max;
    r.pivot = pivot;
    r.size_delta = size_delta;
    r.set_anchored_position(position);
    return r;
  }
  void screen(int w, int h) {
    engine.screen().width = w;
    engine.screen().height = h;
  }

  Engine engine;
  GameObject* canvas_ = nullptr;
};

// Match 0 takes the width ratio, 1 the height ratio, and values between blend them: 2560x1080 has
// ratios 2 and 1.5, and a match of 0.5 gives sqrt(2 * 1.5) = 1.732.
TEST_F(UiRect, CanvasScalesTheReferenceResolutionToTheScreen) {
  struct Case {
    int w, h;
    float match;
    float scale;
  } cases[] = {
      {1280, 720, 0.5f, 1.0f},
      {1920, 1080, 0.5f, 1.5f},
      {640, 360, 0.5f, 0.5f},
      {2560, 1080, 0.0f, 2.0f},
      {2560, 1080, 1.0f, 1.5f},
      {2560, 1080, 0.5f, 1.7320508f},  // halfway between 2 and 1.5 in log space
  };
  auto& c = *canvas_object().get_component<Canvas>();
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " match " << k.match);
    screen(k.w, k.h);
    c.match_width_or_height = k.match;
    EXPECT_NEAR(c.scale_factor(), k.scale, 1e-4f);
    // Size times scale must give back the whole screen whatever the match: at 2560x1080 with match
    // 1 the canvas is about 1706.7 by 720 units.
    EXPECT_NEAR(c.size().x * c.scale_factor(), k.w, 1e-2f);
    EXPECT_NEAR(c.size().y * c.scale_factor(), k.h, 1e-2f);
    Vec2 p = c.screen_to_canvas({100, 50});
    EXPECT_NEAR(c.canvas_to_screen(p).x, 100, 1e-3f);
  }
}

// The anchors span a part of the parent, size_delta is added to that span, and the position shifts
// the pivot from its place in the span. Full stretch with margins: the width is 1280 - 40 = 1240,
// centred on 640, so x is 640 - 620 = 20.
TEST_F(UiRect, AnchorsPivotAndStretchGiveTheSameLayoutAtEverySixteenByNineSize) {
  struct Case {
    const char* what;
    Vec2 amin, amax, pivot, pos, delta;
    Rect canvas;  // canvas units, at 1280x720 reference
  } cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {100, 50}, {30, 40, 100, 50}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {1170, 650, 100, 50}},
      {"pivot off the anchor", {1, 0}, {1, 0}, {0, 0}, {-110, 5}, {100, 50}, {1170, 5, 100, 50}},
      {"full stretch with margins",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {-40, -20},
       {20, 10, 1240, 700}},
      {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 80}, {0, 640, 1280, 80}},
      {"stretch, pivot moved", {0, 0}, {1, 0}, {0, 0}, {10, 10}, {-20, 60}, {10, 10, 1260, 60}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    RectTransform& r = rect(nullptr, k.amin, k.amax, k.pivot, k.pos, k.delta);
    // Both sizes are 16:9, so the width and height ratios agree and the canvas's match has no say
    // in the scale. The canvas rectangle must stay the same while the pixel one grows by 1.5.
    for (auto [w, h, scale] : {std::tuple{1280, 720, 1.0f}, std::tuple{1920, 1080, 1.5f}}) {
      SCOPED_TRACE(w);
      screen(w, h);
      expect_rect(r.canvas_rect(), k.canvas);
      Rect px{k.canvas.x * scale, k.canvas.y * scale, k.canvas.width * scale,
              k.canvas.height * scale};
      expect_rect(r.screen_rect(), px);
      // The object's world position is its pivot on screen.
      Vec3 world = r.transform().position();
      EXPECT_NEAR(world.x, px.x + k.pivot.x * px.width, 0.01f);
      EXPECT_NEAR(world.y, px.y + k.pivot.y * px.height, 0.01f);
    }
    // The next row creates its rectangle before the inner loop sets a size, so this makes each
    // start at the reference size.
    screen(1280, 720);
  }
}

TEST_F(UiRect, CornerAnchoredRectStaysAtItsCornerOnAWideScreen) {
  RectTransform& r = rect(nullptr, {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50});
  screen(2560, 1080);
  // The scale is read from the canvas, since on this wide screen it depends on the match. The 10
  // and 20 unit margins must grow with it while the stored position stays as set.
  float sf = canvas_object().get_component<Canvas>()->scale_factor();
  Rect s = r.screen_rect();
  EXPECT_NEAR(s.x + s.width, 2560 - 10 * sf, 0.01f);
  EXPECT_NEAR(s.y + s.height, 1080 - 20 * sf, 0.01f);
  EXPECT_NEAR(s.width, 100 * sf, 0.01f);
  EXPECT_EQ(r.anchored_position(), Vec2(-10, -20));
}

// Worked through: the parent's pivot is at (640 + 100, 360 + 50) = (740, 410), and its 400x200
// doubled reaches from (340, 210) to (1140, 610). A child's offsets and sizes double too, so the
// corner starts at 340 + 10 * 2 = 360.
TEST_F(UiRect, NestedRectsComposeParentPlacementAndScale) {
  RectTransform& parent = rect(nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {400, 200});
  parent.transform().set_local_scale({2, 2, 1});
  RectTransform& corner = rect(&parent.game_object(), {0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 20});
  RectTransform& filler = rect(&parent.game_object(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  RectTransform& deeper = rect(&filler.game_object(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});

  expect_rect(parent.canvas_rect(), {340, 210, 800, 400});
  expect_rect(corner.canvas_rect(), {360, 230, 40, 40});
  expect_rect(filler.canvas_rect(), parent.canvas_rect());
  expect_rect(deeper.canvas_rect(), {1040, 510, 100, 100});

  // Growing the parent carries the stretched and corner-anchored children along.
  parent.size_delta = {600, 200};
  expect_rect(filler.canvas_rect(), {140, 210, 1200, 400});
  expect_rect(deeper.canvas_rect(), {1240, 510, 100, 100});
}

TEST_F(UiRect, MovingTheTransformIsReadBackAsTheAnchoredPosition) {
  screen(1920, 1080);
  RectTransform& r = rect(nullptr, {1, 1}, {1, 1}, {.5f, .5f}, {-100, -100}, {50, 50});
  EXPECT_NEAR(r.screen_position().x, 1920 - 150, 0.01f);

  // A motion or a caller placing the object in world space (pixels under a screen canvas).
  r.transform().set_position({300, 150, 0});
  // Pixels go back to canvas units and then to an offset from the anchor at (1280, 720): 300 / 1.5
  // = 200, less 1280, is -1080.
  EXPECT_NEAR(r.anchored_position().x, 300 / 1.5f - 1280, 0.01f);
  EXPECT_NEAR(r.anchored_position().y, 150 / 1.5f - 720, 0.01f);
  expect_rect(r.screen_rect(), {300 - 37.5f, 150 - 37.5f, 75, 75});

  // Moving a local coordinate only (a slide along x) keeps the other.
  Vec3 local = r.transform().local_position();
  // Local coordinates are canvas units, so 20 here moves the anchored position by 20, not by 20 /
  // 1.5.
  r.transform().set_local_position({local.x + 20, local.y, local.z});
  EXPECT_NEAR(r.anchored_position().x, 300 / 1.5f - 1280 + 20, 0.01f);
  EXPECT_NEAR(r.anchored_position().y, 150 / 1.5f - 720, 0.01f);

  // Re-parenting with the world placement kept stays on the same pixel.
  RectTransform& other = rect(nullptr, {0, 0}, {0, 0}, {0, 0}, {400, 300}, {200, 200});
  Vec2 before = r.screen_position();
  r.game_object().set_parent(&other.game_object());
  EXPECT_NEAR(r.screen_position().x, before.x, 0.01f);
  EXPECT_NEAR(r.screen_position().y, before.y, 0.01f);

  // The stored placement survives a change of screen; the transform follows it.
  Vec2 kept = r.anchored_position();
  // The anchor is now the new parent's top-right corner, (600, 500) in canvas units. The pivot was
  // at (220, 100), so the kept offset is (-380, -400), and at scale 1 it lands on pixel (220,
  // 100).
  screen(1280, 720);
  EXPECT_EQ(r.anchored_position(), kept);
  EXPECT_NEAR(r.screen_position().x, 400 + 200 + kept.x, 0.01f);
  EXPECT_NEAR(r.screen_position().y, 300 + 200 + kept.y, 0.01f);
}

TEST_F(UiRect, ScreenPointMapsOntoTheRectanglesPlane) {
  screen(1920, 1080);  // 1.5 pixels per canvas unit
  RectTransform& r = rect(nullptr, {0, 0}, {0, 0}, {.5f, .5f}, {200, 100}, {100, 40});
  r.transform().set_local_scale({2, 2, 1});
  Vec2 pivot = r.screen_position();  // (300, 150)
  Vec2 local;
  // The offset is divided by both scales, 1.5 for the canvas and 2 for the object: (30, -15) / 3 =
  // (10, -5). The local point is measured from the pivot.
  ASSERT_TRUE(
      RectTransform::screen_point_to_local_point_in_rectangle(r, pivot + Vec2{30, -15}, local));
  EXPECT_NEAR(local.x, 10, 1e-3f);
  EXPECT_NEAR(local.y, -5, 1e-3f);
  Vec3 world;
  ASSERT_TRUE(
      RectTransform::screen_point_to_world_point_in_rectangle(r, pivot + Vec2{30, -15}, world));
  EXPECT_NEAR(world.x, pivot.x + 30, 1e-3f);

  // Inside: half width 50 units × scale 2 × 1.5 px = 150 px; left and bottom edges count.
  EXPECT_TRUE(r.contains_screen_point(pivot + Vec2{-150, -60}));
  EXPECT_FALSE(r.contains_screen_point(pivot + Vec2{150, 0}));
  EXPECT_FALSE(r.contains_screen_point(pivot + Vec2{0, 60}));
  EXPECT_TRUE(r.contains_screen_point(pivot + Vec2{149, 59}));

  // A quarter turn about z: screen up is the rectangle's own +x.
  r.transform().set_local_rotation(angle_axis(90, kForward));
  ASSERT_TRUE(
      RectTransform::screen_point_to_local_point_in_rectangle(r, pivot + Vec2{0, 30}, local));
  EXPECT_NEAR(local.x, 10, 1e-3f);
  EXPECT_NEAR(local.y, 0, 1e-3f);

  // Turned edge-on, or scaled flat, there is no point on it.
  r.transform().set_local_rotation(angle_axis(90, kUp));
  // A false return is the answer here, so callers must check it before they use the point.
  EXPECT_FALSE(RectTransform::screen_point_to_local_point_in_rectangle(r, pivot, local));
  r.transform().set_local_rotation(kIdentity);
  r.transform().set_local_scale({0, 1, 1});
  EXPECT_FALSE(r.contains_screen_point(pivot));
}

TEST_F(UiRect, NativeSizeFollowsTheSpritePicture) {
  // The anchors stretch it across the canvas, 1280 units wide. Putting 64 into size_delta with
  // these anchors would give 1344, so the test checks the resulting size instead.
  RectTransform& r = rect(nullptr, {0, 0}, {1, 0}, {.5f, .5f}, {0, 0}, {0, 10});
  auto& image = r.game_object().add_component<Image>();
  image.sprite = std::make_shared<Sprite>();
  image.sprite->rect = {0, 0, 64, 32};
  image.set_native_size();
  EXPECT_EQ(r.size(), Vec2(64, 32));
}

}  // namespace
}  // namespace kick
