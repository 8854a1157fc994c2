/*
 * Turns a feed body into a capped list of games and tests package ids. ParseFeed answers a
 * malformed body with an empty list and passes ids through unchecked, so callers apply
 * IsStorePackageId to each entry before using it.
 */
#include "ads/promoted_games_feed.h"

#include <nlohmann/json.hpp>
#include <string>

namespace game {

namespace promoted_games {
namespace {

std::string StringMember(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::vector<PromotedGameDetails> ParseFeed(std::string_view body) {
  if (body.size() > kMaxFeedBytes) return {};
  std::string wrapped = "{ \"Items\":";
  wrapped.append(body);
  wrapped += "}";
  const auto doc = nlohmann::json::parse(wrapped, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return {};
  auto items = doc.find("Items");
  if (items == doc.end() || !items->is_array()) return {};
  // One element that is no object empties the whole result, even when it lies past kMaxItems.
  for (const auto& item : *items)
    if (!item.is_object()) return {};

  std::vector<PromotedGameDetails> games;
  for (const auto& item : *items) {
    if (games.size() == kMaxItems) break;
    games.push_back({StringMember(item, "PackageName"), StringMember(item, "Link"), nullptr});
  }
  return games;
}

bool IsStorePackageId(std::string_view id) {
  if (id.empty() || id.size() > kMaxPackageIdLength) return false;
  int names = 0;
  // True until the current name has its first character. "com.example" counts two names and
  // passes; "com" counts one, and "com.example." ends with this still true, so both fail.
  bool at_start = true;
  for (char c : id) {
    if (c == '.') {
      if (at_start) return false;  // an empty name
      at_start = true;
      continue;
    }
    if (at_start) {
      if (!IsLetter(c)) return false;
      at_start = false;
      ++names;
    } else if (!IsLetter(c) && !IsDigit(c) && c != '_') {
      return false;
    }
  }
  return !at_start && names >= 2;
}

}  // namespace promoted_games

}  // namespace game
