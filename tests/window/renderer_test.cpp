/*
 * Builds small scenes in an engine, draws them with the real renderer into a 160 × 120 offscreen
 * frame, and compares pixels, pixel counts and bounds with values worked out on the CPU. The
 * fixtures stack: the test bed gives engine and renderer, one layer adds a camera for the 3D
 * world, another a root canvas for the UI, and the text tests build on the canvas. A test edits
 * the scene, calls frame(), then looks through at(), count() or bounds(), which see only the last
 * frame read back. The mip and radial fill checks work on plain buffers and need no context.
 */
#include <epoxy/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "gl_test_support.h"
#include "platform/core/gui.h"
#include "platform/core/log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "window/gl_shaders.h"
#include "window/gl_textures.h"
#include "window/png_writer.h"
#include "window/text_renderer.h"
#include "window/ui_geometry.h"

namespace kick::test {
namespace {

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};
// The camera of these tests looks along +z, so a face must have its normal along -z to be seen.
// square() also takes its winding from the sign of this z, so negating the vector gives a true
// back face.
const Vec3 kTowardCamera{0, 0, -1};

// 4 × 4 in four 2 × 2 blocks, so a quarter point samples one colour whatever the filter.
std::shared_ptr<Texture> quadrants() {
  // texture_of() takes the bottom row first, so red is bottom left, green bottom right, blue top
  // left and white top right.
  return texture_of({{kRed, kRed, kGreen, kGreen},
                     {kRed, kRed, kGreen, kGreen},
                     {kBlue, kBlue, kWhite, kWhite},
                     {kBlue, kBlue, kWhite, kWhite}});
}

using ShaderTest = GlTest;

// Builds four programs per dialect, three fragment sources sharing the mesh vertex source. It runs
// on the GlTest fixture because compiling needs a live context.
TEST_F(ShaderTest, BothDialectsOfEverySourceCompileAndLink) {
  std::vector<gl::GlslDialect> dialects{gl::current_dialect()};
  // A desktop context takes the ES dialect too where it offers ES 3 compatibility.
  if (epoxy_is_desktop_gl() && epoxy_has_gl_extension("GL_ARB_ES3_compatibility"))
    dialects.push_back(gl::GlslDialect::Es300);
  for (auto dialect : dialects) {
    // The header goes into the failure message, so a compile error tells which dialect it came
    // from.
    SCOPED_TRACE(gl::shader_header(dialect));
    for (auto [vs, fs] : {std::pair{gl::mesh_vertex_source(), gl::mesh_fragment_source()},
                          std::pair{gl::mesh_vertex_source(), gl::pattern_fragment_source()},
                          std::pair{gl::mesh_vertex_source(), gl::flat_fragment_source()},
                          std::pair{gl::sprite_vertex_source(), gl::sprite_fragment_source()}}) {
      std::string error;
      GLuint program = gl::build_program(dialect, vs, fs, &error);
      EXPECT_NE(program, 0u) << error;
      // Deleting program 0 is ignored by GL, so this line also holds after a failed build.
      glDeleteProgram(program);
    }
  }
}

// The vertex source is a good one and only the fragment source uses an undeclared name, so the
// message has to name the fragment stage. A failed build returns 0 rather than a half-made
// program.
TEST_F(ShaderTest, ABrokenSourceSaysWhichStageAndWhy) {
  std::string error;
  EXPECT_EQ(gl::build_program(gl::current_dialect(), gl::sprite_vertex_source(),
                              "void main() { o_color = nope; }", &error),
            0u);
  EXPECT_THAT(error, ::testing::HasSubstr("fragment shader does not compile"));
}

// Fixture for the 3D world: a camera three units in front of the plane z = 0, with nothing to draw
// yet.
class WorldTest : public GlTest {
 protected:
  // The camera looks along +z at a square of side 2 in z = 0 that fills the middle of the
  // screen: world x and y run along the screen's x and y.
  void SetUp() override {
    // A skip in the base SetUp returns from that function only, so this one has to ask IsSkipped()
    // before it goes on to build a scene.
    GlTest::SetUp();
    if (IsSkipped()) return;
    camera({0, 0, -3}, {0, 0, 0});
  }
  // The quarter points of the middle square, in screen pixels.
  static constexpr int kLeft = kWidth / 2 - 17, kRight = kWidth / 2 + 17;
  // With a 160 × 120 screen the four points are x = 63 and 97, y = 43 and 77. They stand for u and
  // v of 0.25 and 0.75 on a square of side 2, well away from texel block edges.
  static constexpr int kBottom = kHeight / 2 - 17, kTop = kHeight / 2 + 17;
};

// One setting of a material's texture window, with the colour expected at each quarter point
// before lighting.
struct UvCase {
  const char* name;
  // The texture is read at uv × scale + offset and wraps around. With offset 0.5 across, the left
  // point reads u = 0.25 + 0.5 = 0.75 (green) and the right one 1.25, which wraps to 0.25 (red).
  Vec2 offset, scale;
  Color bottom_left, bottom_right, top_left, top_right;
};

TEST_F(WorldTest, ATexturedSquareShowsItsTexelsLitWithOffsetAndScaleApplied) {
  const UvCase cases[] = {
      {"plain", {0, 0}, {1, 1}, kRed, kGreen, kBlue, kWhite},
      {"offset half across", {0.5f, 0}, {1, 1}, kGreen, kRed, kWhite, kBlue},
      {"offset half up", {0, 0.5f}, {1, 1}, kBlue, kWhite, kRed, kGreen},
      {"scaled to a quarter", {0, 0}, {0.5f, 0.5f}, kRed, kRed, kRed, kRed},
      {"repeated twice", {0.25f, 0.25f}, {2, 2}, kWhite, kWhite, kWhite, kWhite},
  };
  // One material serves all the cases and is edited in place, so a change to offset or scale has
  // to show in the next frame without a new object.
  auto look = material(kWhite, quadrants());
  draw(square(1, 0, kTowardCamera), look);
  for (const UvCase& c : cases) {
    SCOPED_TRACE(c.name);
    look->texture_offset = c.offset;
    look->texture_scale = c.scale;
    frame();
    EXPECT_PRED2(looks_like, at(kLeft, kBottom), lit(c.bottom_left, kTowardCamera));
    EXPECT_PRED2(looks_like, at(kRight, kBottom), lit(c.bottom_right, kTowardCamera));
    EXPECT_PRED2(looks_like, at(kLeft, kTop), lit(c.top_left, kTowardCamera));
    EXPECT_PRED2(looks_like, at(kRight, kTop), lit(c.top_right, kTowardCamera));
    // A pixel near the corner lies outside the square and must still hold the clear colour.
    EXPECT_PRED2(looks_like, at(2, 2), sky());
  }
}

// The square is half a unit wide, about 17 pixels, so nearly four texels fall on each pixel. Any 2
// × 2 block of the checkerboard holds two red and two blue texels, so the levels below the first
// are an even (0.5, 0, 0.5).
TEST_F(WorldTest, AFarTextureShowsTheMeanOfItsTexelsFromItsSmallerLevels) {
  // Red and blue texel by texel: seen small, only a complete, averaged mip chain gives purple
  // (level 0 alone would alias to one of the two, a missing level to black).
  std::vector<std::vector<Color>> rows(64, std::vector<Color>(64));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) rows[y][x] = (x + y) % 2 ? kRed : kBlue;
  draw(square(0.25f, 0, kTowardCamera), material(kWhite, texture_of(rows)));
  frame();
  EXPECT_PRED2(looks_like, at(kWidth / 2, kHeight / 2), lit({0.5f, 0, 0.5f, 1}, kTowardCamera));
}

