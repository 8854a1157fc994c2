#pragma once
// Reading the promoted-games feed: a JSON array of objects, each read for the string members
// "PackageName" and "Link" (exact names; other members are ignored, a missing or non-string
// one leaves its field empty). The body is wrapped as { "Items": <body> } and read as that
// object's Items. A body that is not an array of objects gives no entries.
//
// What comes from outside is bounded here: the body's size, the number of entries, and the
// package ids, which must look like a store package id before anything is done with them.

#include <cstddef>
#include <string_view>
#include <vector>

#include "ads/promoted_game_details.h"

namespace game {

namespace promoted_games {

inline constexpr size_t kMaxFeedBytes = 64 * 1024;  // a feed of a few dozen games is a few KB
inline constexpr size_t kMaxIconBytes = 1024 * 1024;
inline constexpr size_t kMaxItems = 20;  // entries past this are not read
inline constexpr size_t kMaxPackageIdLength = 255;

// The entries of `body`, at most kMaxItems, in array order; none for a body longer than
// kMaxFeedBytes or one that is not a JSON array of objects.
std::vector<PromotedGameDetails> ParseFeed(std::string_view body);

// A store package id: two or more dot-separated names, each an ASCII letter followed by
// letters, digits or underscores ("com.example.game"), at most kMaxPackageIdLength long.
bool IsStorePackageId(std::string_view id);

}  // namespace promoted_games

}  // namespace game
