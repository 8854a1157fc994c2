// The text field: its editing rules on UTF-8 text, and the field as the event system
// and the device's text entry drive it.

#include <gmock/gmock.h>

#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "ui_test_support.h"

namespace kick::test {
namespace {

using ::testing::ElementsAre;

// A field at (100, 100), 400 by 60, with a label for its text and a hint as placeholder. Taps at
// (150, 120) land on it and taps at (900, 600) miss it. Each finished edit adds its text to
// `ended`.
class UiInputField : public UiTest {
 protected:
  UiInputField() {
    GameObject& o = panel("Name", {100, 100, 400, 60});
    field = &o.add_component<InputField>();
    GameObject& label = engine.create_object("Label", &o);
    place(label, {0, 0, 400, 60});
    field->text_component = &label.add_component<Text>();
    GameObject& hint = engine.create_object("Hint", &o);
    place(hint, {0, 0, 400, 60});
    field->placeholder = &hint.add_component<Text>();
    field->on_end_edit.push_back([this](const std::string& t) { ended.push_back(t); });
  }
  // Press and release go in separate frames, so the event system sees the finger down for one
  // frame before it lifts.
  void tap(Vec2 p) {
    frame([p](Input& in) { in.touch_down(0, p); });
    frame([p](Input& in) { in.touch_up(0, p); });
  }
  // Sends the text as device input, so it reaches the field just when the field has the focus. The
  // table test below calls insert() instead and skips that path.
  void type(std::string s) {
    frame([s](Input& in) { in.type_text(s); });
  }
  // A press and, a frame later, the release.
  void key(Key k) {
    frame([k](Input& in) { in.press(k); });
    frame([k](Input& in) { in.release(k); });
  }

