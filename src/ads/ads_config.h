#pragma once
// The values that belong to a deployment rather than to the game: the ads account's unit
// ids and targeting keyword, the promoted-games feed, the store's details-page address and
// the game's own package id. All empty by default; an empty feed address means no feed
// request at all.

#include <string>

struct AdUnitIds {
  std::string banner;
  std::string rect_banner;
  std::string interstitial;
  std::string rewarded;
};

struct AdsConfig {
  AdUnitIds ad_unit_ids;
  std::string ads_keyword;              // sent with every ad request
  std::string promoted_games_feed_url;  // the JSON list of promoted games
  std::string store_page_url;           // details page, "{package}" where the id goes
  std::string own_package_id;           // this game's id: never promoted to itself
};
