// A small screen of widgets in each of their states, drawn by the real renderer and kept
// as ui_states.png in the build directory for a person to look at: a focused (framed), a hovered,
// a pressed and a disabled button, a text field editing with a composition, and a long
// name in a short box.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "window/gl_renderer.h"
#include "window/offscreen_gl.h"
#include "window/png_writer.h"

namespace kick::test {
namespace {

// Builds a canvas of widgets through the engine, steps two frames, renders offscreen, writes the
// pixels to a PNG and checks some of them by colour. The fixture keeps one GL context for the
// suite, while each test gets its own engine, input source, font and renderer. Screen, canvas
// reference and image share this size, so a rectangle given to the helpers also finds its pixels.
// Widget y runs upwards and image rows run downwards, so pixel lookups flip y.
constexpr int kWidth = 640, kHeight = 360;

// Holds the mouse over one point and a finger down on another.
class HeldInput : public InputSource {
 public:
  // The pointer is set on each poll, but the touch goes down just once and is never lifted, so the
  // press stays held through later frames. Both points must be filled in before the first poll,
  // since a later change to press has no effect.
  void poll(Input& input, Engine&) override {
    input.set_pointer_position(hover);
    if (!down) {
      input.touch_down(1, press);
      down = true;
    }
  }
  Vec2 hover{0}, press{0};
  bool down = false;
};

class UiScreenshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The suite owns this raw pointer and deletes it in TearDownTestSuite. A null one leaves the
    // reason in why_, and SetUp then skips the test.
    context_ = gl::OffscreenGl::create(kWidth, kHeight, &why_).release();
  }
  static void TearDownTestSuite() {
    delete context_;
    context_ = nullptr;
  }
  void SetUp() override {
    if (!context_) GTEST_SKIP() << "no GL context: " << why_;
    engine.screen() = {kWidth, kHeight};
    engine.add_system<EventSystem>();
    engine.set_input_source(&input);
    std::string error;
    renderer = GlRenderer::create(engine, &error);
    ASSERT_TRUE(renderer) << error;
    font = std::make_shared<Font>();
    font->file = gl::TextRenderer::kDisplayFontFile;
    root = &engine.create_object("Canvas");
    root->add_component<Canvas>().reference_resolution = {kWidth, kHeight};
    rect(*root, {0, 0, kWidth, kHeight}, "Backdrop").add_component<Image>().color = {0.1f, 0.2f,
                                                                                     0.3f, 1};
  }
  // Runs after a skipped SetUp too, when renderer is still null. The input member is declared
  // after the engine and so destroyed before it, which is why the engine has to drop its pointer
  // here.
  void TearDown() override {
    engine.set_input_source(nullptr);
    renderer.reset();
  }