  InputField* field = nullptr;
  std::vector<std::string> ended;
};

TEST_F(UiInputField, TakesTypingOnlyWhileFocused) {
  // Text typed without focus is dropped, not saved up: none of it shows once the field is tapped.
  type("ignored");
  EXPECT_EQ(field->text(), "");
  tap({150, 120});
  EXPECT_TRUE(field->focused());
  type("Los ");
  type("Tigres");
  EXPECT_EQ(field->text(), "Los Tigres");
  EXPECT_EQ(field->text_component->text, "Los Tigres");
  EXPECT_FALSE(field->placeholder->enabled());
  frame([](Input& in) { in.press(Key::Backspace); });
  frame([](Input& in) { in.release(Key::Backspace); });
  EXPECT_EQ(field->text(), "Los Tigre");

  // Tapping elsewhere ends the edit; typing then goes nowhere.
  tap({900, 600});
  EXPECT_FALSE(field->focused());
  EXPECT_THAT(ended, ElementsAre("Los Tigre"));
  type("x");
  EXPECT_EQ(field->text(), "Los Tigre");
}

TEST_F(UiInputField, EnterSubmitsAndEndsTheEditAndAPressEditsAgain) {
  std::vector<std::string> submitted;
  field->on_submit.push_back([&](const std::string& t) { submitted.push_back(t); });
  tap({150, 120});
  type("  ");
  key(Key::Enter);
  EXPECT_FALSE(field->focused());
  EXPECT_THAT(submitted, ElementsAre("  "));  // spaces are kept as typed
  EXPECT_THAT(ended, ElementsAre("  "));
  // It stays selected, so keys can move on from it; a press on it edits again.
  EXPECT_EQ(events.selected_object(), &field->game_object());
  EXPECT_FALSE(engine.input().text_entry_active());
  // The second edit goes on from the text already there, with the caret behind it, so the x lands
  // after the two spaces.
  tap({150, 120});
  EXPECT_TRUE(field->focused());
  type("x");
  EXPECT_EQ(field->text(), "  x");
}

TEST_F(UiInputField, CharacterLimitCountsCharactersNotBytes) {
  field->character_limit = 5;
  tap({150, 120});
  // Five characters but six bytes, so a limit counted in bytes would cut the last letter. The
  // field is then full and "es" is dropped without an error.
  type("Señor");
  type("es");
  EXPECT_EQ(field->text(), "Señor");
  EXPECT_EQ(field->length(), 5);
  frame([](Input& in) { in.press(Key::Backspace); });
  frame([](Input& in) { in.release(Key::Backspace); });
  frame([](Input& in) { in.press(Key::Backspace); });
  frame([](Input& in) { in.release(Key::Backspace); });
  EXPECT_EQ(field->text(), "Señ");
  // The third press takes both bytes of the ñ. The key stays down, but no frame follows in this
  // test, so it cannot repeat.
  frame([](Input& in) { in.press(Key::Backspace); });
  EXPECT_EQ(field->text(), "Se");
  // The limit holds for text set by code as well: the first five characters stay, the space among
  // them.
  field->set_text("Über alles");
  EXPECT_EQ(field->text(), "Über ");
  EXPECT_TRUE(field->placeholder->enabled() == false);
  field->set_text("");
  EXPECT_TRUE(field->placeholder->enabled());
}

// Outside input is bounded in bytes too: a character may carry any number of marks.
TEST_F(UiInputField, TheByteLimitKeepsWholeCharacters) {
  field->character_limit = 24;
  field->byte_limit = 10;
  tap({150, 120});
  type("e\u0301\u0301\u0301\u0301\u0301\u0301");  // one character of 13 bytes
  EXPECT_EQ(field->text(), "e\u0301\u0301\u0301\u0301") << "marks beyond the bytes dropped";
  field->set_text("🇫🇷🇫🇷🇫🇷");
  EXPECT_EQ(field->text(), "🇫🇷") << "no flag cut in two";
  EXPECT_EQ(field->length(), 1);
}

TEST_F(UiInputField, ANonInteractableFieldTakesNoFocus) {
  field->interactable = false;
  tap({150, 120});
  type("x");
  EXPECT_FALSE(field->focused());
  EXPECT_EQ(field->text(), "");
}

// One editing step of the table below.
struct Step {
  // Type is the one kind that reads `text`; the others leave it empty.
  enum Kind { Type, Back, Delete, Left, Right, Home, End } kind;
  std::string text = {};
};

struct EditCase {
  const char* what;
  // In characters; 0 means no limit.
  int limit;
  std::vector<Step> steps;
  std::string text;  // afterwards
  // An offset into the UTF-8 text, so it can exceed the character count: after "Señor" it is 6.
  size_t caret;      // bytes
};

TEST_F(UiInputField, EditingRules) {
  using S = Step;
  const EditCase cases[] = {
      {"typing goes in at the end", 0, {{S::Type, "Los "}, {S::Type, "Tigres"}}, "Los Tigres", 10},
      {"backspace takes a two-byte letter whole", 0, {{S::Type, "Señ"}, {S::Back}}, "Se", 2},
      {"backspace takes a four-byte character whole",
       0,
       {{S::Type, "Gol🦁"}, {S::Back}},
       "Gol",
       3},
      {"backspace at the start does nothing", 0, {{S::Type, "ab"}, {S::Home}, {S::Back}}, "ab", 0},
      {"delete takes the character after the caret",
       0,
       {{S::Type, "ñu"}, {S::Home}, {S::Delete}},
       "u",
       0},
      {"delete at the end does nothing", 0, {{S::Type, "ab"}, {S::Delete}}, "ab", 2},
      {"the caret steps over a whole character",
       0,
       {{S::Type, "añ"}, {S::Left}, {S::Type, "X"}},
       "aXñ",
       2},
      {"typing goes in at the caret",
       0,
       {{S::Type, "abc"}, {S::Left}, {S::Left}, {S::Type, "éX"}},
       "aéXbc",
       4},
      {"home and end",
       0,
       {{S::Type, "mid"}, {S::Home}, {S::Type, "<"}, {S::End}, {S::Type, ">"}},
       "<mid>",
       5},
      {"the caret stops at both ends",
       0,
       {{S::Type, "ab"}, {S::Right}, {S::Home}, {S::Left}, {S::Type, "0"}},
       "0ab",
       1},
      {"the limit counts characters, not bytes", 5, {{S::Type, "Señores"}}, "Señor", 6},
      {"the limit never cuts a character", 3, {{S::Type, "ab"}, {S::Type, "ñx"}}, "abñ", 4},
      {"a full field takes nothing more", 2, {{S::Type, "ab"}, {S::Type, "c"}}, "ab", 2},
      {"a freed place takes one more", 2, {{S::Type, "ab"}, {S::Back}, {S::Type, "çd"}}, "aç", 3},
      {"malformed bytes never get in",
       0,
       {{S::Type, "A\xC3"},
        {S::Type, "B\xE2\x82"},
        {S::Type,
         "\xC0\xAF"
         "C\xED\xA0\x80"}},
       "ABC",
       3},
      {"control characters never get in",
       0,
       {{S::Type,
         "a\tb\nc\x7F\xC2\x85"
         "d"}},
       "abcd",
       4},
      {"only spaces are kept as typed", 0, {{S::Type, "   "}}, "   ", 3},
      // Whole characters as a reader counts them: a letter with a combining accent, a flag
      // (two code points), a family (five, joined) are one each.
      {"backspace takes a letter with its combining accent whole",
       0,
       {{S::Type, "Nu\u0303"}, {S::Back}},
       "N",
       1},
      {"backspace takes a family whole",
       0,
       {{S::Type, "a\U0001F468\u200D\U0001F469\u200D\U0001F467"}, {S::Back}},
       "a",
       1},
      {"the caret steps over a flag", 0, {{S::Type, "x🇫🇷"}, {S::Left}, {S::Type, "y"}}, "xy🇫🇷", 2},
      {"delete takes a flag whole", 0, {{S::Type, "🇫🇷🇧🇷"}, {S::Home}, {S::Delete}}, "🇧🇷", 0},
      {"the limit counts flags as one each", 2, {{S::Type, "🇦🇷🇧🇷🇨🇱"}}, "🇦🇷🇧🇷", 16},
      {"an accent typed on a full field joins its letter",
       2,
       {{S::Type, "ab"}, {S::Type, "\u0301"}},
       "ab\u0301",
       4},
  };
  tap({150, 120});
  ASSERT_TRUE(field->focused());
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    field->character_limit = 0;
    field->set_text("");
    field->character_limit = c.limit;
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case S::Type:
          field->insert(s.text);
          break;
        case S::Back:
          field->backspace();
          break;
        case S::Delete:
          field->delete_forward();
          break;
        case S::Left:
          field->move_caret(-1);
          break;
        case S::Right:
          field->move_caret(1);
          break;
        case S::Home:
          field->caret_home();
          break;
        case S::End:
          field->caret_end();
          break;
      }
    }
    EXPECT_EQ(field->text(), c.text);
    EXPECT_EQ(field->caret(), c.caret);
    EXPECT_EQ(field->text_component->text, c.text);
  }
}