TEST(MipLevels, EachLevelHalvesTheSidesAndAveragesTheTexelsItCovers) {
  // 3 × 2: the odd last column is dropped; then 1 × 1 from a single row.
  const std::vector<uint8_t> rgba = {0,   0, 0, 255, 200, 100, 0, 255, 9, 9, 9, 9,
                                     100, 0, 0, 255, 100, 0,   4, 251, 9, 9, 9, 9};
  std::vector<uint8_t> half;
  gl::half_size(rgba.data(), 3, 2, half);
  // Over the four texels kept, red is (0 + 200 + 100 + 100) / 4 = 100, green 100 / 4 = 25, blue 4
  // / 4 = 1 and alpha (255 + 255 + 255 + 251) / 4 = 254. A 9 from the dropped column would shift
  // these sums.
  EXPECT_EQ(half, (std::vector<uint8_t>{100, 25, 1, 254}));
  // Down to one texel along a side, the other side still halves.
  const std::vector<uint8_t> column = {10, 10, 10, 10, 30, 30, 30, 30};
  // The same output vector is handed in again, so half_size() must replace its contents and not
  // append. Here only the two rows are averaged: (10 + 30) / 2 = 20.
  gl::half_size(column.data(), 1, 2, half);
  EXPECT_EQ(half, (std::vector<uint8_t>{20, 20, 20, 20}));
}

// The top right point samples the white block, so what shows there is the tint alone under the
// light. The second material has no texture and must give its plain colour, as if multiplied by
// white.
TEST_F(WorldTest, TheMaterialColourTintsTheTextureAndNoTextureIsWhite) {
  auto tinted = material({0.5f, 1, 1, 1}, quadrants());
  auto& r = draw(square(1, 0, kTowardCamera), tinted);
  frame();
  EXPECT_PRED2(looks_like, at(kRight, kTop), lit({0.5f, 1, 1, 1}, kTowardCamera));
  r.material = material({0.2f, 0.6f, 0.4f, 1});
  frame();
  EXPECT_PRED2(looks_like, at(kLeft, kBottom), lit({0.2f, 0.6f, 0.4f, 1}, kTowardCamera));
}

// One two-tone pattern with the colours expected at the quarter points, before tint and light.
struct TwoToneCase {
  const char* name;
  // A 1 in split makes that axis take part. With both set, the halves combine like a chessboard:
  // the bottom right is in the second half of u only and gets the second colour, while the top
  // right is in the second half of both and returns to the first.
  Vec2 split, scale, offset;
  Color bottom_left, bottom_right, top_left, top_right;
};

TEST_F(WorldTest, ATwoToneLookFillsTheHalvesOfEachRepeatInsteadOfItsTexture) {
  const TwoToneCase cases[] = {
      {"stripes across u", {1, 0}, {1, 1}, {0, 0}, kRed, kBlue, kRed, kBlue},
      {"bands across v", {0, 1}, {1, 1}, {0, 0}, kRed, kRed, kBlue, kBlue},
      {"checks", {1, 1}, {1, 1}, {0, 0}, kRed, kBlue, kBlue, kRed},
      // u = 0.75 and 1.75 at the quarter points: the upper half of both repeats.
      {"stripes repeated and shifted", {1, 0}, {2, 1}, {0.25f, 0}, kBlue, kBlue, kBlue, kBlue},
  };
  // The texture is there but not drawn; the colour still tints the pattern.
  auto look = material({1, 1, 0.5f, 1}, quadrants());
  draw(square(1, 0, kTowardCamera), look);
  const Color tint{1, 1, 0.5f, 1};
  // The tint multiplies channel by channel before the light: with blue at 0.5, kRed stays (1, 0,
  // 0) and kBlue becomes (0, 0, 0.5).
  auto tinted = [&](Color c) {
    return lit({c.r * tint.r, c.g * tint.g, c.b * tint.b, 1}, kTowardCamera);
  };
  for (const TwoToneCase& c : cases) {
    SCOPED_TRACE(c.name);
    look->two_tone = TwoTone{kRed, kBlue, c.split};
    look->texture_scale = c.scale;
    look->texture_offset = c.offset;
    frame();
    EXPECT_PRED2(looks_like, at(kLeft, kBottom), tinted(c.bottom_left));
    EXPECT_PRED2(looks_like, at(kRight, kBottom), tinted(c.bottom_right));
    EXPECT_PRED2(looks_like, at(kLeft, kTop), tinted(c.top_left));
    EXPECT_PRED2(looks_like, at(kRight, kTop), tinted(c.top_right));
  }
}

