// The input script: what it reads and refuses, and that its clicks and text travel SDL's
// queue and the device input to the UI, as a player's would.

#include "window/input_script.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "window/sdl_input.h"

namespace {

using kick::window::InputScript;

// The text has fifteen lines but thirteen actions: the comment line and the blank one add nothing
// to size(). The carriage return after quit must not spoil that word.
TEST(InputScriptParse, ReadsEveryActionAndNamesTheLineItCannot) {
  std::string error;
  auto script = InputScript::parse(
      "# a comment line\n"
      "\n"
      "1 key down tab   # and a comment after an action\n"
      "2 key up lshift\n"
      "3 mouse down 10 20\n"
      "4 click OkButton\n"
      "5 text Los Tigres # de Ñuñoa\n"
      "6 pad down dpad_left\n"
      "7 pad up a\n"
      "8 focus lost\n"
      "9 quit\r\n"
      "10 pad attach\n"
      "11 pad axis lefty -0.5\n"
      "12 pad axis righttrigger 1\n"
      "13 pad detach\n",
      &error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->size(), 13u);

  struct Case {
    const char* line;
    const char* says;
  };
  const Case bad[] = {
      {"12 jump", "line 1: cannot read \"12 jump\""},
      {"0 key down tab", "cannot read"},
      {"5 key down capslock", "cannot read"},
      {"5 click", "cannot read"},
      {"5 click Ok Button", "cannot read"},
      {"5 text", "no text to type in"},
      {"5 text \xC3(", "not UTF-8"},
      {"5 pad down y", "cannot read"},
      {"5 pad attach now", "cannot read"},
      {"5 pad axis leftx 2", "cannot read"},
      {"5 pad axis righttrigger -0.5", "cannot read"},
      {"5 pad axis leftz 0", "cannot read"},
      {"x text hello", "cannot read"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.line);
    // A message left by the previous case could otherwise satisfy the search below.
    error.clear();
    EXPECT_FALSE(InputScript::parse(c.line, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// A screen with a button and a field, fed by SDL's queue as the game is.
class InputScriptRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // SDL reads this variable when it starts, so it has to be set before SDL_Init.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  InputScriptRun() {
    engine.add_system<kick::EventSystem>();
    engine.screen() = {1280, 720};
    engine.set_input_source(&devices);
    canvas = &engine.create_object("Canvas");
    canvas->add_component<kick::Canvas>();
  }
  // SDL's queue belongs to the process, so events left by one test would reach the next one's
  // engine.
  void SetUp() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }
  // Members are destroyed in reverse order, `devices` before `engine`, so the engine must let go
  // of its pointer first.
  ~InputScriptRun() override { engine.set_input_source(nullptr); }

  // With anchors and pivot at zero, `r` is measured from the parent's bottom left corner; without
  // a parent the widget goes on the shared canvas.
  kick::GameObject& widget(const std::string& name, kick::Rect r,
                           kick::GameObject* parent = nullptr) {
    kick::GameObject& o = engine.create_object(name, parent ? parent : canvas);
    auto& t = o.add_component<kick::RectTransform>();
    t.anchor_min = t.anchor_max = t.pivot = {0, 0};
    t.size_delta = {r.width, r.height};
    t.set_anchored_position({r.x, r.y});
    o.add_component<kick::Image>();
    return o;
  }
  kick::Button& button(const std::string& name, kick::Rect r, kick::GameObject* parent = nullptr) {
    auto& b = widget(name, r, parent).add_component<kick::Button>();
    // The name is captured by value because the handler outlives this call.
    b.on_click.push_back([this, name] { clicks.push_back(name); });
    return b;
  }
  // Runs `frames` frames with the script's events pushed before each, as the game loop does.
  void run(const InputScript& script, int frames) {
    for (int i = 0; i < frames; ++i) {
      // The events are pushed before the step, so they belong to the frame about to run, hence the
      // + 1. The engine keeps the count, so a second run() goes on from where the first stopped.
      script.push_due(engine.time().frame() + 1, nullptr, engine);
      engine.step_frame();
    }
  }
  InputScript parse(const std::string& text) {
    std::string error;
    auto s = InputScript::parse(text, &error);
    EXPECT_TRUE(s) << error;
    // A failed parse is recorded above without stopping the test, so an empty script stands in
    // rather than dereferencing an empty result.
    return s ? *s : *InputScript::parse("", &error);
  }

  kick::Engine engine;
  kick::window::SdlInput devices;
  kick::GameObject* canvas = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(InputScriptRun, AClickPressesTheNamedObjectWhereverItIsWhenDue) {
  kick::Button& ok = button("OkButton", {100, 100, 200, 80});
  button("Other", {600, 100, 200, 80});
  InputScript script = parse("3 click OkButton\n10 click OkButton\n");
  // Five frames reach the click due at 3 but not the one due at 10.
  run(script, 5);
  EXPECT_EQ(clicks, std::vector<std::string>{"OkButton"});
  // Moved since: the next click finds it where it is now.
  ok.game_object().get_component<kick::RectTransform>()->set_anchored_position({900, 500});
  // The button now spans x 900 to 1100 and y 500 to 580, so a click aimed at its old centre, (200,
  // 140), would miss it.
  run(script, 10);
  EXPECT_EQ(clicks, (std::vector<std::string>{"OkButton", "OkButton"}));
}

TEST_F(InputScriptRun, AClickOnANameNoActiveObjectHasIsSkippedWithOneLine) {
  // Both buttons share one rectangle, so a click sent to the hidden one's place would land on
  // Below and show up in `clicks`.
  button("Hidden", {100, 100, 200, 80}).game_object().set_active(false);
  button("Below", {100, 100, 200, 80});
  kick::LogCapture log;
  run(parse("2 click Hidden\n3 click Nobody\n"), 5);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(log.count("no active UI object named \"Hidden\""), 1);
  EXPECT_EQ(log.count("no active UI object named \"Nobody\"; the click is skipped"), 1);
}

TEST_F(InputScriptRun, OfTwoObjectsWithOneNameTheTopmostIsClicked) {
  button("Twin", {100, 100, 200, 80});
  kick::GameObject& over = engine.create_object("Prompt");
  over.add_component<kick::Canvas>().sort_order = 3;
  // Both buttons record the same name, so a second handler on the upper one tells them apart. The
  // two lie in different places, which makes this a choice by name and not by what overlaps.
  button("Twin", {700, 300, 200, 80}, &over).on_click.push_back([this] {
    clicks.push_back("top");
  });
  run(parse("2 click Twin\n"), 4);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Twin", "top"}));
}

TEST_F(InputScriptRun, TextIsTypedWholeIntoTheFieldEvenPastSdlsEventSize) {
  auto& field = widget("Name", {100, 300, 600, 60}).add_component<kick::InputField>();
  // Longer than one of SDL's text events, and with characters of two and three bytes at
  // the places a cut would fall.
  const std::string name = "Los Tigres de Ñuñoa # ¡Campeones! «2024» — ¿ganaremos?";
  ASSERT_GT(name.size(), static_cast<size_t>(SDL_TEXTINPUTEVENT_TEXT_SIZE));
  // The click comes first to give the field focus, and the text follows two frames later. The #
  // inside the name must survive as text and not start a comment.
  run(parse("2 click Name\n4 text " + name + "\n"), 6);
  EXPECT_TRUE(field.focused());
  EXPECT_EQ(field.text(), name);
}

}  // namespace