TEST_F(UiInputField, TheEditingKeysWorkThroughTheEventSystemAndRepeatWhenHeld) {
  tap({150, 120});
  type("Ñandú FC");
  // Home and Delete take the Ñ. From the end, two steps left put the caret before the F, where
  // Backspace takes the space.
  key(Key::Home);
  key(Key::Delete);
  key(Key::End);
  key(Key::Left);
  key(Key::Left);
  key(Key::Backspace);
  EXPECT_EQ(field->text(), "andúFC");
  // Held: once at once, again after the repeat delay, then at the repeat rate.
  field->set_text("abcdefghijklmnop");
  frame([](Input& in) { in.press(Key::Backspace); });
  EXPECT_EQ(field->length(), 15);
  engine.run_seconds(EventSystem::kRepeatDelay - 0.05);
  EXPECT_EQ(field->length(), 15);
  // The press took one of the 16 letters. This run passes the end of the delay and three more
  // intervals, so four repeats bring 15 down to 11. The extra half interval keeps the check away
  // from the moment of a repeat.
  engine.run_seconds(0.05 + EventSystem::kRepeatInterval * 3.5);
  EXPECT_EQ(field->length(), 11);
  frame([](Input& in) { in.release(Key::Backspace); });
  engine.run_seconds(1);
  EXPECT_EQ(field->length(), 11);
}

// A phone's keyboard that corrects what it typed takes characters back and types again,
// often several times between two frames: the frame's edits come out in their order.
TEST_F(UiInputField, ErasingAndTypingWithinOneFrameComeOutInOrder) {
  struct Case {
    const char* before;
    std::vector<std::pair<int, std::string>> edits;  // characters taken back, then typed
    const char* after;
  };
  const std::vector<Case> cases = {
      {"Los ", {{0, "T"}, {0, "i"}}, "Los Ti"},
      {"Los", {{2, "ös"}}, "Lös"},                     // a word corrected
      {"", {{0, "L"}, {1, "Lo"}, {2, "Los"}}, "Los"},  // a composition typed over itself
      {"Ab", {{0, "c"}, {2, ""}}, "A"},                // past the frame's own text
      {"Ñandú", {{2, "u"}}, "Ñanu"},                   // whole characters, not bytes
      {"x", {{5, "y"}}, "y"},                          // more than there is
  };
  tap({150, 120});
  for (const Case& c : cases) {
    field->set_text(c.before);
    frame([&c](Input& in) {
      for (const auto& [erase, typed] : c.edits) {
        in.erase_text(erase);
        in.type_text(typed);
      }
    });
    EXPECT_EQ(field->text(), c.after) << "from \"" << c.before << "\"";
  }
}