TEST_F(WorldTest, TheGroundLiesUnderEverythingEvenWhatIsBehindIt) {
  // A red square in front of a blue one: as ground it hides nothing, else it hides the blue.
  auto near = material(kRed);
  draw(square(1, 0, kTowardCamera), near);
  draw(square(1, 1, kTowardCamera), material(kBlue));
  for (bool ground : {true, false}) {
    SCOPED_TRACE(ground ? "ground" : "not ground");
    // Only this flag changes between the passes; positions and creation order stay the same. As
    // ground, the nearer square must lose to the one at z = 1 behind it. The name `near` is the
    // material here and hides the helper function.
    near->ground = ground;
    frame();
    EXPECT_PRED2(looks_like, at(kWidth / 2, kHeight / 2),
                 lit(ground ? kBlue : kRed, kTowardCamera));
  }
}

TEST_F(WorldTest, SolidFacesAreSeenFromTheFrontOnlyAndTranslucentOnesFromBothSides) {
  // The normal points away from the camera, and square() winds the triangles to match, so the
  // camera sees their back.
  auto& away = draw(square(1, 0, -kTowardCamera), material(kRed));
  frame();
  EXPECT_EQ(count_not_sky(), 0) << "a back face was drawn";
  away.material = material({1, 0, 0, 0.5f});  // the nets
  frame();
  // The square covers several thousand pixels, so the bound is loose: it tells a drawn face from a
  // culled one and does not measure its size.
  EXPECT_GT(count_not_sky(), 1000);
  // The first square has to be out of the scene before the mirrored one is checked, hence the step
  // after destroy().
  engine.destroy(away.game_object());
  engine.step_frame();

  // A mirrored object keeps its faces outward: the winding flips twice.
  auto& mirrored = draw(square(1, 0, kTowardCamera), material(kRed));
  // A scale of -1 along x reverses the winding on screen. If the renderer did not allow for that,
  // this front face would be culled and the centre would show sky.
  mirrored.transform().set_local_scale({-1, 1, 1});
  frame();
  EXPECT_PRED2(looks_like, at(kWidth / 2, kHeight / 2), lit(kRed, kTowardCamera));
}

// Draws a red square at z = 0 and a blue one at z = 1, both with alpha 0.6, in both orders of
// creation. Blended far to near, red has weight 0.6 and blue 0.4 × 0.6 = 0.24; in the wrong order
// the two weights swap, far outside the tolerance.
TEST_F(WorldTest, TranslucentSurfacesBlendFarthestFirstWhateverTheirOrder) {
  for (bool near_first : {true, false}) {
    SCOPED_TRACE(near_first ? "near one made first" : "far one made first");
    std::vector<MeshRenderer*> made;
    auto make = [&](bool near_one) {
      made.push_back(&draw(square(1, 0, kTowardCamera),
                           material(near_one ? Color{1, 0, 0, 0.6f} : Color{0, 0, 1, 0.6f}),
                           {0, 0, near_one ? 0.0f : 1.0f}));
    };
    make(near_first);
    make(!near_first);
    frame();
    auto over = [](Rgba top, Rgba below) {
      auto mix = [](int a, int b) { return static_cast<int>(a * 0.6f + b * 0.4f + 0.5f); };
      // Alpha is left at 0 because near() compares only red, green and blue.
      return Rgba{mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b)};
    };
    Rgba expected = over(lit(kRed, kTowardCamera), over(lit(kBlue, kTowardCamera), sky()));
    EXPECT_PRED2(looks_like, at(kWidth / 2, kHeight / 2), expected);
    // Both squares go before the second pass, or four of them would blend on top of one another.
    for (auto* m : made) engine.destroy(m->game_object());
    engine.step_frame();
  }
}

// The square spans x from -1.7 to -0.7 at first and from 0.7 to 1.7 after the move. The probes 40
// pixels left and right of the centre therefore fall in the old and the new place and never in
// both.
TEST_F(WorldTest, AnEditedMeshIsUploadedAgainOnlyWhenItsRevisionChanges) {
  auto net = square(0.5f, 0, kTowardCamera, -1.2f);
  draw(net, material(kGreen));
  frame();
  const uint64_t after_first = renderer->meshes().uploads();
  frame();
  EXPECT_EQ(renderer->meshes().uploads(), after_first) << "an unchanged mesh was uploaded again";
  EXPECT_PRED2(looks_like, at(kWidth / 2 - 40, kHeight / 2), lit(kGreen, kTowardCamera));

  std::vector<Vec3> moved = net->vertices;
  for (Vec3& v : moved) v.x += 2.4f;
  // The vertices are edited in a copy and handed over through set_vertices(), which must count as
  // a new revision: exactly one more upload is expected.
  net->set_vertices(moved);
  frame();
  EXPECT_EQ(renderer->meshes().uploads(), after_first + 1);
  EXPECT_PRED2(looks_like, at(kWidth / 2 - 40, kHeight / 2), sky());
  EXPECT_PRED2(looks_like, at(kWidth / 2 + 40, kHeight / 2), lit(kGreen, kTowardCamera));
}

