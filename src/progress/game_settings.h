#pragma once
// The settings of one run that the game's code reads: what the config file and the command
// line decided before the first scene (the match length, the outside addresses, the ads
// and promoted-games deployment values). The program sets them once at start-up; the
// scenes only read them. Everything that names an outside service starts empty, which
// turns that service off.

#include <string>

namespace game {

struct AdUnitIds {
  std::string banner;
  std::string rect_banner;
  std::string interstitial;
  std::string rewarded;
};

// What a deployment gives the ads manager and the promoted games.
struct AdsConfig {
  AdUnitIds ad_unit_ids;                // the ads account's placements
  std::string ads_keyword;              // sent with every ad request
  std::string promoted_games_feed_url;  // the JSON list of promoted games; empty: no request
  std::string store_page_url;           // a store details page, "{package}" where the id goes
  std::string own_package_id;           // this game's id: never promoted to itself
};

struct GameSettings {
  int match_minutes = 4;           // the referee's match length parameter
  float music_volume = 1;          // 0 to 1, of the music's own level while the music is on
  float effects_volume = 1;        // 0 to 1, the same for the effects
  std::string privacy_policy_url;  // the main menu's privacy-policy link
  std::string social_page_url;     // the main menu's social-network page
  AdsConfig ads;                   // the ads and promoted-games deployment values

  // The run's settings; defaults until the program sets them.
  static GameSettings& current();
};

}  // namespace game
