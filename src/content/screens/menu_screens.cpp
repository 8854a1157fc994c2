/*
 * Builds the menu-side screens in code: main menu, quit prompt, team naming, country choice,
 * friendly match, kit choice and the two cups, plus the ads manager. Each builder makes a tree of
 * objects, adds the component that runs the screen, then fills that component's fields with the
 * widgets it has to read or change. Taps travel from a button's on_click through weak references
 * to that component. register_menu_screens hands the builders to the engine's templates, so a
 * screen is made when its template is instantiated; the quit prompt goes to the main menu as a
 * function instead.
 */
#include "content/screens/menu_screens.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "ads/ads_manager.h"
#include "content/art/match_resources.h"
#include "content/art/menu_resources.h"
#include "content/art/meshes.h"
#include "content/screens/ui_kit.h"
#include "menus/cards_in_view.h"
#include "menus/kit_choice_screen.h"
#include "menus/level_selection.h"
#include "menus/main_menu_handler.h"
#include "menus/mode_selection.h"
#include "menus/screens.h"
#include "menus/startup_choose_team.h"
#include "menus/startup_team_name.h"
#include "menus/team_choice.h"
#include "menus/toast.h"
#include "menus/vs_mode.h"
#include "motion/button_animation.h"
#include "motion/rotate.h"
#include "motion/tween_move_to.h"
#include "motion/tween_scale.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/render/render_data.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_animator.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scroll_snap.h"
#include "platform/ui/text.h"
#include "progress/game_settings.h"
#include "progress/player_prefs_manager.h"
#include "progress/progression.h"

