// Keys and a gamepad in the UI: the visible focus, where arrows and Tab take it, Enter
// and A clicking, Escape and B going back, and the state tints of buttons.

#include <gmock/gmock.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/input_field.h"
#include "ui_test_support.h"

namespace kick::test {
namespace {

using ::testing::ElementsAre;

// Records the back events its screen gets.
class BackRecorder : public Behaviour, public BackHandler {
 public:
  void on_back() override { log->push_back(name() + " back"); }
  std::vector<std::string>* log = nullptr;
};

// Two rows of three buttons, in tree order A B C / D E F:
//   A (100, 400)  B (300, 400)  C (500, 400)
//   D (100, 200)  E (300, 200)  F (500, 200)
class UiNavigation : public UiTest {
 protected:
  UiNavigation() {
    const char* names = "ABCDEF";
    for (int i = 0; i < 6; ++i) {
      const std::string name(1, names[i]);
      buttons[name] = add_button(name, {100.0f + 200 * (i % 3), i < 3 ? 400.0f : 200.0f});
    }
  }
  Button* add_button(const std::string& name, Vec2 at, GameObject* parent = nullptr) {
    GameObject& o = panel(name, {at.x, at.y, 100, 60}, parent);
    auto& b = o.add_component<Button>();
    b.on_click.push_back([this, name] { log.push_back(name + " click"); });
    return &b;
  }
  void key(Key k) {
    frame([k](Input& in) { in.press(k); });
    frame([k](Input& in) { in.release(k); });
  }
  std::string focused() {
    GameObject* o = events.selected_object();
    return !events.focus_visible() ? "hidden" : o ? o->name() : "none";
  }