TEST_F(WorldTest, ATextureIsRefreshedOnANewRevisionAndFreedWhenItIsGone) {
  auto pixels = texture_of({{kRed}});
  auto& r = draw(square(1, 0, kTowardCamera), material(kWhite, pixels));
  frame();
  EXPECT_PRED2(looks_like, at(kWidth / 2, kHeight / 2), lit(kRed, kTowardCamera));
  pixels->rgba = {0, 0, 255, 255};
  // The pixels were written straight into the field, so the revision has to be raised by hand for
  // the renderer to notice them.
  ++pixels->revision;
  frame();
  EXPECT_PRED2(looks_like, at(kWidth / 2, kHeight / 2), lit(kBlue, kTowardCamera));
  EXPECT_EQ(renderer->textures().size(), 1u);
  // The material and the local pointer are the two owners in this test. With both dropped, the
  // next frame must let go of the GL copy, which also shows that the renderer's cache does not
  // keep the texture alive itself.
  r.material.reset();
  pixels.reset();
  frame();
  EXPECT_EQ(renderer->textures().size(), 0u);
}

// Runs on GlTest rather than WorldTest so that the first check can be made with no camera at all.
TEST_F(GlTest, MissingPiecesDrawNothingAndNeverCrash) {
  // No camera: the world draws nothing at all.
  draw(square(1, 0, kTowardCamera), material(kRed));
  frame();
  EXPECT_EQ(count_not_sky(), 0);

  camera({0, 0, -3}, {0, 0, 0});
  // The sound square goes now that there is a camera, since it would show and spoil the count of
  // zero below.
  engine.destroy(engine.find("Drawn"));
  engine.step_frame();
  auto broken_indices = square(1, 0, kTowardCamera);
  // Three indices are added so that the list still divides into triangles; only 99 is wrong, as
  // the mesh has four vertices.
  broken_indices->indices.push_back(99);
  broken_indices->indices.push_back(0);
  broken_indices->indices.push_back(1);
  auto empty_texture = std::make_shared<Texture>();
  empty_texture->width = empty_texture->height = 4;  // but no pixels
  // Each object from here on lacks one thing or is switched off in one way, so a pixel that
  // differs from the sky means one of these cases was drawn.
  draw(nullptr, material(kRed));
  draw(square(1, 0, kTowardCamera), nullptr);
  draw(std::make_shared<Mesh>(), material(kRed));
  draw(broken_indices, material(kRed));
  draw(square(1, 0, kTowardCamera), material({1, 0, 0, 0}));  // fully transparent
  draw(square(1, 0, kTowardCamera), material(kRed)).visible = false;

  GameObject& ui = canvas();
  rect(ui, {0, 0, 40, 40}).add_component<Image>().sprite = std::make_shared<Sprite>();
  rect(ui, {40, 0, 40, 40}).add_component<RawImage>().texture = empty_texture;
  rect(ui, {80, 0, 40, 40}).add_component<Text>();  // no text
  // An Image without a sprite fills its rectangle with its colour, as the fill test below relies
  // on. This one and the disabled one after it would therefore show if the inactive or disabled
  // state were ignored.
  auto& hidden = rect(ui, {0, 40, 40, 40});
  hidden.add_component<Image>();
  hidden.set_active(false);
  rect(ui, {40, 40, 40, 40}).add_component<Image>().set_enabled(false);

  struct Painter : Behaviour {
    void gui_pass(Gui& gui) override {
      gui.draw_texture({0, 0, 50, 50}, nullptr);
      gui.label({0, 0, 50, 50}, "", {});
    }
  };
  engine.create_object("Painter").add_component<Painter>();
  // The capture has to exist before the first frame that meets the broken mesh. Two frames follow,
  // so a report made per frame would count 2.
  LogCapture log;
  engine.step_frame();
  frame();
  frame();
  EXPECT_EQ(count_not_sky(), 0);
  EXPECT_EQ(log.count("index 99"), 1) << "a broken mesh is reported once, not every frame";
}

// Fixture for the UI: a root canvas whose units are screen pixels, so the expected bounds can be
// written as exact pixel positions.
class CanvasDrawTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    root = &canvas();
  }
  // The narrow limits leave out pixels in which red is mixed with the sky, so the edges found with
  // it are those of solid colour.
  static bool reddish(Rgba c) { return c.r > 200 && c.g < 60 && c.b < 60; }
  GameObject* root = nullptr;
};

struct FillCase {
  const char* name;
  Image::Type type;
  Image::FillMethod method;
  // The share is held to 0..1, so 1.5 covers the same pixels as a full image. A Simple image
  // ignores it, as the case with 0.3 shows.
  float amount;
  std::array<int, 4> covered;  // x0, y0, x1, y1 inclusive; x1 < x0 for none
};