namespace game {

// Laid out on the 1280 × 720 reference canvas (see ui_kit.h), in the colours of the match's
// own screens: deep-blue panels, gold titles, yellow buttons.
namespace {

using namespace ui_kit;
using kick::Color;
using kick::GameObject;
using kick::Vec2;
using kick::Vec3;

// Canvas orders, a higher one lying over a lower: the start-up prompts at 30 cover a menu at 10,
// and the quit prompt at 50 covers both. A new screen's order has to fit this ladder.
constexpr int kMenuOrder = 10;
constexpr int kPromptOrder = 30;
constexpr int kQuitOrder = 50;

constexpr Color kCard{0.09f, 0.2f, 0.42f, 0.96f};
// The mode cards' face is a picture in the card's colours; locked, it is drawn darker.
constexpr Color kModeCardOpen{1, 1, 1, 1};
constexpr Color kModeCardLocked{0.5f, 0.5f, 0.55f, 1};
constexpr Color kBarBack{0, 0, 0, 0.45f};
constexpr Color kSoft{0.75f, 0.82f, 0.95f, 1};

// A component's action for a button, doing nothing once the component has gone.
template <class C, class... A>
std::function<void()> Bind(C& component, void (C::*action)(A...), A... args) {
  // The lambda holds a weak reference and looks it up at each call, so a button may outlive its
  // component. The arguments are copied when the button is built. Their types are deduced from
  // both the method and the values, so the two must agree exactly or the call does not compile.
  kick::Ref<C> c = &component;
  return [c, action, args...] {
    if (C* live = c.get()) (live->*action)(args...);
  };
}

// The button that leads on breathes: a little larger, back to its size, and again.
void Breathe(kick::Button& button) {
  // The target is a scale factor for both axes: a button 380 wide swells to about 403 at 1.06, so
  // neighbours need to leave it that room.
  auto& breath = button.game_object().add_component<ButtonAnimation>();
  breath.x = breath.y = 1.06f;
  breath.time = 0.8f;
}

// The result may be null, so code that looks inside the sprite, as ShieldRow does for its texture,
// checks it first.
std::shared_ptr<kick::Sprite> SpriteAt(kick::Engine& e, std::string_view path) {
  return e.resources().load<kick::Sprite>(path);
}

// Takes the upper-case team name, as kNationalTeams holds it in `upper`. The levels, the team
// cards and CountryList all come through here, so one team has one flag path throughout.
std::shared_ptr<kick::Sprite> FlagOf(kick::Engine& e, std::string_view upper) {
  return SpriteAt(e, match_resources::FlagPath(upper));
}

// A square icon button: a dark disc with the picture over it.
kick::Button& IconButton(kick::Engine& e, GameObject& parent, const char* name, const char* sprite,
                         Vec2 anchor, Vec2 position, float size, std::function<void()> action) {
  // The fill is plain white so that the picture keeps its own colours, and it takes the pointer,
  // which makes the whole square the tap target and not just the drawn part.
  auto& o = Child(e, name, parent);
  Place(o, anchor, position, {size, size});
  auto& image = Fill(o, {1, 1, 1, 1}, true);
  image.sprite = SpriteAt(e, sprite);
  auto& button = o.add_component<kick::Button>();
  button.on_click.push_back(std::move(action));
  return button;
}

// The promoted-game button: hidden until there is a game, then its icon on a raw image.
GameObject& PromotedSlot(kick::Engine& e, GameObject& parent, const char* name, Vec2 anchor,
                         Vec2 position, float size, std::function<void()> action) {
  // The slot's own image is fully transparent but still takes the pointer, so it is what receives
  // the tap; the icon above it ignores the pointer to let the tap through. The slot is returned
  // switched off, and the component given the pointer is the one to switch it on.
  auto& o = Child(e, name, parent);
  Place(o, anchor, position, {size, size});
  Fill(o, {1, 1, 1, 0}, true);
  o.add_component<kick::Button>().on_click.push_back(std::move(action));
  auto& icon = Child(e, "Icon", o);
  Stretch(icon);
  icon.add_component<kick::RawImage>().raycast_target = false;
  o.set_active(false);
  return o;
}

// A screen's open and close motion and its named animations, on its panel and its fade.
kick::ScreenAnimator& Animate(GameObject& root, GameObject& panel) {
  // The group sits on the root, so a fade takes in the backdrop as well, while the movement
  // applies to the panel alone. The panel needs its RectTransform by now, which is why callers
  // build it with Panel or Stretch it before calling this.
  auto& group = root.add_component<kick::CanvasGroup>();
  auto& animator = root.add_component<kick::ScreenAnimator>();
  animator.panel = panel.get_component<kick::RectTransform>();
  animator.group = &group;
  return animator;
}

// ---------------------------------------------------------------- quit prompt

GameObject& BuildQuitMenu(kick::Engine& e) {
  // The handler is added before any button because Bind needs a live component to refer to; the
  // other builders keep the same order.
  auto& root = MakeCanvas(e, "QuitMenu", kQuitOrder);
  auto& handler = root.add_component<QuitMenuHandler>();
  Backdrop(e, root);
  auto& panel = Panel(e, root, {700, 440});
  Title(e, panel, "QUIT THE GAME?", -60);
  MessagePlace(e, panel, {0.5f, 1.0f}, {0, -122});  // what the menu said gives way

  auto& icons = Child(e, "Icons", panel);
  Place(icons, kCentre, {0, 10}, {420, 120});
  std::array<GameObject*, 3> slots{};
  // Slots are counted from 0 for the position and from 1 for the name and the handler: i = 0 gives
  // x = -140, IconAdsButton1 and OnIconClick(1), while i = 2 gives x = 140 and OnIconClick(3). At
  // 110 wide and 140 apart they leave gaps of 30.
  for (int i = 0; i < 3; ++i) {
    const std::string name = "IconAdsButton" + std::to_string(i + 1);
    slots[i] = &PromotedSlot(e, icons, name.c_str(), kCentre, {(i - 1) * 140.0f, 0}, 110,
                             Bind(handler, &QuitMenuHandler::OnIconClick, i + 1));
  }
  handler.iconAdsButton1 = slots[0];
  handler.iconAdsButton2 = slots[1];
  handler.iconAdsButton3 = slots[2];

  MakeButton(e, panel, "QuitButton", "QUIT", {0.5f, 0.0f}, {-170, 80},
             Bind(handler, &QuitMenuHandler::QuitButton));
  auto& cancel = MakeButton(e, panel, "CancelButton", "CANCEL", {0.5f, 0.0f}, {170, 80},
                            Bind(handler, &QuitMenuHandler::CancelButton));
  // The focus starts on CANCEL, so a confirm pressed straight away on keys or a pad does not quit
  // the game.
  cancel.default_focus = true;
  return root;
}

// ---------------------------------------------------------------- main menu

constexpr float kCardSlide = 900;  // how far right of its place a mode card starts

// Plain pointers into the tree just built; the scene's objects own what they point to, so they are
// for use while building, not for keeping.
struct ModeCard {
  kick::Button* button;
  GameObject* card;
};

// x is where the card comes to rest, in canvas units from the centre. The friendly card, with x =
// -390, starts at 510 and slides left by kCardSlide. The three cards get 0.5, 0.6 and 0.7 as slide
// times, so they settle one after another from left to right.
ModeCard MakeModeCard(kick::Engine& e, GameObject& parent, const char* name, const char* caption,
                      float x, Color colour, std::function<void()> action, float slide_time) {
  auto& card = Child(e, name, parent);
  // It slides in from the right as the menu opens and settles on its place.
  Place(card, kCentre, {x + kCardSlide, 10}, {350, 260});
  auto& slide = card.add_component<TweenMoveTo>();
  slide.xPostionToMove = x;
  slide.time = slide_time;
  Fill(card, colour, true).sprite = SpriteAt(e, menu_resources::kCard);
  auto& button = card.add_component<kick::Button>();
  button.on_click.push_back(std::move(action));
  auto& title = Child(e, "Caption", card);
  Place(title, {0.5f, 1.0f}, {0, -46}, {330, 70});
  Label(e, title, caption, 52, kWhite);
  return {&button, &card};
}

// A cup's progress on its card: the bar (a direct child of the card) and its percentage.
void CupProgress(kick::Engine& e, GameObject& card, kick::Image*& bar, kick::Text*& percent) {
  // bar and percent are references to the caller's pointers and are overwritten by each call, so
  // the caller must store them away before making the next card.
  auto& trophy = Child(e, "Trophy", card);
  Place(trophy, kCentre, {0, 20}, {84, 84});
  Fill(trophy, kGold).sprite = SpriteAt(e, menu_resources::kTrophy);
  // Rocks gently from one side to the other.
  trophy.transform().set_local_rotation(kick::from_euler({0, 0, -6}));
  // The trophy starts tilted at -6 and the swing is 12, which carries it to +6, so the rocking is
  // even about the upright. Change the start and the swing together.
  auto& rock = trophy.add_component<Rotate>();
  rock.rotateDirection = {0, 0, 12};
  rock.rotationSpeed = 1.6f;
  auto& back = Child(e, "BarBack", card);
  Place(back, {0.5f, 0.0f}, {0, 62}, {280, 22});
  Fill(back, kBarBack);
  // Made after BarBack so that it is drawn over it, and 4 units smaller each way, which leaves a
  // dark edge of 2 units round the bar.
  auto& fill = Child(e, "Bar", card);
  Place(fill, {0.5f, 0.0f}, {0, 62}, {276, 18});
  bar = &Fill(fill, kButton);
  // A filled image shows only the share given by fill_amount, so progress moves by changing that
  // number and not the bar's size. It stays empty until the menu sets it.
  bar->type = kick::Image::Type::Filled;
  bar->fill_method = kick::Image::FillMethod::Horizontal;
  bar->fill_amount = 0;
  auto& label = Child(e, "Percent", card);
  Place(label, {0.5f, 0.0f}, {0, 26}, {200, 40});
  percent = &Label(e, label, "0%", 34, kWhite);
}

// Most widgets hang directly from the root, and the handler reaches them through the pointers
// stored here. A widget that the menu has to show, hide or redraw therefore needs its field set as
// well as its object made.
GameObject& BuildMainMenu(kick::Engine& e) {
  auto& root = MakeCanvas(e, "MainMenu", kMenuOrder);
  root.set_tag(screens::kMainMenuTag);
  auto& menu = root.add_component<MainMenuHandler>();
  menu.NextMenu = "VsMode";
  // The builder itself is handed over, not a template name, so the menu can make the prompt when
  // it wants one and nothing is built for it here.
  menu.QuitMenu = BuildQuitMenu;
  menu.musicOnSprite = SpriteAt(e, menu_resources::kMusicOn);
  menu.musicOffSprite = SpriteAt(e, menu_resources::kMusicOff);
  menu.sfxOnSprite = SpriteAt(e, menu_resources::kSfxOn);
  menu.sfxOffSprite = SpriteAt(e, menu_resources::kSfxOff);

  auto& title = Child(e, "Title", root);
  Place(title, {0.5f, 1.0f}, {0, -86}, {900, 130});
  Label(e, title, "KICKABOUT", 120, kGold);
  // Between the cards and PLAY, whatever the window's shape.
  MessagePlaceBetween(e, root, {0, 96 + 48}, {0.5f, 10 - 130});

  GameObject* friendly = MakeModeCard(e, root, "VsMode", "FRIENDLY", -390, kModeCardOpen,
                                      Bind(menu, &MainMenuHandler::VsMode), 0.5f)
                             .card;
  auto& about = Child(e, "About", *friendly);
  Place(about, kCentre, {0, -10}, {300, 110});
  Label(e, about, "ANY TWO TEAMS\nONE MATCH", 34, kSoft);

  GameObject* cup = MakeModeCard(e, root, "ChampionShip", "CHAMPIONSHIP", 0, kModeCardOpen,
                                 Bind(menu, &MainMenuHandler::ChampionShip), 0.6f)
                        .card;
  // One pair of pointers serves both cup cards: CupProgress fills them for the championship, they
  // are copied into the menu's fields, and the second call then fills them again for the world
  // cup. Moving the copies below the second call would tie both cups to one bar.
  kick::Image* bar = nullptr;
  kick::Text* percent = nullptr;
  CupProgress(e, *cup, bar, percent);
  menu.ChampionSlider = bar;
  menu.championPercent = percent;

  // Greyed until the championship is won; the menu tints it white when it opens, which
  // shows the card in its own colours, as the others.
  GameObject* world = MakeModeCard(e, root, "WorldCup", "WORLD CUP", 390, kModeCardLocked,
                                   Bind(menu, &MainMenuHandler::WorldCup), 0.7f)
                          .card;
  CupProgress(e, *world, bar, percent);
  menu.WorldCupSlider = bar;
  menu.WorldCupPercent = percent;

  // The message area set up above depends on this button and the cards. PLAY's top edge is 96 + 48
  // = 144 from the bottom, and the cards' lower edge is 10 - 130 = -120 from the middle. Moving or
  // resizing either means changing those numbers too.
  auto& play = MakeButton(e, root, "PlayButton", "PLAY", {0.5f, 0.0f}, {0, 96},
                          Bind(menu, &MainMenuHandler::PlayButton), {380, 96});
  Breathe(play);
  play.default_focus = true;

  // The settings drop-down, top right: the gear and, below it when open, the music and
  // effects switches and the difficulty.
  // An opaque panel under the open drop-down keeps the card below from showing through
  // its items and from taking their near misses.
  auto& drop_down = Child(e, "DropDownPanel", root);
  Place(drop_down, {1, 1}, {-128, -282}, {240, 340});
  Fill(drop_down, kPanel, true);
  // The switches and the difficulty button are children of the root, not of this panel, so hiding
  // the panel does not hide them. That is why the menu is given a pointer to each. The panel is
  // made before them so that they lie on top of it.
  menu.dropDownPanel = &drop_down;
  menu.settingsButton =
      &IconButton(e, root, "SettingDropDownButton", menu_resources::kSettings, {1, 1}, {-64, -64},
                  88, Bind(menu, &MainMenuHandler::SettingDropDownButton))
           .game_object();
  // Each switch's name beside it, on the panel (which opens and closes with them).
  for (auto [caption, y] : {std::pair{"MUSIC", 114.0f}, std::pair{"EFFECTS", 22.0f}}) {
    // These heights count from the panel's centre while the switches count from the screen's top:
    // the panel is at -282, so 114 comes to -168, beside the music switch at -164, and 22 comes to
    // -260, beside the effects switch at -264.
    auto& label = Child(e, caption, drop_down);
    Place(label, kCentre, {-44, y}, {130, 40});
    Label(e, label, caption, 28, kSoft);
  }
  menu.musicButton = &IconButton(e, root, "MusicButton", menu_resources::kMusicOn, {1, 1},
                                 {-64, -164}, kMinTap, Bind(menu, &MainMenuHandler::MusicButton))
                          .game_object();
  menu.sfxButton = &IconButton(e, root, "SfxButton", menu_resources::kSfxOn, {1, 1}, {-64, -264},
                               kMinTap, Bind(menu, &MainMenuHandler::SfxButton))
                        .game_object();
  auto& heading = Child(e, "DifficultyHeading", drop_down);
  Place(heading, {0.5f, 0.0f}, {0, 112}, {220, 32});
  Label(e, heading, "DIFFICULTY", 26, kSoft);
  auto& difficulty = MakeButton(e, root, "DifficultyButton", "NORMAL", {1, 1}, {-128, -400},
                                Bind(menu, &MainMenuHandler::DifficultyButton), {216, kMinTap});
  menu.difficultyButton = &difficulty.game_object();
  // MakeButton returns the button alone, so its text is found through the child named "Caption".
  // If there is no such child, the menu's difficultyLabel is left as it was.
  if (GameObject* caption = difficulty.game_object().find_child("Caption"))
    menu.difficultyLabel = caption->get_component<kick::Text>();

  // The outward links are there only when the deployment gives their addresses.
  const GameSettings& settings = GameSettings::current();
  // The x for the next link, so that a missing one leaves no hole. With both addresses set,
  // PRIVACY is at 170 and FOLLOW US at 430; with only the second, FOLLOW US takes 170. The step of
  // 260 is the button's 240 and a gap of 20.
  float link_x = 170;
  if (!settings.privacy_policy_url.empty()) {
    MakeButton(e, root, "PrivacyPolicy", "PRIVACY", {0, 0}, {link_x, 56},
               Bind(menu, &MainMenuHandler::PrivacyPolicy), {240, kMinTap});
    link_x += 260;
  }
  if (!settings.social_page_url.empty())
    MakeButton(e, root, "FacebookButton", "FOLLOW US", {0, 0}, {link_x, 56},
               Bind(menu, &MainMenuHandler::FacebookButton), {240, kMinTap});

  menu.iconAdsButton = &PromotedSlot(e, root, "IconAdsButton", {1, 0}, {-90, 90}, 120,
                                     Bind(menu, &MainMenuHandler::OnIconClick));
  return root;
}

// ---------------------------------------------------------------- team naming

GameObject& BuildStartupTeamName(kick::Engine& e) {
  // Finishing works in two ways, submitting the field or pressing OK, and both run the same
  // OkButton.
  auto& root = MakeCanvas(e, "StartupTeamName", kPromptOrder);
  auto& naming = root.add_component<StartupTeamName>();
  Backdrop(e, root);
  auto& panel = Panel(e, root, {760, 420});
  auto& animator = Animate(root, panel);
  // Both fields get the same animator, so whichever one the component uses, it drives the same
  // panel and fade.
  naming.MenuAnimator = &animator;
  naming.MenuEm = &animator;
  Title(e, panel, "NAME YOUR TEAM", -60);

  auto& field_object = Child(e, "TeamNameField", panel);
  Place(field_object, kCentre, {0, 10}, {600, 90});
  Fill(field_object, {1, 1, 1, 0.95f}, true);
  auto& field = field_object.add_component<kick::InputField>();
  // Two limits apply because a letter can take more than one byte: a name in plain Latin letters
  // and one in accented or non-Latin letters may reach different limits first. Both come from
  // PlayerPrefsManager, so the field and the stored name keep to the same sizes.
  field.character_limit = PlayerPrefsManager::kTeamNameLimit;
  field.byte_limit = PlayerPrefsManager::kTeamNameBytes;
  field.default_focus = true;
  auto& text = Child(e, "Text", field_object);
  Place(text, kCentre, {0, 0}, {560, 70});
  field.text_component = &Label(e, text, "", 48, kButtonCaption, false);
  auto& hint = Child(e, "Placeholder", field_object);
  Place(hint, kCentre, {0, 0}, {560, 70});
  field.placeholder = &Label(e, hint, "TYPE A NAME", 40, {0.45f, 0.48f, 0.55f, 1}, true);
  naming.txtName = &field;
  // The field passes the submitted text along, but OkButton takes no argument, so a small wrapper
  // drops it. The bound action is made once and kept inside the lambda.
  field.on_submit.push_back(
      [ok = Bind(naming, &StartupTeamName::OkButton)](const std::string&) { ok(); });

  auto& note = Child(e, "Limit", panel);
  Place(note, kCentre, {0, -60}, {600, 40});
  Label(e, note, "UP TO " + std::to_string(PlayerPrefsManager::kTeamNameLimit) + " LETTERS", 28,
        kSoft);
  MakeButton(e, panel, "OkButton", "OK", {0.5f, 0.0f}, {0, 72},
             Bind(naming, &StartupTeamName::OkButton));
  // Opened last, when the panel has its children and the component has its fields.
  animator.Open();
  return root;
}

// ---------------------------------------------------------------- country choice

GameObject& BuildStartupChooseTeam(kick::Engine& e) {
  auto& root = MakeCanvas(e, "StartupChooseTeam", kPromptOrder);
  auto& choice = root.add_component<StartupChooseTeam>();
  Backdrop(e, root);
  auto& panel = Panel(e, root, {1040, 580});
  auto& animator = Animate(root, panel);
  choice.MenuAnimator = &animator;
  Title(e, panel, "CHOOSE YOUR COUNTRY", -56);

  MessagePlace(e, panel, {0.5f, 1.0f}, {0, -127});  // under the title, over the countries
  auto& grid = Child(e, "Countries", panel);
  Place(grid, kCentre, {0, -22}, {920, 284});
  // Made before the country buttons, so it lies beneath them. It is 226 × 146 against their 210 ×
  // 130, which lets 8 units of gold show on each side of the picked one. It stays hidden here, as
  // nothing is picked yet.
  auto& frame = Child(e, "Picked", grid);
  Place(frame, kCentre, {0, 0}, {226, 146});
  Fill(frame, kGold).sprite = SpriteAt(e, menu_resources::kFrame);
  frame.set_active(false);
  choice.pickedFrame = frame.get_component<kick::RectTransform>();
  int i = 0;
  for (const progression::NationalTeam& team : progression::kNationalTeams) {
    // Four to a row in two rows, centred on the grid: i = 0 is at (-345, 71), i = 3 at (345, 71)
    // and i = 5 at (-115, -71). The formula has places for eight teams; an i of 8 would land on
    // the place of 4, so a longer list needs another layout.
    const float x = (i % 4 - 1.5f) * 230, y = i < 4 ? 71 : -71;
    const std::string name(team.upper);
    auto& button_object = Child(e, name.c_str(), grid);
    Place(button_object, kCentre, {x, y}, {210, 130});
    Fill(button_object, kCard, true);
    auto& button = button_object.add_component<kick::Button>();
    kick::Ref<StartupChooseTeam> picker(choice);
    // The lambda keeps its own copy of the name, since the loop's string is gone long before a tap
    // comes, and it does nothing if the component has been destroyed.
    button.on_click.push_back([picker, name] {
      if (picker) picker->ChooseTeam(name);
    });
    auto& flag = Child(e, "Flag", button_object);
    Place(flag, kCentre, {0, 14}, {108, 72});
    Fill(flag, kWhite).sprite = FlagOf(e, team.upper);
    auto& label = Child(e, "Name", button_object);
    Place(label, {0.5f, 0.0f}, {0, 18}, {200, 32});
    Label(e, label, name, 30, kWhite);
    ++i;
  }
  MakeButton(e, panel, "SelectButton", "SELECT", {0.5f, 0.0f}, {0, 70},
             Bind(choice, &StartupChooseTeam::SelectButton));
  animator.Open();
  return root;
}

// ---------------------------------------------------------------- friendly match

// The list leaves room between the two sides for their arrows, each a full tap target.
constexpr float kCardW = 150, kCardH = 132, kCardGap = 20, kListW = 420;

// One side's picker: a list of team cards that scrolls past a fixed ray, the choice below.
ModeSelection& Picker(kick::Engine& e, GameObject& root, const char* name, const char* caption,
                      float x, bool users, int first_card) {
  // Builds one whole side and returns its ModeSelection, which the caller can bind to a button.
  // `users` marks the player's own side and also picks the arrows' names, so the objects of the
  // two sides can be told apart.
  auto& side = Child(e, name, root);
  Place(side, kCentre, {x, 20}, {560, 460});
  auto& heading = Child(e, "Caption", side);
  Place(heading, {0.5f, 1.0f}, {0, -24}, {500, 56});
  Label(e, heading, caption, 44, kGold);

  auto& list = Child(e, "List", side);
  Place(list, kCentre, {0, 70}, {kListW, kCardH + 20});
  Fill(list, kBarBack, true);
  auto& scroll = list.add_component<kick::ScrollRect>();
  scroll.vertical = false;
  scroll.content_layout = kick::ScrollRect::ContentLayout::Row;
  scroll.spacing = kCardGap;
  // (420 - 150) / 2 = 135, so with the list at rest the first card's middle is at 135 + 75 = 210,
  // exactly half of the list's width. Taken from the two constants, it stays right when either
  // changes.
  scroll.padding = (kListW - kCardW) / 2;  // the first and the last card can reach the middle
  auto& snap = list.add_component<kick::ScrollSnap>();
  snap.scroll = &scroll;
  list.add_component<CardsInView>().list = &scroll;
  auto& content = Child(e, "Content", list);
  // The content hangs from the list's left edge at its full height, with no width of its own set
  // here. The cards below are all placed at zero because the row layout is what spaces them.
  auto& content_rect = content.add_component<kick::RectTransform>();
  content_rect.anchor_min = {0, 0};
  content_rect.anchor_max = {0, 1};
  content_rect.pivot = {0, 0.5f};
  content_rect.size_delta = {0, 0};
  scroll.content = &content_rect;

  for (const progression::NationalTeam& team : progression::kNationalTeams) {
    auto& card = Child(e, (std::string("Card_") + std::string(team.upper)).c_str(), content);
    Place(card, {0, 0.5f}, {0, 0}, {kCardW, kCardH});
    Fill(card, kCard, true);
    auto& flag = Child(e, "Flag", card);  // the first child: the ray reads its sprite
    Place(flag, kCentre, {0, 14}, {114, 76});
    Fill(flag, kWhite).sprite = FlagOf(e, team.upper);
    auto& label = Child(e, "Name", card);
    Place(label, {0.5f, 0.0f}, {0, 20}, {kCardW, 32});
    Label(e, label, std::string(team.upper), 26, kWhite);
    // The ray meets the cards a little behind the screen's plane, where it starts.
    auto& body = card.add_component<kick::BoxCollider>();
    // The box is 10 deep about z = 20, so it spans 15 to 25 and lies clear of the ray's starting
    // point at z = 0. It is as wide as the card, so the gaps of 20 between cards hold no collider.
    body.set_size({kCardW, kCardH, 10});
    body.set_center({0, 0, 20});
  }

  // Where the ray runs: the middle of the list, marked.
  auto& mark = Child(e, "Marker", side);
  // The marker, the ray's point and the list share the same centre, (0, 70). They must move
  // together, or the frame would surround a card other than the one the ray meets.
  Place(mark, kCentre, {0, 70}, {kCardW + 14, kCardH + 14});
  Fill(mark, kGold).sprite = SpriteAt(e, menu_resources::kFrame);
  auto& pulse = mark.add_component<Tween_Scale>();
  pulse.size = {1.05f, 1.05f, 1};
  pulse.time = 0.7f;
  auto& ray = Child(e, "RayCastPoint", side);
  Place(ray, kCentre, {0, 70}, {2, 2});

  // The arrows sit 48 units outside the list's ends, at -258 and 258 from the side's centre. With
  // the sides at -310 and 310, the inner two arrows come to -52 and 52 on the screen, 104 apart,
  // which limits how wide kListW may grow.
  IconButton(e, side, users ? "UserPrevTeam" : "RivalPrevTeam", menu_resources::kArrowLeft, kCentre,
             {-kListW / 2 - 48, 70}, kMinTap, [s = kick::Ref<kick::ScrollSnap>(snap)] {
               if (s) s->step(-1);
             });
  IconButton(e, side, users ? "UserNextTeam" : "RivalNextTeam", menu_resources::kArrowRight,
             kCentre, {kListW / 2 + 48, 70}, kMinTap, [s = kick::Ref<kick::ScrollSnap>(snap)] {
               if (s) s->step(1);
             });

  // The flag has no sprite and the name no text here. The picker is given the flag's image, and
  // the name is a child of that same object.
  auto& chosen = Child(e, "Team", side);
  Place(chosen, kCentre, {0, -96}, {150, 100});
  auto& chosen_flag = Fill(chosen, kWhite);
  auto& chosen_name = Child(e, "Name", chosen);
  Place(chosen_name, {0.5f, 0.0f}, {0, -30}, {400, 48});
  Label(e, chosen_name, "", 40, kWhite);

  auto& picker_object = Child(e, "Picker", side);  // two levels under the screen's root
  auto& picker = picker_object.add_component<ModeSelection>();
  picker.RayCastPoint = &ray;
  picker.Team = &chosen_flag;
  picker.isPlayerTeam = users;
  picker.PreviousMenu = "MainMenu";
  // Runs last, once the cards are there to step over. The friendly screen passes 1 and 2, so the
  // two sides begin on different teams; 0 is where the list already stands.
  if (first_card > 0) snap.step(first_card);
  return picker;
}

// Everything goes under Body and not straight under the root, so the animator has one panel that
// moves the whole screen.
GameObject& BuildVsMode(kick::Engine& e) {
  auto& root = MakeCanvas(e, "VsMode", kMenuOrder);
  auto& screen = root.add_component<VsMode>();
  auto& body = Child(e, "Body", root);
  Stretch(body);
  screen.em = &Animate(root, body);

  auto& title = Child(e, "Title", body);
  Place(title, {0.5f, 1.0f}, {0, -60}, {900, 90});
  Label(e, title, "FRIENDLY MATCH", 80, kGold);
  auto& name = Child(e, "TeamName", body);
  // Between the two sides' captions, whatever the name's length.
  Place(name, {0.5f, 1.0f}, {0, -122}, {430, 48});
  screen.TeamName = &Label(e, name, "", 40, kWhite, false);
  screen.TeamName->overflow = kick::TextOverflow::Ellipsis;

  // The reference to the player's side is kept because START is bound to its SelectButton. The
  // opponent's side gets no button of its own here.
  ModeSelection& mine = Picker(e, body, "UserSide", "YOUR TEAM", -310, true, 1);
  Picker(e, body, "RivalSide", "OPPONENT", 310, false, 2);

  MakeButton(e, body, "BackButton", "BACK", {0.5f, 0.0f}, {-400, 70},
             Bind(screen, &VsMode::BackToMainMenu));
  // The button needs the screen's object itself, to hand it to the kit step, so it holds a weak
  // reference to the root and gives up if that has gone. The kit screen is made at the press, and
  // Cover is called only if both it and its component are there.
  kick::Ref<GameObject> shown(root);
  MakeButton(e, body, "KitsButton", "KITS", {0.5f, 0.0f}, {0, 70}, [shown] {
    GameObject* vs = shown.get();
    if (!vs) return;
    if (GameObject* kits = vs->engine().templates().instantiate(menu_screens::kKitChoice))
      if (auto* step = kits->get_component<KitChoiceScreen>()) step->Cover(*vs);
  });
  auto& start = MakeButton(e, body, "StartButton", "START", {0.5f, 0.0f}, {400, 70},
                           Bind(mine, &ModeSelection::SelectButton));
  Breathe(start);
  start.default_focus = true;
  screen.em->Open();
  return root;
}

// ---------------------------------------------------------------- kit choice

constexpr std::array<const char*, 6> kShieldKits{"Red",   "Blue",  "Yellow",
                                                 "White", "Green", "Black"};
// A shield is 120 wide and the step 150, which leaves 30 between shields, or 14 between the
// slightly larger plates.
constexpr float kShieldSize = 120, kShieldStep = 150;

// The shields live in the world, seen by the menu scene's camera, laid out in the canvas's
// units (WorldOnCanvas); a plate behind each shows which one is chosen. Over each, on the
// canvas, a button for keys and a pad presses it (a pointer goes through to the shield).
void ShieldRow(kick::Engine& e, GameObject& root, GameObject& world, KitChoiceScreen& screen,
               ChooseTeam& picker, const char* side, float y,
               const std::shared_ptr<kick::Mesh>& plate, const std::shared_ptr<kick::Mesh>& crest) {
  // With six kits, (i - 2.5) * 150 centres the row and the added 60 moves it right to make room
  // for the captions: x runs from -315 for Red to 435 for Black. The 2.5 is half of six less one,
  // so it changes with the number of kits.
  for (size_t i = 0; i < kShieldKits.size(); ++i) {
    const std::string colour = kShieldKits[i];
    const Vec2 at{(i - 2.5f) * kShieldStep + 60, y};
    auto& shield = e.create_object("Shield_" + colour, &world);
    shield.transform().set_local_position({at.x, at.y, 0});
    auto& back = shield.add_component<kick::MeshRenderer>();
    back.mesh = plate;
    // Taken from the picker at this moment, so its materials have to be set before ShieldRow is
    // called.
    back.material = picker.normalMaterial;
    shield.add_component<kick::BoxCollider2D>().size = {kShieldSize, kShieldSize};
    auto& menu = shield.add_component<ShieldMenu>();
    menu.nameTeam = colour;
    // The picker learns its shields in the order of kShieldKits, and each row goes to its own
    // picker.
    picker.shields.emplace_back(&menu);

    auto& face = e.create_object("Crest", &shield);
    // One unit nearer the viewer than the plate, so the crest is drawn in front of it and the
    // plate shows as a rim.
    face.transform().set_local_position({0, 0, -1});
    // Each crest needs a material of its own because the picture differs, while the meshes are
    // shared by all the shields.
    auto look = std::make_shared<kick::Material>();
    auto sprite = SpriteAt(e, match_resources::ShieldPath(colour));
    look->main_texture = sprite ? sprite->texture : nullptr;
    auto& r = face.add_component<kick::MeshRenderer>();
    r.mesh = crest;
    r.material = look;

    // Both rows use the same colours, so the side's name comes first to keep these apart:
    // "YourKitRed" and "OpponentKitRed". The position and the plate's size are the same as the
    // shield's, so the focus appears where the shield is.
    auto& key = Child(e, (std::string(side) + colour).c_str(), root);
    Place(key, kCentre, at, {kShieldSize + 16, kShieldSize + 16});
    auto& button = key.add_component<kick::Button>();
    button.keys_only = true;
    // The screen and the shield belong to separate trees, canvas and world, so either could go
    // first; both are checked before the press is passed on.
    button.on_click.push_back(
        [s = kick::Ref<KitChoiceScreen>(screen), target = kick::Ref<GameObject>(shield)] {
          if (s && target) s->Press(*target);
        });
  }
}

// The screen is two trees that have to agree: titles, captions and key buttons on the canvas,
// shields and the play plate in the world. Positions are given in canvas units in both, so a thing
// that has a part in each must be moved in both.
GameObject& BuildKitChoice(kick::Engine& e) {
  auto& root = MakeCanvas(e, "KitChoice", kMenuOrder);
  auto& screen = root.add_component<KitChoiceScreen>();

  auto& title = Child(e, "Title", root);
  Place(title, {0.5f, 1.0f}, {0, -60}, {900, 90});
  Label(e, title, "CHOOSE THE KITS", 80, kGold);
  MakeButton(e, root, "BackButton", "BACK", {0.5f, 0.0f}, {-400, 70},
             Bind(screen, &KitChoiceScreen::Close));

  // The shields and the play button, in the world under the canvas.
  auto& world = e.create_object("KitChoiceWorld");
  world.transform().set_position({0, 0, 50});
  // Made without a parent, the world is not part of the canvas's tree. The fitting component
  // therefore has to be told which canvas to follow, and the screen which world is its own.
  auto& fit = world.add_component<WorldOnCanvas>();
  fit.canvas = root.get_component<kick::Canvas>();
  screen.world = &world;
  // The plate is 16 units larger than the crest, so 8 units of it show on each side. Both meshes
  // are built once and used by the two rows.
  auto plate = content::MakeScreenQuad(kShieldSize + 16, kShieldSize + 16);
  auto crest = content::MakeScreenQuad(kShieldSize, kShieldSize);
  // Gives a fresh material at every call, so a colour changed on one side's plates does not reach
  // the other side's.
  auto plain = [&](Color c) {
    auto m = std::make_shared<kick::Material>();
    m->main_texture = e.resources().load<kick::Texture>(match_resources::kWhiteTexture);
    m->color = c;
    return m;
  };
  struct Row {
    const char* caption;
    const char* side;  // how its keys' buttons are named
    std::string_view key;
    float y;  // canvas units from the centre
  } rows[] = {{"YOUR KIT", "YourKit", PlayerPrefsManager::kLocalKitKey, 110},
              {"OPPONENT", "OpponentKit", PlayerPrefsManager::kVisitKitKey, -80}};
  for (const Row& row : rows) {
    // Both pickers sit on the same object, so looking one up by type could not tell the sides
    // apart; the rows and previews are passed the one they belong to. The row's key decides which
    // stored kit it works with.
    auto& picker = world.add_component<ChooseTeam>();
    picker.localOrVisit = std::string(row.key);
    picker.startsOnStoredKit = true;
    picker.normalMaterial = plain({0.09f, 0.2f, 0.42f, 1});
    picker.selectMaterial = plain(kGold);
    ShieldRow(e, root, world, screen, picker, row.side, row.y, plate, crest);

    auto& caption = Child(e, row.caption, root);
    Place(caption, kCentre, {-540, row.y + 50}, {220, 40});
    Label(e, caption, row.caption, 32, kSoft);
    // What the side will wear: the shield chosen so far.
    auto& now = Child(e, "Now", caption);
    Place(now, kCentre, {0, -96}, {110, 110});
    Fill(now, kWhite);
    // The preview follows this row's picker, so it shows the choice without the shields having to
    // know about it.
    now.add_component<KitPreview>().picker = &picker;
  }

  auto& play = e.create_object("Play", &world);
  // The play plate is pressed through the same Press as the shields, and the tag is what sets it
  // apart from them.
  play.set_tag(ChooseTeam::kPlayButtonTag);
  play.transform().set_local_position({60, -250, 0});
  auto& button = play.add_component<kick::MeshRenderer>();
  button.mesh = content::MakeScreenQuad(240, 80);
  button.material =
      plain({1.2f, 0.9f, 0.1f, 1});  // lit in the world: a little over to read as the buttons
  play.add_component<kick::BoxCollider2D>().size = {240, 80};
  // The same place and size as the plate in the world, (60, -250) and 240 × 80, because the word
  // PLAY is drawn on this canvas object and has to fall on the plate.
  auto& play_key = Child(e, "PlayButton", root);
  Place(play_key, kCentre, {60, -250}, {240, 80});
  auto& play_button = play_key.add_component<kick::Button>();
  play_button.keys_only = true;
  play_button.default_focus = true;
  play_button.on_click.push_back(
      [s = kick::Ref<KitChoiceScreen>(screen), target = kick::Ref<GameObject>(play)] {
        if (s && target) s->Press(*target);
      });
  auto& play_label = Child(e, "Caption", play_key);
  Stretch(play_label);
  Label(e, play_label, "PLAY", 56, kButtonCaption);
  return root;
}

// ---------------------------------------------------------------- cup level screens

// Each level's caption; its opponent is the cup's ladder's.
using Rounds = std::array<const char*, progression::kLevelsPerCup>;
// Indexed by level from 0, so the order is the order of play. The array's size is kLevelsPerCup:
// too many captions do not compile, but too few leave null pointers at the end, so a longer cup
// needs both lists extended.
constexpr Rounds kChampionshipRounds{"ROUND 1", "ROUND 2",       "ROUND 3",    "ROUND 4",
                                     "ROUND 5", "QUARTER-FINAL", "SEMI-FINAL", "FINAL"};
constexpr Rounds kWorldCupRounds{"GROUP 1", "GROUP 2",       "GROUP 3",    "ROUND OF 32",
                                 "LAST 16", "QUARTER-FINAL", "SEMI-FINAL", "FINAL"};

// What LevelLook needs to draw one level. The opponent is a view and not a copy, so the text
// behind it must last while the look is being built.
struct Round {
  const char* caption;
  std::string_view opponent;  // upper-case name
};

constexpr float kLevelW = 270, kLevelH = 300;

// One look of a level button; its children in the order the level screen reads them.
void LevelLook(kick::Engine& e, GameObject& button, const char* name, const Round& round) {
  // The numbers beside the children are their positions under the look. Anything new belongs after
  // the score, as an insertion higher up would shift the ones the level screen reads.
  auto& look = Child(e, name, button);
  Stretch(look);
  auto& mine = Child(e, "MyFlag", look);  // 0
  Place(mine, kCentre, {-66, 30}, {96, 64});
  Fill(mine, kWhite).sprite = FlagOf(e, "BELGIUM");
  auto& vs = Child(e, "Vs", look);  // 1
  Place(vs, kCentre, {0, 30}, {50, 40});
  Label(e, vs, "VS", 32, kGold);
  auto& theirs = Child(e, "OpponentFlag", look);  // 2: decides the level's opponent
  Place(theirs, kCentre, {66, 30}, {96, 64});
  Fill(theirs, {0.35f, 0.35f, 0.38f, 1}).sprite = FlagOf(e, round.opponent);  // dim until open
  auto& lock = Child(e, "Lock", look);                                        // 3
  Place(lock, kCentre, {66, 30}, {56, 56});
  Fill(lock, kWhite).sprite = SpriteAt(e, menu_resources::kLock);
  auto& caption = Child(e, "Round", look);  // 4
  Place(caption, {0.5f, 1.0f}, {0, -42}, {kLevelW - 20, 44});
  Label(e, caption, round.caption, 36, kWhite);
  auto& score = Child(e, "Score", look);  // 5
  Place(score, {0.5f, 0.0f}, {0, 48}, {kLevelW - 20, 56});
  Label(e, score, "-", 50, kWhite);
}

// Both cups share this builder and differ in the name, the title, the captions and `mode`, which
// selects the ladder the opponents are taken from. The captions and the mode have to be of the
// same cup.
GameObject& BuildCup(kick::Engine& e, const char* root_name, const char* title_text, int mode,
                     const Rounds& captions) {
  auto& root = MakeCanvas(e, root_name, kMenuOrder);
  auto& screen = root.add_component<LevelSelection>();
  screen.PreviousMenu = "MainMenu";
  // Filled in the order of kNationalTeams, so a position in this list is also the team's position
  // in that table.
  for (const progression::NationalTeam& team : progression::kNationalTeams)
    screen.CountryList.push_back(FlagOf(e, team.upper));

  auto& title = Child(e, "Title", root);
  Place(title, {0.5f, 1.0f}, {0, -64}, {900, 100});
  Label(e, title, title_text, 88, kGold);
  // Between the title's letters and the levels' cards, whatever the window's shape.
  MessagePlaceBetween(e, root, {0.5f, 20 + kLevelH / 2}, {1, -100});

  auto& list = Child(e, "Levels", root);
  // The centre at 20 and kLevelH are used in the message area above as well: the cards' top edge
  // is 20 + 150 = 170 from the middle. The list is 40 taller than a card so that the pulsing frame
  // has room.
  Place(list, kCentre, {0, 20}, {1220, kLevelH + 40});
  auto& scroll = list.add_component<kick::ScrollRect>();
  scroll.vertical = false;
  scroll.content_layout = kick::ScrollRect::ContentLayout::Row;
  scroll.spacing = 24;
  scroll.padding = 20;
  screen.scroll = &scroll;
  // Anchored at the view's middle: scrolling to a level brings it to the anchor, so the
  // selected level comes to the middle, as far as the list's ends allow.
  auto& content = Child(e, "Content", list);
  auto& content_rect = content.add_component<kick::RectTransform>();
  content_rect.anchor_min = {0.5f, 0};
  content_rect.anchor_max = {0.5f, 1};
  content_rect.pivot = {0, 0.5f};
  content_rect.size_delta = {0, 0};
  scroll.content = &content_rect;

  // A child of the content, so it scrolls along with the levels, and made before them, so it lies
  // beneath. It is 18 larger each way and shows 9 units of gold round a card.
  auto& frame = Child(e, "LevelHighlighter", content);
  Place(frame, kCentre, {0, 0}, {kLevelW + 18, kLevelH + 18});
  Fill(frame, kGold).sprite = SpriteAt(e, menu_resources::kFrame);
  // The frame round the chosen level pulses a little.
  auto& pulse = frame.add_component<Tween_Scale>();
  pulse.size = {1.035f, 1.035f, 1};
  pulse.time = 0.7f;
  screen.LevelHighlighter = &frame;

  for (int i = 0; i < progression::kLevelsPerCup; ++i) {
    // The ladder must have an opponent for each level from 0 to kLevelsPerCup - 1, since the entry
    // is read at once. For i = 5 both cups pair their sixth opponent with QUARTER-FINAL.
    const Round round{captions[i], progression::CupOpponent(mode, i)->upper};
    auto& button_object = Child(e, std::to_string(i).c_str(), content);
    Place(button_object, {0, 0.5f}, {0, 0}, {kLevelW, kLevelH});
    Fill(button_object, kCard, true);
    // All the levels run the same LevelButton, which gets no argument. What tells them apart is
    // the object's name, "0" upwards, and the matching place in LevelsArray.
    button_object.add_component<kick::Button>().on_click.push_back(
        Bind(screen, &LevelSelection::LevelButton));
    // The two looks fill the same space and both are left switched on here; showing the right one
    // is up to the level screen. They start out alike apart from their names.
    LevelLook(e, button_object, "Normal", round);
    LevelLook(e, button_object, "Selected", round);
    screen.LevelsArray.push_back({&button_object});
  }

  MakeButton(e, root, "BackButton", "BACK", {0.5f, 0.0f}, {-300, 70},
             Bind(screen, &LevelSelection::BackButton));
  auto& start = MakeButton(e, root, "StartButton", "START", {0.5f, 0.0f}, {300, 70},
                           Bind(screen, &LevelSelection::StartButton));
  Breathe(start);
  start.default_focus = true;
  // Switched off until the screen has a game to show, in the bottom right corner as on the main
  // menu.
  screen.iconAdsButton = &PromotedSlot(e, root, "IconAdsButton", {1, 0}, {-90, 90}, 120,
                                       Bind(screen, &LevelSelection::OnIconClick));
  return root;
}

GameObject& BuildChampionship(kick::Engine& e) {
  return BuildCup(e, "ChampionShip", "CHAMPIONSHIP", progression::kChampionship,
                  kChampionshipRounds);
}

GameObject& BuildWorldCup(kick::Engine& e) {
  return BuildCup(e, "WorldCup", "WORLD CUP", progression::kWorldCup, kWorldCupRounds);
}

// ---------------------------------------------------------------- ads manager

GameObject& BuildAdsManager(kick::Engine& e) {
  // The manager builds its own object from the current settings; what is added here is the way it
  // shows messages, so it does not need to know about Toast.
  GameObject& root = AdsManager::Build(e, GameSettings::current().ads);
  if (auto* ads = root.get_component<AdsManager>()) {
    // The hook keeps a plain pointer to the engine, so the engine has to outlive the ads manager.
    kick::Engine* engine = &e;
    ads->ShowToast = [engine](const std::string& message) {
      Toast::ShowMessage(*engine, message, Toast::bottom, Toast::threeSecond);
    };
  }
  return root;
}

}  // namespace

// The shared menu resources are registered first, as the builders load their pictures by path.
// Adding a template only stores the function: the settings and sprites are read when a screen is
// instantiated, so this can run before any of them is needed.
void register_menu_screens(kick::Engine& engine) {
  register_menu_resources(engine);
  auto& t = engine.templates();
  t.add(screens::kMainMenu, BuildMainMenu);
  t.add(screens::kStartupTeamName, BuildStartupTeamName);
  t.add(screens::kStartupChooseTeam, BuildStartupChooseTeam);
  t.add(screens::kVsMode, BuildVsMode);
  t.add(menu_screens::kKitChoice, BuildKitChoice);
  t.add(screens::kChampionship, BuildChampionship);
  t.add(screens::kWorldCup, BuildWorldCup);
  t.add(screens::kAdsManager, BuildAdsManager);
}

}  // namespace game