  std::map<std::string, Button*> buttons;
};

// A keys-only button stands over something that takes taps itself: keys reach it as any
// button, a pointer goes through it to what lies below.
TEST_F(UiNavigation, AKeysOnlyButtonTakesKeysAndLetsPointersThrough) {
  recorder("Below", {250, 280, 200, 100});
  Button* over = add_button("Over", {300, 300});  // between B and E
  over->keys_only = true;
  frame([](Input& in) { in.touch_down(0, {350, 330}); });
  frame([](Input& in) { in.touch_up(0, {350, 330}); });
  EXPECT_THAT(log, ElementsAre("Below down 0", "Below up 0", "Below click 0"));
  log.clear();
  events.focus(&buttons["B"]->game_object());
  key(Key::Down);
  EXPECT_EQ(focused(), "Over");
  key(Key::Enter);
  EXPECT_THAT(log, ElementsAre("Over click"));
}

TEST_F(UiNavigation, ArrowsLeadToTheNearestSelectableInTheirDirection) {
  struct Case {
    const char* from;
    Vec2 direction;
    const char* to;  // "-" for nowhere
  };
  const Vec2 left{-1, 0}, right{1, 0}, up{0, 1}, down{0, -1};
  const Case cases[] = {
      {"A", right, "B"}, {"A", down, "D"},  {"A", left, "-"}, {"A", up, "-"},    {"B", left, "A"},
      {"B", right, "C"}, {"B", down, "E"},  {"E", up, "B"},   {"E", left, "D"},  {"E", right, "F"},
      {"F", up, "C"},    {"F", right, "-"}, {"C", down, "F"}, {"D", right, "E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " → " + c.to);
    Selectable* to = events.neighbour(engine, *buttons[c.from], c.direction);
    EXPECT_EQ(to ? to->name() : std::string("-"), c.to);
  }
  // Straight ahead beats a nearer one off to the side; a hidden or dead one is skipped.
  add_button("G", {300, 270});  // between B and E, a little to the right of neither
  EXPECT_EQ(events.neighbour(engine, *buttons["A"], right)->name(), "B");
  EXPECT_EQ(events.neighbour(engine, *buttons["B"], down)->name(), "G");
  engine.find("G")->set_active(false);
  buttons["E"]->interactable = false;
  Selectable* below_b = events.neighbour(engine, *buttons["B"], down);
  EXPECT_TRUE(below_b && (below_b->name() == "D" || below_b->name() == "F"));
}

TEST_F(UiNavigation, TheFocusShowsOnTheFirstKeyAndAMousePressHidesIt) {
  EXPECT_EQ(focused(), "hidden");
  buttons["B"]->default_focus = true;
  key(Key::Down);  // only shows it, on the screen's default
  EXPECT_EQ(focused(), "B");
  key(Key::Down);
  EXPECT_EQ(focused(), "E");
  key(Key::Right);
  EXPECT_EQ(focused(), "F");
  EXPECT_THAT(log, ElementsAre());

  // A tap selects what it pressed, with the focus hidden; the next key shows it there.
  frame([](Input& in) { in.touch_down(0, {150, 420}); });
  frame([](Input& in) { in.touch_up(0, {150, 420}); });
  EXPECT_EQ(focused(), "hidden");
  EXPECT_EQ(events.selected_object()->name(), "A");
  key(Key::Right);
  EXPECT_EQ(focused(), "A");
  key(Key::Right);
  EXPECT_EQ(focused(), "B");
}

TEST_F(UiNavigation, TabGoesInTreeOrderAndWrapsShiftTabGoesBack) {
  buttons["B"]->interactable = false;
  buttons["D"]->navigation.mode = Navigation::Mode::None;  // a match control, say
  buttons["E"]->game_object().set_active(false);
  key(Key::Tab);
  std::vector<std::string> seen{focused()};
  for (int i = 0; i < 4; ++i) {
    key(Key::Tab);
    seen.push_back(focused());
  }
  EXPECT_THAT(seen, ElementsAre("A", "C", "F", "A", "C"));
  frame([](Input& in) { in.press(Key::Shift); });
  key(Key::Tab);
  EXPECT_EQ(focused(), "A");
  key(Key::Tab);
  EXPECT_EQ(focused(), "F");
}

TEST_F(UiNavigation, ExplicitNeighboursOverrideTheLayout) {
  buttons["A"]->navigation.mode = Navigation::Mode::Explicit;
  buttons["A"]->navigation.right = buttons["F"];
  buttons["A"]->navigation.down = buttons["B"];
  EXPECT_EQ(events.neighbour(engine, *buttons["A"], {1, 0})->name(), "F");
  EXPECT_EQ(events.neighbour(engine, *buttons["A"], {0, -1})->name(), "B");
  EXPECT_EQ(events.neighbour(engine, *buttons["A"], {-1, 0}), nullptr);
  buttons["F"]->interactable = false;
  EXPECT_EQ(events.neighbour(engine, *buttons["A"], {1, 0}), nullptr);
}

TEST_F(UiNavigation, EnterOrAClicksTheFocusedButtonAndShowsItPressedWhileHeld) {
  key(Key::Enter);  // shows the focus, clicks nothing
  EXPECT_EQ(focused(), "A");
  EXPECT_THAT(log, ElementsAre());
  frame([](Input& in) { in.press(Key::Enter); });
  EXPECT_THAT(log, ElementsAre("A click"));
  EXPECT_EQ(buttons["A"]->state(), SelectionState::Pressed);
  frame([](Input& in) { in.release(Key::Enter); });
  EXPECT_EQ(buttons["A"]->state(), SelectionState::Focused);
  key(Key::PadRight);
  key(Key::PadA);
  EXPECT_THAT(log, ElementsAre("A click", "B click"));
  // A button that is not interactable takes no click from a key either.
  buttons["B"]->interactable = false;
  key(Key::PadA);
  EXPECT_THAT(log, ElementsAre("A click", "B click"));
}

TEST_F(UiNavigation, AHeldArrowOrPadDirectionRepeats) {
  for (int i = 0; i < 3; ++i) add_button("R" + std::to_string(i), {700.0f + 150 * i, 400});
  key(Key::Tab);  // shows it on A
  frame([](Input& in) { in.press(Key::Right); });
  EXPECT_EQ(focused(), "B");
  engine.run_seconds(EventSystem::kRepeatDelay + EventSystem::kRepeatInterval * 1.5);
  EXPECT_EQ(focused(), "R0");  // C, then R0
  frame([](Input& in) { in.release(Key::Right); });
  engine.run_seconds(1);
  EXPECT_EQ(focused(), "R0");
  frame([](Input& in) { in.press(Key::PadRight); });
  engine.run_seconds(EventSystem::kRepeatDelay + 0.01);
  EXPECT_EQ(focused(), "R2");
}

TEST_F(UiNavigation, EachStateTintsTheButtonsPicture) {
  auto& image = *buttons["A"]->game_object().get_component<Image>();
  image.color = {0.2f, 0.4f, 0.8f, 1};
  struct Case {
    const char* what;
    std::function<void()> setup;
    SelectionState state;
  };
  const Case cases[] = {
      {"normal", [] {}, SelectionState::Normal},
      {"hovered", [&] { frame([](Input& in) {
                          in.set_pointer_position(Vec2{150, 420});
                        }); },
       SelectionState::Hovered},
      {"focused", [&] { key(Key::Tab); }, SelectionState::Focused},
      {"pressed", [&] { frame([](Input& in) {
                          in.touch_down(0, {150, 420});
                        }); },
       SelectionState::Pressed},
      {"disabled",
       [&] {
         buttons["A"]->interactable = false;
         frame();
       },
       SelectionState::Disabled},
  };
  std::vector<Color> drawn;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setup();
    EXPECT_EQ(buttons["A"]->state(), c.state);
    drawn.push_back(image.drawn_color());
  }
  EXPECT_EQ(drawn[0], image.color) << "the normal state leaves the colour as it is";
  for (size_t i = 0; i < drawn.size(); ++i)
    for (size_t j = i + 1; j < drawn.size(); ++j)
      EXPECT_GT(std::abs(drawn[i].r - drawn[j].r) + std::abs(drawn[i].g - drawn[j].g) +
                    std::abs(drawn[i].b - drawn[j].b),
                0.1f)
          << cases[i].what << " and " << cases[j].what << " look alike";
  EXPECT_GT(drawn[2].r, drawn[0].r + 0.3f) << "the focus turns it gold";
  EXPECT_LT(drawn[3].b, drawn[1].b) << "a press darkens it more than hovering";
  // Gone from the screen, it leaves no tint behind on its picture.
  buttons["A"]->set_enabled(false);
  EXPECT_EQ(image.drawn_color(), image.color);
}

TEST_F(UiNavigation, APromptOverTheScreenKeepsTheFocusAndTheBackKeyToItself) {
  auto& screen_back = canvas->add_component<BackRecorder>();
  screen_back.log = &log;
  key(Key::Tab);
  key(Key::Right);
  EXPECT_EQ(focused(), "B");

  GameObject& prompt = engine.create_object("Prompt");
  prompt.add_component<Canvas>().sort_order = 5;
  auto& prompt_back = prompt.add_component<BackRecorder>();
  prompt_back.log = &log;
  add_button("Quit", {400, 300}, &prompt);
  Button* cancel = add_button("Cancel", {700, 300}, &prompt);
  cancel->default_focus = true;
  frame();
  EXPECT_EQ(focused(), "Cancel") << "the focus moves onto the prompt as it comes up";
  key(Key::Tab);
  key(Key::Tab);
  EXPECT_EQ(focused(), "Cancel") << "and stays on it";
  key(Key::Escape);
  key(Key::PadB);
  EXPECT_THAT(log, ElementsAre("Prompt back", "Prompt back"));

  engine.destroy(prompt);
  frame();
  EXPECT_EQ(focused(), "A") << "back on the screen when the prompt goes";
  log.clear();
  key(Key::Escape);
  EXPECT_THAT(log, ElementsAre("Canvas back"));
  // A faded-out prompt is as good as gone.
  GameObject& faded = engine.create_object("Faded");
  faded.add_component<Canvas>().sort_order = 9;
  faded.add_component<CanvasGroup>().alpha = 0;
  faded.add_component<BackRecorder>().log = &log;
  add_button("Ghost", {900, 100}, &faded);
  key(Key::Tab);
  key(Key::Escape);
  EXPECT_EQ(focused(), "B");
  EXPECT_THAT(log, ElementsAre("Canvas back", "Canvas back"));
}

TEST_F(UiNavigation, OnlyMatchControlsOnScreenNothingTakesTheFocus) {
  for (auto& [name, b] : buttons) b->navigation.mode = Navigation::Mode::None;
  key(Key::Down);
  key(Key::Enter);
  key(Key::Tab);
  EXPECT_EQ(events.selected_object(), nullptr);
  EXPECT_THAT(log, ElementsAre());
  // A screen that comes up later gets the focus at once: the keys are in use.
  GameObject& pause = engine.create_object("Pause");
  pause.add_component<Canvas>().sort_order = 1;
  add_button("Resume", {500, 300}, &pause);
  frame();
  EXPECT_EQ(focused(), "Resume");
}

TEST_F(UiNavigation, AFieldTakesTheFocusAndEditsAndEscapeOnlyEndsTheEdit) {
  auto& back = canvas->add_component<BackRecorder>();
  back.log = &log;
  GameObject& o = panel("Name", {100, 600, 400, 60});
  auto& field = o.add_component<InputField>();
  key(Key::Tab);  // shows it on A; the field is last in Tab's order
  frame([](Input& in) { in.press(Key::Shift); });
  key(Key::Tab);
  frame([](Input& in) { in.release(Key::Shift); });
  EXPECT_EQ(focused(), "Name");
  EXPECT_TRUE(field.focused());
  frame([](Input& in) { in.type_text("Ana"); });
  key(Key::Left);  // the caret's, while it edits
  EXPECT_EQ(focused(), "Name");
  frame([](Input& in) { in.press(Key::Escape); });
  EXPECT_FALSE(field.focused());
  EXPECT_TRUE(events.back_ended_an_edit()) << "so code reading the key itself can skip it";
  frame([](Input& in) { in.release(Key::Escape); });
  EXPECT_FALSE(events.back_ended_an_edit());
  EXPECT_THAT(log, ElementsAre()) << "the first Escape ends the edit, it is no back";
  key(Key::Enter);  // edits again
  EXPECT_TRUE(field.focused());
  key(Key::Down);  // away, to the nearest below (B is nearer than A)
  EXPECT_FALSE(field.focused());
  EXPECT_EQ(focused(), "B");
  EXPECT_EQ(field.text(), "Ana");
}

}  // namespace
}  // namespace kick::test