  GameObject& rect(GameObject& parent, Rect r, const std::string& name) {
    GameObject& o = engine.create_object(name, &parent);
    auto& t = o.add_component<RectTransform>();
    // With anchors and pivot at zero, r.x and r.y place the lower left corner relative to the
    // parent's lower left corner; a child at 0, 0 with its parent's size covers it.
    t.anchor_min = t.anchor_max = t.pivot = {0, 0};
    t.size_delta = {r.width, r.height};
    t.set_anchored_position({r.x, r.y});
    return o;
  }
  Text& label(GameObject& parent, Rect r, const std::string& text, int size) {
    auto& t = rect(parent, r, "Label").add_component<Text>();
    t.text = text;
    t.font = font;
    t.font_size = size;
    t.alignment = TextAlignment::MiddleCenter;
    return t;
  }
  Button& button(const std::string& caption, Rect r) {
    GameObject& o = rect(*root, r, caption);
    o.add_component<Image>().color = {0.16f, 0.5f, 0.9f, 1};
    label(o, {0, 0, r.width, r.height}, caption, 30);
    return o.add_component<Button>();
  }
  // The colour in the middle of a button's top strip, clear of its caption.
  Color sample(const std::vector<uint8_t>& pixels, Rect r) {
    // Four units below the top edge: for the normal button x is 20 + 70 = 90 and y is 250 + 64 - 4
    // = 310, which is image row 360 - 1 - 310 = 49.
    const int x = static_cast<int>(r.x + r.width / 2), y = static_cast<int>(r.y + r.height - 4);
    const uint8_t* p = &pixels[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }

  Engine engine;
  HeldInput input;
  std::unique_ptr<GlRenderer> renderer;
  std::shared_ptr<Font> font;
  GameObject* root = nullptr;

 private:
  static inline gl::OffscreenGl* context_ = nullptr;
  static inline std::string why_;
};

TEST_F(UiScreenshot, EachButtonStateLooksDifferentAndTheFieldShowsItsEditing) {
  const Rect normal{20, 250, 140, 64}, focused{175, 250, 140, 64}, hovered{330, 250, 140, 64},
      pressed{485, 250, 140, 64}, disabled{20, 170, 140, 64};
  button("NORMAL", normal);
  Button& f = button("FOCUSED", focused);
  button("HOVERED", hovered);
  button("PRESSED", pressed);
  button("OFF", disabled).interactable = false;

  GameObject& box = rect(*root, {175, 170, 290, 64}, "NameField");
  box.add_component<Image>().color = {1, 1, 1, 1};
  auto& field = box.add_component<InputField>();
  field.text_component = &label(box, {12, 0, 266, 64}, "", 30);
  field.text_component->color = {0.1f, 0.1f, 0.1f, 1};
  field.text_component->font = nullptr;  // the body face, which has lower case
  field.text_component->alignment = TextAlignment::MiddleLeft;
  field.set_text("Los Tigres ");
  // The text has 11 characters and the composition below adds 5, so the 16 together stay under the
  // limit.
  field.character_limit = 20;

  Text& name = label(*root, {485, 170, 140, 64}, "Real Sociedad de Fútbol", 30);
  name.color = {1, 1, 1, 1};
  label(*root, {20, 40, 600, 80}, "focus · hover · press · off", 40).color = {1, 1, 1, 1};

  input.hover = hovered.center();
  input.press = pressed.center();
  // This frame takes in the pointer and the touch; the focus is set by hand after it, and a second
  // frame runs before drawing.
  engine.step_frame();
  EventSystem::current(engine)->focus(&f.game_object());
  // The field edits beside the focused button (a pointer started it), composing text.
  field.begin_edit();
  field.set_composition({"de Ñu", 5, 0});
  engine.step_frame();
  EXPECT_TRUE(field.focused());

  renderer->render(engine);
  int w = 0, h = 0;
  const std::vector<uint8_t> pixels = renderer->read_pixels(&w, &h);
  ASSERT_EQ(w, kWidth);
  // Written before the colour checks, so a failed one still leaves a picture to look at.
  const std::string path = std::string(TEST_BUILD_DIR) + "/ui_states.png";
  ASSERT_TRUE(gl::write_png(path, pixels, w, h)) << path;
  std::printf("the widget states are in %s\n", path.c_str());

  const Color n = sample(pixels, normal), fo = sample(pixels, focused),
              ho = sample(pixels, hovered), pr = sample(pixels, pressed),
              off = sample(pixels, disabled);
  EXPECT_NEAR(n.b, 0.9f, 0.02f) << "the normal button keeps its colour";
  EXPECT_GT(fo.r, n.r + 0.4f) << "the focus is gold";
  EXPECT_LT(ho.b, n.b - 0.1f) << "hovering darkens";
  EXPECT_LT(pr.b, ho.b - 0.2f) << "a press darkens more";
  // The gap between red and blue measures how strong the colour is: 0.9 - 0.16 = 0.74 for the
  // normal button, so the disabled one must stay under about 0.37.
  EXPECT_LT(std::abs(off.r - off.b), std::abs(n.r - n.b) / 2) << "a dead one is greyed";
  // The focused one is framed: light against the widget, dark against the backdrop.
  auto at = [&](int x, int y) {
    const uint8_t* p = &pixels[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  };
  // The frame lies outside the widget: the top edge is at 250 + 64 = 314, so the checks read y 315
  // and 319.
  const int top = static_cast<int>(focused.y + focused.height);
  const int mid = static_cast<int>(focused.x + focused.width / 2);
  EXPECT_GT(at(mid, top + 1).g, 0.95f) << "the light band";
  EXPECT_LT(at(mid, top + 5).g, 0.1f) << "the dark edge";
  EXPECT_NEAR(at(static_cast<int>(normal.x + 70), static_cast<int>(normal.y + normal.height) + 1).g,
              0.2f, 0.02f)
      << "no frame round the others";
}

}  // namespace
}  // namespace kick::test