// The rectangle covers x 30..129 and y 40..79. A quarter across is 100 × 0.25 = 25 columns, hence
// x 30..54. The empty case expects {160, 120, -1, -1}, the value bounds() starts from when no
// pixel matches.
TEST_F(CanvasDrawTest, AFilledImageCoversItsShareOfTheRectangle) {
  const FillCase cases[] = {
      {"simple", Image::Type::Simple, Image::FillMethod::Horizontal, 0.3f, {30, 40, 129, 79}},
      {"half across", Image::Type::Filled, Image::FillMethod::Horizontal, 0.5f, {30, 40, 79, 79}},
      {"half up", Image::Type::Filled, Image::FillMethod::Vertical, 0.5f, {30, 40, 129, 59}},
      {"a quarter across",
       Image::Type::Filled,
       Image::FillMethod::Horizontal,
       0.25f,
       {30, 40, 54, 79}},
      {"over full", Image::Type::Filled, Image::FillMethod::Vertical, 1.5f, {30, 40, 129, 79}},
      {"empty", Image::Type::Filled, Image::FillMethod::Horizontal, 0, {kWidth, kHeight, -1, -1}},
  };
  auto& image = rect(*root, {30, 40, 100, 40}).add_component<Image>();
  image.color = kRed;
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    image.type = c.type;
    image.fill_method = c.method;
    image.fill_amount = c.amount;
    frame();
    EXPECT_EQ(bounds(reddish), c.covered);
    const auto& b = c.covered;
    // Bounds alone would miss a hole, so the count must equal the full area: for half across, 50 ×
    // 40 = 2000 pixels.
    EXPECT_EQ(count(reddish), b[2] < b[0] ? 0 : (b[2] - b[0] + 1) * (b[3] - b[1] + 1));
  }
}

TEST(UiFillGeometry, ARadialFillSweepsClockwiseFromTheTopCoveringItsShare) {
  // Adds up the triangles, three points each, as half the cross product of two edges. The absolute
  // value makes the result independent of winding; overlapping triangles would push the sum above
  // the expected share.
  auto area = [](const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i + 2 < p.size(); i += 3) {
      Vec2 u = p[i + 1] - p[i], v = p[i + 2] - p[i];
      a += std::abs(u.x * v.y - u.y * v.x) / 2;
    }
    return a;
  };
  // The sweep is even in angle, so between the corners the share of the area is not.
  const std::pair<float, float> cases[] = {{0, 0},
                                           {0.125f, 0.125f},
                                           {0.25f, 0.25f},
                                           {0.5f, 0.5f},
                                           {0.875f, 0.875f},
                                           {1, 1},
                                           {0.0625f, 0.125f * std::tan(glm::radians(22.5f))},
                                           {2, 1}};
  // A share of 0.0625 sweeps 22.5°, a right triangle of height 0.5 and base 0.5 × tan 22.5°, so
  // its area is about 0.0518 and not 0.0625. At multiples of an eighth the sweep ends on a corner
  // or the middle of a side, where the two agree. An amount of 2 stops at the full square.
  for (auto [amount, expected] : cases) {
    std::vector<Vec2> points;
    gl::fill_triangles(gl::FillShape::Radial360, amount, points);
    EXPECT_NEAR(area(points), expected, 1e-5f) << amount;
    for (Vec2 p : points)
      EXPECT_TRUE(p.x >= -1e-6f && p.x <= 1 + 1e-6f && p.y >= -1e-6f && p.y <= 1 + 1e-6f);
  }
  // A quarter lies in the top right.
  std::vector<Vec2> quarter;
  gl::fill_triangles(gl::FillShape::Radial360, 0.25f, quarter);
  for (Vec2 p : quarter)
    EXPECT_TRUE(p.x >= 0.5f - 1e-6f && p.y >= 0.5f - 1e-6f) << p.x << ", " << p.y;
}

TEST_F(CanvasDrawTest, ImagesShowTheirSpritesPartAndRawImagesTheirUvWindow) {
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = quadrants();
  // A sprite's rect is in texels from the bottom left, whereas the raw image's window below is in
  // fractions of the texture.
  sprite->rect = {2, 0, 2, 2};  // the green block
  rect(*root, {10, 10, 40, 40}).add_component<Image>().sprite = sprite;
  auto& raw = rect(*root, {60, 10, 40, 40}).add_component<RawImage>();
  raw.texture = quadrants();
  raw.uv_rect = {0, 0.5f, 0.5f, 0.5f};  // the blue block
  raw.color = {1, 1, 1, 0.5f};
  frame();
  EXPECT_PRED3(near, at(30, 30), (Rgba{0, 255, 0}), 3);
  // UI colours are not lit, so the expected value is a plain blend: half of the sky in every
  // channel, plus 0.5 for blue.
  Rgba half_blue{byte_of(sky().r / 255.0f * 0.5f), byte_of(sky().g / 255.0f * 0.5f),
                 byte_of(0.5f + sky().b / 255.0f * 0.5f)};
  EXPECT_PRED3(near, at(80, 30), half_blue, 3);
}

TEST_F(CanvasDrawTest, LaterCanvasesAndSiblingsDrawOnTopAndGroupsFadeThem) {
  GameObject& top = canvas(5);  // made first, sorted last
  rect(*root, {0, 0, 80, 120}).add_component<Image>().color = kRed;
  rect(*root, {0, 0, 40, 120}).add_component<Image>().color = kGreen;  // the later sibling
  rect(top, {60, 0, 100, 120}).add_component<Image>().color = kBlue;
  frame();
  EXPECT_PRED2(looks_like, at(20, 60), (Rgba{0, 255, 0}));
  EXPECT_PRED2(looks_like, at(50, 60), (Rgba{255, 0, 0}));
  EXPECT_PRED2(looks_like, at(70, 60), (Rgba{0, 0, 255}));
  // The fade acts on this canvas only. Pixel 70 lies where blue overlaps the red of the other
  // canvas, which stays opaque, so half of each gives (128, 0, 128).
  top.add_component<CanvasGroup>().alpha = 0.5f;
  frame();
  EXPECT_PRED2(looks_like, at(70, 60), (Rgba{128, 0, 128}));
}