TEST_F(UiInputField, TheCompositionShowsAtTheCaretUntilCommitted) {
  tap({150, 120});
  type("ab");
  key(Key::Left);
  // The 1 is the caret inside the composition, in characters, while the label's positions are
  // bytes. The composition starts at byte 1 and its two characters take three bytes each, so it
  // ends at 7 with the caret at 1 + 3 = 4.
  frame([](Input& in) { in.set_composition({"にほ", 1, 0}); });
  Text& label = *field->text_component;
  EXPECT_EQ(field->text(), "ab");
  EXPECT_EQ(label.text, "aにほb");
  // An ASSERT, because the lines after it read through `editing`, which is empty when no edit is
  // on.
  ASSERT_TRUE(label.editing);
  EXPECT_EQ(label.editing->composition_begin, 1u);
  EXPECT_EQ(label.editing->composition_end, 7u);
  EXPECT_EQ(label.editing->caret, 4u);  // one character into the composition
  // Its keys are the input method's own while it composes.
  key(Key::Backspace);
  key(Key::Enter);
  EXPECT_EQ(field->text(), "ab");
  EXPECT_TRUE(field->focused());

  // Committed text arrives as ordinary typing. It replaces the composition, whose range becomes
  // empty, and moves the caret behind the six new bytes: 1 + 6 = 7.
  frame([](Input& in) { in.type_text("日本"); });
  EXPECT_EQ(field->text(), "a日本b");
  EXPECT_EQ(label.text, "a日本b");
  EXPECT_EQ(label.editing->composition_begin, label.editing->composition_end);
  EXPECT_EQ(label.editing->caret, 7u);

  // With nothing typed, a composition still hides the placeholder.
  field->set_text("");
  frame([](Input& in) { in.set_composition({"x", 1, 0}); });
  EXPECT_FALSE(field->placeholder->enabled());
  // Ending the edit drops it and leaves the label as the text.
  tap({900, 600});
  EXPECT_TRUE(field->placeholder->enabled());
  EXPECT_EQ(label.text, "");
  EXPECT_FALSE(label.editing);
}

TEST_F(UiInputField, TheDevicesTextEntryIsOnExactlyWhileTheFieldEdits) {
  std::vector<std::pair<bool, Rect>> calls;
  engine.input().set_text_entry_hook([&](bool on, const Rect& r) { calls.emplace_back(on, r); });
  tap({150, 120});
  // The tap took two frames but gave one call: the hook hears of changes, not of each frame the
  // edit lasts.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].first);
  EXPECT_EQ(calls[0].second.x, 100);  // the field on screen, for the input method's window
  EXPECT_EQ(calls[0].second.width, 400);
  type("a");
  key(Key::Enter);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[1].first);
  // Hiding the field while it edits switches it off too.
  tap({150, 120});
  // No frame is stepped after this, so hiding the object must end the text entry at once. Calls 2
  // and 3 are the second tap's on and this off.
  field->game_object().set_active(false);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_FALSE(calls[3].first);
  EXPECT_FALSE(engine.input().text_entry_active());
}

TEST_F(UiInputField, TheCaretBlinksAndShowsAgainOnEveryEdit) {
  tap({150, 120});
  // Works during an edit only, as `editing` is empty otherwise.
  auto shown = [&] { return field->text_component->editing->caret_visible; };
  EXPECT_TRUE(shown());
  // The extra 0.05 puts the check clearly past the change instead of right on it.
  engine.run_seconds(InputField::kBlinkSeconds + 0.05);
  EXPECT_FALSE(shown());
  // Typing starts the blink anew with the caret shown. Two blink times later it has gone off and
  // come on again, which the next check relies on.
  type("a");
  EXPECT_TRUE(shown());
  engine.run_seconds(InputField::kBlinkSeconds * 2 + 0.05);
  EXPECT_TRUE(shown());
  // A paused game (time scale 0) still blinks.
  engine.time().set_time_scale(0);
  // The caret was shown just past two blink times, so one more hides it, provided that the blink
  // runs on unscaled time.
  engine.run_seconds(InputField::kBlinkSeconds);
  EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace kick::test
