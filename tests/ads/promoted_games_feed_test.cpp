/*
 * Checks the text handling behind the promoted games without any network: reading a feed body into
 * entries, judging package ids, and building a store address from a form and an id. Most of the
 * tests run tables of inputs and print the failing one. The shared rule is refusal over repair: a
 * malformed feed gives no entries, and a bad id or form gives an empty address.
 */
#include "ads/promoted_games_feed.h"

#include <gtest/gtest.h>

#include <string>

#include "ads/store_page.h"

namespace game {

namespace promoted_games {
namespace {

// Flattens the entries so that one string comparison covers count, order and both members. An
// empty list gives "", while an entry with nothing in it gives "[|]", so the two cannot be
// confused.
std::string Names(const std::vector<PromotedGameDetails>& games) {
  std::string out;
  for (const auto& g : games) out += "[" + g.PackageName + "|" + g.Link + "]";
  return out;
}

TEST(ParseFeed, ReadsTheTwoMembersByExactNameAndIgnoresTheRest) {
  struct Case {
    const char* body;
    const char* games;  // what comes out, "[package|link]" each
  };
  // A member that is missing or not a string leaves its field empty but keeps the entry. One
  // element that is not an object, such as the 7 below, discards the good entries before it as
  // well.
  const Case cases[] = {
      {R"([{"PackageName":"com.a.b","Link":"http://x/a.png"},{"PackageName":"com.c.d","Link":"L"}])",
       "[com.a.b|http://x/a.png][com.c.d|L]"},
      {R"([{"packagename":"no","PACKAGENAME":"no","PackageName ":"no","Link":"L","Other":[1,{}]}])",
       "[|L]"},
      {R"([{"PackageName":"com.a.b"}])", "[com.a.b|]"},
      {R"([{"PackageName":42,"Link":null}])", "[|]"},
      {R"([{}])", "[|]"},
      {"  [ ]  ", ""},
      {"\n[{\"PackageName\":\"com.a.b\",\"Link\":\"L\"}]\n", "[com.a.b|L]"},
      // Not an array of objects: nothing at all.
      {"", ""},
      {"   ", ""},
      {"<!DOCTYPE html><html><body>Feed</body></html>", ""},
      {R"([{"PackageName":"com.a.b","Link":"L"}, {"Packa)", ""},
      {R"({"PackageName":"com.a.b","Link":"L"})", ""},
      {R"([{"PackageName":"com.a.b","Link":"L"}, 7])", ""},
      {R"([[{"PackageName":"com.a.b"}]])", ""},
      {R"("com.a.b")", ""},
      {"null", ""},
      {"[{\"PackageName\":\"\xff\xfe\"}]", ""},  // not UTF-8
      {R"([{"PackageName":"com.a.b"}]})", ""},   // a brace too many for the wrapper
  };
  for (const Case& c : cases) EXPECT_EQ(Names(ParseFeed(c.body)), c.games) << c.body;
}

TEST(ParseFeed, BoundsWhatItReads) {
  std::string many = "[";
  for (int i = 0; i < 100; ++i)
    many += (i ? "," : "") + std::string(R"({"PackageName":"com.a.g)") + std::to_string(i) +
            R"(","Link":"L"})";
  many += "]";
  const auto games = ParseFeed(many);
  ASSERT_EQ(games.size(), kMaxItems);
  EXPECT_EQ(games.front().PackageName, "com.a.g0");
  EXPECT_EQ(games.back().PackageName, "com.a.g" + std::to_string(kMaxItems - 1));

  // The link alone fills the byte limit, so the JSON around it pushes the body over. The nested
  // body further down stays within the limit, so its size is not what rejects it.
  std::string big =
      R"([{"PackageName":"com.a.b","Link":")" + std::string(kMaxFeedBytes, 'x') + R"("}])";
  EXPECT_TRUE(ParseFeed(big).empty());
  // Deep nesting ends without entries and without running out of stack.
  EXPECT_TRUE(
      ParseFeed(std::string(kMaxFeedBytes / 2, '[') + std::string(kMaxFeedBytes / 2, ']')).empty());
}

TEST(PackageId, OnlyWhatAStorePackageIdMayHold) {
  for (const char* ok : {"com.kick.alpha", "a.b", "Com.Kick_2.x9", "com.k_"})
    EXPECT_TRUE(IsStorePackageId(ok)) << ok;
  // The entry with an explicit length of 10 keeps its embedded zero byte; built from the bare
  // literal it would stop at "com.kick", which is well formed. The last entry is four characters
  // over the length limit.
  const std::string hostile[] = {
      "",
      "com",
      "com.",
      ".com.kick",
      "com..kick",
      "1com.kick",
      "com.1kick",
      "com._kick",
      "com.kick\"x",
      "com.kick 'x'",
      "com.kick;ls",
      "$(reboot)",
      "`id`",
      "../../etc",
      "com.kick/../x",
      "com.kick\nevil",
      std::string("com.kick\0x", 10),
      "com.caf\xc3\xa9",
      "com.kick&id=1",
      "com.kick%2e",
      "com.kick-x",
      "com." + std::string(kMaxPackageIdLength, 'a'),
  };
  for (const std::string& id : hostile) EXPECT_FALSE(IsStorePackageId(id)) << id;
  std::string longest = "com." + std::string(kMaxPackageIdLength - 4, 'a');
  EXPECT_TRUE(IsStorePackageId(longest));
}

TEST(StorePage, PutsTheEncodedIdIntoTheConfiguredForm) {
  const char* form = "https://store.example/details?id={package}&from={package}";
  EXPECT_EQ(StorePageAddress(form, "com.kick.alpha"),
            "https://store.example/details?id=com.kick.alpha&from=com.kick.alpha");
  EXPECT_EQ(StorePageAddress("https://store.example/apps/{package}", "com.kick.alpha"),
            "https://store.example/apps/com.kick.alpha");
  // No address when the form or the id cannot make a safe one.
  EXPECT_EQ(StorePageAddress("", "com.kick.alpha"), "");
  EXPECT_EQ(StorePageAddress("https://store.example/details", "com.kick.alpha"), "");
  EXPECT_EQ(StorePageAddress("javascript:open('{package}')", "com.kick.alpha"), "");
  EXPECT_EQ(StorePageAddress("file:///{package}", "com.kick.alpha"), "");
  // A bad id is refused outright, not escaped into the address.
  EXPECT_EQ(StorePageAddress(form, "com.kick&id=evil"), "");
  EXPECT_EQ(StorePageAddress(form, "$(reboot)"), "");
}

}  // namespace
}  // namespace promoted_games

}  // namespace game