TEST_F(CanvasDrawTest, AScrollViewShowsItsContentOnlyThroughItsViewport) {
  GameObject& view = rect(*root, {40, 30, 60, 40}, "View");
  auto& scroll = view.add_component<ScrollRect>();
  // The offset undoes the view's own position: 40 - 40 = 0 and 30 - 30 = 0, so the content covers
  // x 0..149 and y 0..109 on screen. It reaches past the viewport on all four sides, and each edge
  // of the clip is tested.
  GameObject& content = rect(view, {-40, -30, 150, 110}, "Content");
  scroll.content = content.get_component<RectTransform>();
  content.add_component<Image>().color = kRed;
  frame();
  EXPECT_EQ(bounds(reddish), (std::array<int, 4>{40, 30, 99, 69}));
  scroll.clip_content = false;
  frame();
  EXPECT_EQ(bounds(reddish), (std::array<int, 4>{0, 0, 149, 109}));
}

class TextTest : public CanvasDrawTest {
 protected:
  // Green has only to lead the other channels by 80, so partly covered pixels at the edges of
  // glyphs can count as well.
  static bool greenish(Rgba c) { return c.g > c.r + 80 && c.g > c.b + 80; }
};

TEST_F(TextTest, ALabelDrawsInItsColourAlignedInItsRectangle) {
  auto& text = rect(*root, {10, 10, 140, 100}).add_component<Text>();
  text.text = "Goal";
  text.font_size = 24;
  text.color = kGreen;
  const std::pair<TextAlignment, std::array<int, 2>> cases[] = {
      // Which side the label hugs: -1 low, 0 middle, 1 high, for x and y.
      {TextAlignment::UpperLeft, {-1, 1}},  {TextAlignment::MiddleCenter, {0, 0}},
      {TextAlignment::LowerRight, {1, -1}}, {TextAlignment::UpperRight, {1, 1}},
      {TextAlignment::LowerLeft, {-1, -1}},
  };
  uint64_t made = 0;
  // The first pass may rasterise; the second goes through the same alignments again and must find
  // the label ready, so the counter may not move.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto [alignment, side] : cases) {
      SCOPED_TRACE(static_cast<int>(alignment));
      text.alignment = alignment;
      frame();
      EXPECT_GT(count(greenish), 40);
      auto b = bounds(greenish);
      EXPECT_GE(b[0], 10);
      EXPECT_LE(b[2], 149);
      EXPECT_GE(b[1], 10);
      EXPECT_LE(b[3], 109);
      const float cx = (b[0] + b[2]) / 2.0f, cy = (b[1] + b[3]) / 2.0f;
      // Sorts the middle of the ink into thirds of the box. Across, 10..150 gives thirds of about
      // 46.7, so below 56.7 is low and above 103.3 is high.
      auto side_of = [](float c, float lo, float hi) {
        float third = (hi - lo) / 3;
        return c < lo + third ? -1 : c > hi - third ? 1 : 0;
      };
      EXPECT_EQ(side_of(cx, 10, 150), side[0]) << cx;
      EXPECT_EQ(side_of(cy, 10, 110), side[1]) << cy;
      // The inside of the strokes is the colour itself.
      EXPECT_GT(count([](Rgba c) { return near(c, {0, 255, 0}, 3); }), 5);
    }
    if (pass == 0) made = renderer->text().rasterised();
  }
  EXPECT_EQ(renderer->text().rasterised(), made) << "a label was drawn again, not reused";
}

// Colour and fade have to be applied when the label is drawn, not baked into its pixels. Three
// frames with different values may therefore cost a single rasterisation.
TEST_F(TextTest, OneLabelServesEveryColourAndFade) {
  auto& text = rect(*root, {10, 10, 140, 100}).add_component<Text>();
  text.text = "Kick-off";
  auto& group = text.game_object().add_component<CanvasGroup>();
  for (float alpha : {1.0f, 0.7f, 0.4f}) {
    group.alpha = alpha;
    text.color = {alpha, 1 - alpha, 0, 1};
    frame();
    // The text colour changes from frame to frame, so the ink is counted as whatever differs from
    // the sky.
    EXPECT_GT(count_not_sky(), 20);
  }
  EXPECT_EQ(renderer->text().rasterised(), 1u);
}

TEST_F(TextTest, TheDisplayFontAndAnUnreadableFontBothDraw) {
  auto bebas = std::make_shared<Font>();
  bebas->file = gl::TextRenderer::kDisplayFontFile;
  auto missing = std::make_shared<Font>();
  missing->file = "/nonexistent/font.ttf";
  auto& display = rect(*root, {0, 60, 160, 60}).add_component<Text>();
  display.text = "GOAL !";
  display.font = bebas;
  display.font_size = 40;
  display.color = kGreen;
  auto& fallback = rect(*root, {0, 0, 160, 60}).add_component<Text>();
  fallback.text = "Brandt";
  fallback.font = missing;
  fallback.color = kGreen;
  LogCapture log;
  // Two frames are drawn so that a font failure reported on every frame would be counted twice.
  frame();
  frame();
  auto b = bounds(greenish);
  // The two boxes meet at y = 60. Ink at 70 or higher can come only from the display text, and ink
  // at 50 or lower only from the label whose font cannot be read.
  EXPECT_GE(b[3], 70) << "the display text is missing";
  EXPECT_LE(b[1], 50) << "the text with the unreadable font is missing";
  EXPECT_EQ(log.count("/nonexistent/font.ttf"), 1);
}

