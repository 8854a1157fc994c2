// The keepers' colours: for every pair of kits the two sides can wear, both keepers stand
// clear of both sides' shirts and of each other.

#include "match/kits.h"

#include <gtest/gtest.h>

#include <string>

namespace game {

namespace {

// The keepers' old single orange against a yellow shirt: a clash a player mistakes.
constexpr float kClash = 0.6f;

TEST(KeeperKits, ClashWithNeitherSideNorEachOtherForEveryPairOfKits) {
  float worst = 1e9f;
  for (const kits::Kit& local : kits::Outfield())
    for (const kits::Kit& visit : kits::Outfield()) {
      if (local.colour == visit.colour) continue;  // the visitors change first
      SCOPED_TRACE(std::string(local.colour) + " against " + std::string(visit.colour));
      const kits::KeeperPair k = kits::ChooseKeepers(local.colour, visit.colour);
      EXPECT_NE(k.local.name, k.visit.name);
      for (kick::Color keeper : {k.local.tint, k.visit.tint})
        for (kick::Color shirt : {local.shirt, visit.shirt})
          worst = std::min(worst, kits::Difference(keeper, shirt));
      worst = std::min(worst, kits::Difference(k.local.tint, k.visit.tint));
    }
  EXPECT_GT(worst, kClash + 0.2f);
  EXPECT_LT(kits::Difference({1.0f, 0.55f, 0.1f}, kits::Find("Yellow")->shirt), kClash + 0.01f);
}

TEST(KeeperKits, UnknownColoursLeaveTwoDifferentKeepers) {
  const kits::KeeperPair k = kits::ChooseKeepers("", "Purple");
  EXPECT_NE(k.local.name, k.visit.name);
  EXPECT_GT(kits::Difference(k.local.tint, k.visit.tint), kClash);
}

}  // namespace

}  // namespace game
