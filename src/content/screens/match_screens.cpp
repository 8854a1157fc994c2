#include "content/screens/match_screens.h"

#include <array>
#include <functional>
#include <string>

#include "content/art/match_resources.h"
#include "content/screens/ui_kit.h"
#include "flow/goal_replay.h"
#include "flow/loading.h"
#include "flow/sub_menu_handler.h"
#include "flow/tutorial.h"
#include "platform/core/engine.h"
#include "platform/render/render_data.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/progression.h"

namespace game {

// Laid out on the 1280 × 720 reference canvas (see ui_kit.h).
namespace {

using namespace ui_kit;
using kick::Color;
using kick::GameObject;
using kick::Vec2;

// Screens over the match sit above the HUD; the loading screen above everything. The goal
// replay covers the HUD and the tutorial, and a pause opened during it comes up over it.
constexpr int kTutorialOrder = 20;
constexpr int kReplayOrder = 30;
constexpr int kMatchScreenOrder = 40;
constexpr int kRatingOrder = 45;
constexpr int kLoadingOrder = 80;

// A handler's button action that does nothing once the screen has gone.
std::function<void()> Bind(SubMenuHandler& handler, void (SubMenuHandler::*action)()) {
  kick::Ref<SubMenuHandler> h = &handler;
  return [h, action] {
    if (auto* live = h.get()) (live->*action)();
  };
}

// A team's name: one line, shrunk and then cut with an ellipsis to fit its box.
kick::Text& NameLabel(kick::Engine& e, GameObject& o, int size,
                      kick::TextAlignment alignment = kick::TextAlignment::MiddleCenter) {
  kick::Text& text = Label(e, o, "", size, kWhite);
  text.overflow = kick::TextOverflow::Ellipsis;
  text.alignment = alignment;
  return text;
}

// Both teams' flags and names across the panel, the score between them.
void TeamsRow(kick::Engine& e, GameObject& panel, SubMenuHandler& handler, float y) {
  auto& row = Child(e, "Teams", panel);
  Place(row, {0.5f, 1.0f}, {0, y}, {680, 110});

  auto& my_icon = Child(e, "MyTeamIcon", row);
  Place(my_icon, {0.0f, 0.5f}, {70, 12}, {96, 64});
  handler.MyTeamIcon = &Fill(my_icon, kWhite);
  auto& my_name = Child(e, "MyTeam", row);
  Place(my_name, {0.0f, 0.5f}, {140, -44}, {280, 40});
  handler.MyTeam = &NameLabel(e, my_name, 38);

  auto& score = Child(e, "Score", row);
  Place(score, kCentre, {0, 8}, {220, 80});
  handler.Score = &Label(e, score, "0 - 0", 72, kGold);

  auto& op_icon = Child(e, "OpponentTeamIcon", row);
  Place(op_icon, {1.0f, 0.5f}, {-70, 12}, {96, 64});
  handler.OpponentTeamIcon = &Fill(op_icon, kWhite);
  auto& op_name = Child(e, "OpponentTeam", row);
  Place(op_name, {1.0f, 0.5f}, {-140, -44}, {280, 40});
  handler.OpponentTeam = &NameLabel(e, op_name, 38);
}

// The promoted-game button: an icon in the panel's corner, hidden until there is a game.
void PromotedGameButton(kick::Engine& e, GameObject& panel, SubMenuHandler& handler) {
  auto& o = Child(e, "IconAdsButton", panel);
  Place(o, {1.0f, 1.0f}, {-64, -64}, {96, 96});  // the corner clear of the buttons
  Fill(o, {1, 1, 1, 0}, true);
  o.add_component<kick::Button>().on_click.push_back(Bind(handler, &SubMenuHandler::OnIconClick));
  auto& icon = Child(e, "Icon", o);
  Stretch(icon);
  icon.add_component<kick::RawImage>().raycast_target = false;
  handler.iconAdsButton = &o;
}

// Each side's scorers under its name, in the order the goals came.
void GoalsColumns(kick::Engine& e, GameObject& panel, SubMenuHandler& handler, float y) {
  auto& goals = Child(e, "Goals", panel);
  Place(goals, {0.5f, 1.0f}, {0, y}, {760, 130});
  auto& mine = Child(e, "MyGoals", goals);
  Place(mine, {0.0f, 0.5f}, {180, 0}, {340, 130});
  handler.MyGoals = &Label(e, mine, "", 30, kWhite);
  handler.MyGoals->alignment = kick::TextAlignment::UpperCenter;
  auto& theirs = Child(e, "OpponentGoals", goals);
  Place(theirs, {1.0f, 0.5f}, {-180, 0}, {340, 130});
  handler.OpponentGoals = &Label(e, theirs, "", 30, kWhite);
  handler.OpponentGoals->alignment = kick::TextAlignment::UpperCenter;
}

GameObject& BuildLevelClear(kick::Engine& e) {
  auto& root = MakeCanvas(e, "LevelClearMenu", kMatchScreenOrder);
  root.set_tag("LevelClearMenu");
  auto& handler = root.add_component<SubMenuHandler>();
  for (const progression::NationalTeam& team : progression::kNationalTeams)
    handler.CountryList.push_back(
        e.resources().load<kick::Sprite>(match_resources::FlagPath(team.upper)));
  Backdrop(e, root);
  // No taller than a phone's canvas (640 units at 915 × 412).
  auto& panel = Panel(e, root, {900, 636});
  Title(e, panel, "FULL TIME", -56);
  TeamsRow(e, panel, handler, -158);
  GoalsColumns(e, panel, handler, -290);

  auto& winner = Child(e, "Winner", panel);
  Place(winner, {0.5f, 0.0f}, {-70, 186}, {96, 64});
  handler.Winner = &Fill(winner, kWhite);
  auto& winner_label = Child(e, "Label", winner);
  Place(winner_label, {1.0f, 0.5f}, {100, 0}, {180, 60});
  Label(e, winner_label, "WINNER", 52, kGold);
  winner.set_active(false);

  auto& draw = Child(e, "Draw", panel);
  Place(draw, {0.5f, 0.0f}, {0, 186}, {360, 80});
  Label(e, draw, "DRAW", 72, kGold);
  draw.set_active(false);
  handler.Draw = &draw;

  constexpr Vec2 kThird{250, 76};
  MakeButton(e, panel, "MainMenuButton", "MAIN MENU", {0.5f, 0.0f}, {-280, 74},
             Bind(handler, &SubMenuHandler::MainMenuButton), kThird);
  MakeButton(e, panel, "RestartButton", "REPLAY", {0.5f, 0.0f}, {0, 74},
             Bind(handler, &SubMenuHandler::RestartButton), kThird);
  auto& next = MakeButton(e, panel, "NextButton", "NEXT", {0.5f, 0.0f}, {280, 74},
                          Bind(handler, &SubMenuHandler::NextButton), kThird);
  next.default_focus = true;
  handler.nextButton = &next.game_object();
  PromotedGameButton(e, panel, handler);
  return root;
}

GameObject& BuildLevelFailed(kick::Engine& e) {
  auto& root = MakeCanvas(e, "LevelFailedMenu", kMatchScreenOrder);
  root.set_tag("GameOverMenu");
  auto& handler = root.add_component<SubMenuHandler>();
  Backdrop(e, root);
  auto& panel = Panel(e, root, {780, 520});
  Title(e, panel, "GAME OVER", -60);
  TeamsRow(e, panel, handler, -180);
  MakeButton(e, panel, "MainMenuButton", "MAIN MENU", {0.5f, 0.0f}, {-170, 80},
             Bind(handler, &SubMenuHandler::MainMenuButton));
  MakeButton(e, panel, "RestartButton", "RETRY", {0.5f, 0.0f}, {170, 80},
             Bind(handler, &SubMenuHandler::RestartButton));
  PromotedGameButton(e, panel, handler);
  return root;
}

GameObject& BuildPause(kick::Engine& e) {
  auto& root = MakeCanvas(e, "PauseMenu", kMatchScreenOrder);
  auto& handler = root.add_component<SubMenuHandler>();
  Backdrop(e, root);
  auto& panel = Panel(e, root, {700, 620});
  Title(e, panel, "PAUSED", -60);
  TeamsRow(e, panel, handler, -170);
  auto& clock = Child(e, "Clock", panel);
  Place(clock, {0.5f, 1.0f}, {0, -246}, {160, 44});
  Fill(clock, {0, 0, 0, 0.35f});
  auto& clock_text = Child(e, "Text", clock);
  Stretch(clock_text);
  handler.Clock = &Label(e, clock_text, "", 36, kWhite);
  MakeButton(e, panel, "ResumeButton", "RESUME", kCentre, {0, -60},
             Bind(handler, &SubMenuHandler::ResumeButton));
  MakeButton(e, panel, "RestartButton", "RESTART", kCentre, {0, -150},
             Bind(handler, &SubMenuHandler::RestartButton));
  MakeButton(e, panel, "MainMenuButton", "MAIN MENU", kCentre, {0, -240},
             Bind(handler, &SubMenuHandler::MainMenuButton));
  return root;
}

GameObject& BuildRateUs(kick::Engine& e) {
  auto& root = MakeCanvas(e, "RateUs", kRatingOrder);
  auto& handler = root.add_component<SubMenuHandler>();
  Backdrop(e, root);
  auto& panel = Panel(e, root, {700, 440});
  Title(e, panel, "ENJOYING THE GAME?", -60);
  auto& ask = Child(e, "Question", panel);
  Place(ask, {0.5f, 1.0f}, {0, -140}, {620, 50});
  Label(e, ask, "TELL US WITH A RATING IN THE STORE", 34, kWhite);

  auto& stars = Child(e, "Stars", panel);
  Place(stars, kCentre, {0, 10}, {440, 80});
  for (int i = 0; i < 5; ++i) {
    auto& star = Child(e, "Star", stars);
    Place(star, {0.5f, 0.5f}, {(i - 2) * 88.0f, 0}, {72, 72});
    Fill(star, kGold);
  }
  stars.set_active(false);
  handler.rateUSStarParent = &stars;

  MakeButton(e, panel, "DisLikeButton", "NOT REALLY", {0.5f, 0.0f}, {-170, 80},
             Bind(handler, &SubMenuHandler::DisLike));
  MakeButton(e, panel, "LikeButton", "LOVE IT", {0.5f, 0.0f}, {170, 80},
             Bind(handler, &SubMenuHandler::Like));
  return root;
}

GameObject& BuildLoading(kick::Engine& e) {
  auto& root = MakeCanvas(e, "Loading", kLoadingOrder);
  auto& loading = root.add_component<Loading>();
  loading.loadingTime = 3.0f;
  Backdrop(e, root, {0.04f, 0.1f, 0.2f, 1});

  auto& title = Child(e, "Title", root);
  Place(title, kCentre, {0, 90}, {640, 90});
  Label(e, title, "LOADING", 72, kGold);

  auto& frame = Child(e, "BarFrame", root);
  Place(frame, kCentre, {0, -10}, {660, 40});
  Fill(frame, {1, 1, 1, 0.2f});
  auto& bar = Child(e, "Bar", frame);
  Place(bar, kCentre, {0, 0}, {648, 28});
  auto& fill = Fill(bar, kButton);
  fill.type = kick::Image::Type::Filled;
  fill.fill_method = kick::Image::FillMethod::Horizontal;
  fill.fill_amount = 0;
  loading.loadingBar = &fill;

  auto& percent = Child(e, "Percent", root);
  Place(percent, kCentre, {0, -80}, {240, 60});
  loading.loadingText = &Label(e, percent, "0%", 44);
  return root;
}

struct Instruction {
  const char* name;
  std::array<const char*, 3> text;  // for a finger, the keys, a gamepad
  Vec2 finger_anchor;               // corner of the HUD control it points at
  Vec2 finger_position;
};

// Pass and shoot sit bottom right on the HUD, the stick bottom left.
constexpr Instruction kInstructions[] = {
    {"Pass",
     {"TAP PASS TO PLAY THE BALL", "PRESS SPACE TO PLAY THE BALL", "PRESS A TO PLAY THE BALL"},
     {1.0f, 0.0f},
     {-310, 190}},
    {"Steer",
     {"DRAG THE STICK TO RUN", "ARROWS OR WASD TO RUN", "LEFT STICK TO RUN"},
     {0.0f, 0.0f},
     {190, 230}},
    {"Shoot",
     {"TAP SHOOT TO HIT THE GOAL", "CTRL TO HIT THE GOAL", "X OR RIGHT TRIGGER TO SHOOT"},
     {1.0f, 0.0f},
     {-130, 250}},
};

GameObject& BuildTutorial(kick::Engine& e) {
  auto& root = MakeCanvas(e, "Tutorial", kTutorialOrder);
  // The match goes on under the overlay, so it must never take a tap from the HUD.
  root.add_component<kick::CanvasGroup>().blocks_raycasts = false;
  auto& manager = root.add_component<TutorialManager>();

  bool first = true;
  for (const Instruction& step : kInstructions) {
    auto& panel = Child(e, step.name, root);
    Stretch(panel);

    auto& banner = Child(e, "Banner", panel);
    Place(banner, {0.5f, 1.0f}, {0, -200}, {720, 84});  // clear of the clock
    Fill(banner, {0, 0, 0, 0.6f});
    auto& text = Child(e, "Text", banner);
    Stretch(text);
    manager.Labels.push_back(&Label(e, text, step.text[0], 44, kWhite));
    manager.Texts.push_back({step.text[0], step.text[1], step.text[2]});

    // The holder pins the corner; the finger bobs inside it, so the stroke is the same
    // length whatever the window's shape.
    auto& holder = Child(e, "FingerHolder", panel);
    Place(holder, step.finger_anchor, step.finger_position, {90, 90});
    manager.Pointers.push_back(&holder);
    auto& finger = Child(e, "Finger", holder);
    Place(finger, kCentre, {0, 0}, {80, 80});
    // A ring that bobs over the control it points at.
    Fill(finger, {1, 1, 1, 1}).sprite =
        e.resources().load<kick::Sprite>(match_resources::kPointerSprite);
    auto& move = finger.add_component<TutorialFingerMove>();
    move.position = {0, 40, 0};
    move.Time = 0.6f;

    // Only the first instruction shows until the tutorial's own start step runs.
    panel.set_active(first);
    first = false;
    manager.Instructions.push_back(&panel);
  }
  return root;
}

}  // namespace

kick::GameObject& BuildGoalReplayScreen(kick::Engine& e, GoalReplay& replay) {
  auto& root = MakeCanvas(e, "GoalReplayScreen", kReplayOrder);
  // Taps land here, never on the hidden HUD below; the replay reads them as a skip.
  auto& catcher = Child(e, "Catcher", root);
  Stretch(catcher);
  Fill(catcher, {0, 0, 0, 0}, true);

  // Bands top and bottom frame the replay apart from live play.
  for (float edge : {0.0f, 1.0f}) {
    auto& band = Child(e, edge == 0 ? "BandBottom" : "BandTop", root);
    auto& rect = Stretch(band);
    rect.anchor_min = {0, edge};
    rect.anchor_max = {1, edge};
    rect.pivot = {0.5f, edge};
    rect.size_delta = {0, 44};
    Fill(band, {0, 0, 0, 0.85f});
  }

  auto& mark = Child(e, "Mark", root);
  Place(mark, {0.0f, 1.0f}, {130, -90}, {200, 60});
  Fill(mark, {0.8f, 0.08f, 0.08f, 0.9f});
  auto& mark_text = Child(e, "Text", mark);
  Stretch(mark_text);
  Label(e, mark_text, "REPLAY", 44, kWhite);

  // At the top: the camera behind the goal has the goal mouth low in the picture.
  auto& banner = Child(e, "Banner", root);
  Place(banner, {0.5f, 1.0f}, {0, -118}, {760, 124});
  Fill(banner, {kPanel.r, kPanel.g, kPanel.b, 0.9f});
  auto& scorer = Child(e, "Scorer", banner);
  Place(scorer, {0.5f, 1.0f}, {0, -38}, {720, 64});
  replay.scorerText = &Label(e, scorer, "", 60, kGold);
  replay.scorerText->overflow = kick::TextOverflow::Ellipsis;  // a keeper's goal names the team
  auto& score = Child(e, "Score", banner);
  Place(score, {0.5f, 0.0f}, {0, 30}, {120, 44});
  replay.scoreText = &Label(e, score, "", 36, kWhite);
  auto& mine = Child(e, "MyTeam", banner);
  Place(mine, {0.5f, 0.0f}, {-205, 30}, {290, 44});
  replay.myTeamText = &NameLabel(e, mine, 36, kick::TextAlignment::MiddleRight);
  auto& theirs = Child(e, "OpponentTeam", banner);
  Place(theirs, {0.5f, 0.0f}, {205, 30}, {290, 44});
  replay.opponentText = &NameLabel(e, theirs, 36, kick::TextAlignment::MiddleLeft);

  auto& skip = Child(e, "Skip", root);
  Place(skip, {1.0f, 0.0f}, {-170, 22}, {320, 40});
  replay.skipText = &Label(e, skip, "", 28, {1, 1, 1, 0.8f}, false);

  root.set_active(false);
  replay.screen = &root;
  return root;
}

void register_match_screens(kick::Engine& engine) {
  auto& t = engine.templates();
  t.add("Menu/LevelClearMenu", BuildLevelClear);
  t.add("Menu/LevelFailedMenu", BuildLevelFailed);
  t.add("Menu/PauseMenu", BuildPause);
  t.add("Menu/RateUs", BuildRateUs);
  t.add("Menu/Loading", BuildLoading);
  t.add("Menu/Tutorial", BuildTutorial);
}

}  // namespace game