// A name label keeps to one line in its box: shrunk first, then cut after a whole character
// (never inside a flag, a family or a letter with its accent) and ended with an ellipsis.
TEST_F(TextTest, ANameTooLongForItsLabelIsShrunkThenCutWithAnEllipsis) {
  auto bebas = std::make_shared<Font>();
  bebas->file = gl::TextRenderer::kDisplayFontFile;
  // Three emoji of 4 bytes held together by two joiners of 3 bytes: 18 bytes that must be kept or
  // dropped as one.
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  std::string families, flags, accented;
  for (int i = 0; i < 24; ++i) {
    families += family;
    flags += "🇦🇷";
    accented += "W\u0303";
  }
  // The unit is in UTF-8 bytes: a flag is two code points of 4 bytes, and an accented W is 1 byte
  // plus 2 for the combining mark.
  const struct {
    const char* what;
    std::string name;
    size_t unit;  // bytes of one whole character of it
  } cases[] = {{"W", std::string(24, 'W'), 1},
               {"CJK", "東京サッカークラブ東京サッカークラブ東京サッカーク", 3},
               {"flags", flags, 8},
               {"families", families, family.size()},
               {"accents", accented, 3}};
  constexpr int kSize = 30, kSmallest = 15, kBoxW = 150, kBoxH = 40;
  auto& label = rect(*root, {5, 30, kBoxW, kBoxH}).add_component<Text>();
  label.font = bebas;
  label.font_size = kSize;
  label.color = kGreen;
  label.alignment = TextAlignment::MiddleCenter;
  label.overflow = TextOverflow::Ellipsis;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    label.text = c.name;
    frame();
    const auto b = bounds(greenish);
    EXPECT_GE(b[0], 5);
    EXPECT_LE(b[2], 5 + kBoxW - 1);
    EXPECT_GE(b[1], 30);
    EXPECT_LE(b[3], 30 + kBoxH - 1);
    EXPECT_GT(b[2] - b[0], kBoxW * 2 / 3) << "the label's width is used";
    // Asks the text renderer for the fitted line itself, since the pixels alone cannot tell at
    // which size or after which byte the name was cut.
    const auto& line =
        renderer->text().fit_line(bebas->file, kSize, kSmallest, c.name, kBoxW, kBoxH);
    EXPECT_EQ(line.pixel_size, kSmallest) << "shrunk as far as it goes before a cut";
    // Three dots and the single ellipsis character are both accepted; each takes three bytes.
    const std::string ellipsis =
        line.text.size() >= 3 && line.text.substr(line.text.size() - 3) == "..." ? "..." : "\u2026";
    ASSERT_GT(line.text.size(), ellipsis.size());
    ASSERT_EQ(line.text.substr(line.text.size() - ellipsis.size()), ellipsis);
    const std::string kept = line.text.substr(0, line.text.size() - ellipsis.size());
    // What was kept must be a whole number of characters and, by the next check, an unchanged
    // start of the name. For flags, 16 bytes are two whole flags, while 20 would leave half of a
    // third.
    EXPECT_EQ(kept.size() % c.unit, 0u) << "cut inside a character";
    EXPECT_EQ(c.name.compare(0, kept.size(), kept), 0);
    EXPECT_LE(renderer->text().text_width(bebas->file, kSmallest, line.text), kBoxW + 1);
  }
  // A name that fits is drawn whole, at its size.
  const auto& whole =
      renderer->text().fit_line(bebas->file, kSize, kSmallest, "Los Tigres", kBoxW, kBoxH);
  EXPECT_EQ(whole.text, "Los Tigres");
  EXPECT_EQ(whole.pixel_size, kSize);
}

// Two labels with the same text and size differ only in their boxes, so a narrower result has to
// come from shrinking.
TEST_F(TextTest, TextTooBigForItsBoxShrinksAndWhatStillSpillsIsClipped) {
  auto& roomy = rect(*root, {0, 60, 160, 60}).add_component<Text>();
  auto& tight = rect(*root, {20, 10, 60, 30}).add_component<Text>();
  for (Text* t : {&roomy, &tight}) {
    t->text = "Ñandúes";
    t->font_size = 28;
    t->color = kGreen;
    t->alignment = TextAlignment::MiddleCenter;
  }
  frame();
  const auto big = bounds(greenish);
  // With the roomy label hidden, the next bounds belong to the tight one alone; the first ones
  // took in both.
  roomy.game_object().set_active(false);
  frame();
  const auto small = bounds(greenish);
  EXPECT_GE(small[0], 20);
  EXPECT_LE(small[2], 79);
  EXPECT_GE(small[1], 10);
  EXPECT_LE(small[3], 39);
  EXPECT_LT(small[2] - small[0], big[2] - big[0]) << "drawn smaller to fit, not cut";
  EXPECT_GT(small[2] - small[0], 40) << "and no smaller than it must";

  // Past its smallest size it keeps that size and stays inside the box all the same.
  tight.min_font_size = 26;
  tight.text = "Ñandúes de Ñuñoa";
  frame();
  const auto clipped = bounds(greenish);
  EXPECT_GE(clipped[0], 20);
  EXPECT_LE(clipped[2], 79);
  EXPECT_GE(clipped[1], 10);
  EXPECT_LE(clipped[3], 39);
  EXPECT_GT(count(greenish), 60);
}

TEST_F(TextTest, AnEditingFieldsLabelShowsTheCaretAndTheCompositionUnderlined) {
  auto& label = rect(*root, {10, 40, 140, 40}).add_component<Text>();
  label.font_size = 24;
  label.color = kGreen;
  label.alignment = TextAlignment::MiddleLeft;
  label.wrap = false;
  label.overflow = TextOverflow::Scroll;
  auto ink = [&] { return count(greenish); };
  label.text = "ab";
  frame();
  const int plain = ink();
  const auto plain_bounds = bounds(greenish);

  // The caret stands at 2, the end of "ab", so its ink lies to the right of the letters.
  label.editing = TextCaret{2, 0, 0, true};
  frame();
  const auto with_caret = bounds(greenish);
  EXPECT_GT(with_caret[2], plain_bounds[2]) << "the caret stands after the text";
  EXPECT_GT(ink(), plain);
  label.editing->caret_visible = false;  // the blink's off phase
  frame();
  // With the caret hidden the ink must return to exactly the earlier count, so neither the caret
  // nor the editing state may shift or redraw the letters differently.
  EXPECT_EQ(ink(), plain);

  label.editing = TextCaret{2, 0, 2, false};  // "ab" being composed
  frame();
  EXPECT_GT(ink(), plain + 8) << "the composition is underlined";

  // An empty field shows just the caret, where the text will start.
  label.text = "";
  // An empty label normally draws nothing. With a caret set it must still draw, near the left edge
  // at x = 10 and at least 16 rows high.
  label.editing = TextCaret{0, 0, 0, true};
  frame();
  const auto caret_only = bounds(greenish);
  EXPECT_GE(caret_only[0], 10);
  EXPECT_LE(caret_only[2], 16);
  EXPECT_GE(caret_only[3] - caret_only[1], 15);
}

TEST_F(TextTest, AFieldsLongTextScrollsToKeepTheCaretInViewInsideItsBox) {
  auto& label = rect(*root, {20, 40, 80, 40}).add_component<Text>();
  label.font_size = 24;
  label.color = kGreen;
  label.alignment = TextAlignment::MiddleLeft;
  label.wrap = false;
  label.overflow = TextOverflow::Scroll;
  label.text = "Los Tigres de Ñuñoa";
  // The caret's place is given as size(), which counts bytes: 21 here for 19 characters, because
  // each of the two accented letters takes two.
  label.editing = TextCaret{label.text.size(), 0, 0, true};
  frame();
  auto b = bounds(greenish);
  EXPECT_GE(b[0], 20);
  EXPECT_LE(b[2], 99);
  EXPECT_GE(b[2], 96) << "the caret at the end is in view, at the right";
  // The caret back at the start: the start shows, clipped on the right.
  label.editing = TextCaret{0, 0, 0, true};
  frame();
  b = bounds(greenish);
  EXPECT_LE(b[0], 22);
  EXPECT_LE(b[2], 99);
}

TEST_F(GlTest, GuiCommandsArePlacedFromTheTopLeft) {
  struct Painter : Behaviour {
    void gui_pass(Gui& gui) override {
      gui.draw_texture({10, 5, 20, 10}, texture);
      GuiStyle style;
      style.font_size = 20;
      style.text_color = {0, 1, 0, 1};
      gui.label({60, 4, 100, 30}, "Marlow", style);
    }
    std::shared_ptr<Texture> texture = texture_of({{kRed}});
  };
  engine.create_object("Painter").add_component<Painter>();
  engine.step_frame();
  frame();
  auto red = bounds([](Rgba c) { return c.r > 200 && c.g < 60 && c.b < 60; });
  // GUI rows count down from the top: y = 5 with height 10 covers rows 5..14, which from the
  // bottom are 119 - 14 = 105 up to 119 - 5 = 114, that is kHeight - 15 to kHeight - 6.
  EXPECT_EQ(red, (std::array<int, 4>{10, kHeight - 15, 29, kHeight - 6}));
  auto green = bounds([](Rgba c) { return c.g > c.r + 80 && c.g > c.b + 80; });
  EXPECT_GE(green[0], 60);
  EXPECT_LE(green[3], kHeight - 4);
  EXPECT_GE(green[1], kHeight - 34);
}

// A font that a label names may fall back to another, but the renderer's own display font may not.
// create() must return null and put both the file and the package to install into the error.
TEST_F(GlTest, AMissingDisplayFontFileIsAStartUpErrorNamingItsPackage) {
  Engine other;
  // A separate engine gets a font entry with a path that does not exist, so the fixture's own
  // renderer is left alone.
  other.resources().provide("badwolf", [](std::string_view) {
    auto font = std::make_shared<Font>();
    font->file = "/nonexistent/BebasNeue.otf";
    return font;
  });
  std::string error;
  EXPECT_EQ(GlRenderer::create(other, &error), nullptr);
  EXPECT_THAT(error, ::testing::HasSubstr("/nonexistent/BebasNeue.otf"));
  EXPECT_THAT(error, ::testing::HasSubstr("fonts-bebas-neue"));
}

TEST_F(GlTest, AScreenshotIsWrittenAsAPng) {
  frame();
  int w = 0, h = 0;
  auto pixels = renderer->read_pixels(&w, &h);
  // The process id in the name keeps test programs running at the same time out of each other's
  // directory.
  auto dir =
      std::filesystem::temp_directory_path() / ("kickabout_renderer_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto path = (dir / "shot.png").string();
  ASSERT_TRUE(gl::write_png(path, pixels, w, h));
  // A PNG's signature, header and end chunk come to 45 bytes, so a larger file must hold more than
  // those.
  EXPECT_GT(std::filesystem::file_size(path), 50u);
  EXPECT_FALSE(gl::write_png(path, pixels, w + 1, h)) << "a size that does not match the pixels";
  std::string why;
  // On Linux every write to /dev/full fails for lack of space, so this reaches the write error
  // path without filling a disk; the reason has to come back in `why`.
  EXPECT_FALSE(gl::write_png("/dev/full", pixels, w, h, &why)) << "a device that takes nothing";
  EXPECT_THAT(why, ::testing::HasSubstr("No space"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kick::test
