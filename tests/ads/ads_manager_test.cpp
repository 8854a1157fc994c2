/*
 * Exercises the ads manager against a scripted SDK whose fills, failures and closings the test
 * decides, and once against the desktop SDK. The scripted SDK goes into the engine first, the
 * manager is built on top, and the test then alternates between letting the SDK finish its work
 * and stepping one frame. That pairing matters throughout: a finished answer is queued, and it
 * changes the manager's state in the following frame. Results are read from the SDK's counters,
 * the captured log, the toasts and the audio volume.
 */
#include "ads/ads_manager.h"

#include <gtest/gtest.h>

#include <thread>

#include "ads/ads_hooks.h"
#include "platform/ads/ads_system.h"
#include "platform/ads/desktop_ads_sdk.h"
#include "platform/ads/scripted_ads_sdk.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/store/prefs_store.h"
#include "progress/constants.h"
#include "progress/fresh_run.h"
#include "progress/player_prefs_manager.h"
#include "support/web_skip.h"

namespace game {

namespace {

using kick::ads::AdPosition;
using kick::ads::AdSize;
using kick::ads::ScriptedAdsSdk;
using Format = ScriptedAdsSdk::Format;
using Outcome = ScriptedAdsSdk::Outcome;
using std::chrono::milliseconds;

AdsConfig Config() {
  AdsConfig c;
  c.ad_unit_ids = {"unit-banner", "unit-rect", "unit-interstitial", "unit-rewarded"};
  c.ads_keyword = "football";
  return c;
}

// The SDK is installed before a test builds its manager, since building already switches the SDK's
// events to the main thread. `sdk` is a plain pointer to an object handed over to the engine, so
// it must not be used once the engine has let go of it.
class AdsManagerTest : public ::testing::Test {
 protected:
  AdsManagerTest() {
    auto scripted = std::make_unique<ScriptedAdsSdk>();
    sdk = scripted.get();
    kick::ads::AdsSystem::install(engine, std::move(scripted));
  }

  // The manager as its template makes it, with the toast seen by the test, once its start
  // step has initialised the SDK and the rewarded ad asked for then has been answered.
  AdsManager& Make() {
    auto& m = *AdsManager::Build(engine, Config()).get_component<AdsManager>();
    m.ShowToast = [this](const std::string& text) { toasts.push_back(text); };
    engine.step_frame();
    // The first pass delivers the completion of the initialisation, and that frame sends the
    // rewarded request; the second pass delivers its answer. With one pass a test would begin with
    // the rewarded load still open.
    Settle();
    Settle();
    return m;
  }
  // Lets the SDK answer everything asked so far; the answers reach the game in this frame.
  void Settle() {
    // Waiting comes first so that the answers are already queued when the frame runs. The other
    // way round they would stay pending until a later frame.
    sdk->wait_idle();
    engine.step_frame();
  }
  int Count(std::string_view line) const { return log.count(line); }

  kick::Engine engine;
  ScriptedAdsSdk* sdk = nullptr;
  kick::LogCapture log;
  std::vector<std::string> toasts;
};

TEST_F(AdsManagerTest, InitialisationIsForwardedToTheNextFrameAndAsksForARewardedAd) {
  sdk->initialize_delay = milliseconds(20);
  auto& m = *AdsManager::Build(engine, Config()).get_component<AdsManager>();
  EXPECT_EQ(AdsManager::Instance.get(), &m);
  EXPECT_TRUE(sdk->events_on_main_thread());
  engine.step_frame();
  EXPECT_EQ(sdk->initialize_calls(), 1);
  sdk->wait_idle();  // the completion has run, on the SDK's thread
  EXPECT_FALSE(m.initialized());
  EXPECT_TRUE(sdk->loads().empty());
  engine.step_frame();
  EXPECT_TRUE(m.initialized());
  EXPECT_EQ(Count("Requesting Rewarded ad."), 1);
  ASSERT_EQ(sdk->loads().size(), 1u);
  EXPECT_EQ(sdk->loads()[0].format, Format::kRewarded);
  EXPECT_EQ(sdk->loads()[0].unit_id, "unit-rewarded");
  EXPECT_EQ(sdk->loads()[0].request.keywords, std::vector<std::string>{"football"});
  // The object lives on through scene loads.
  engine.register_scene(3, [](kick::Engine&) {});
  engine.load_scene_now(3);
  EXPECT_EQ(AdsManager::Instance.get(), &m);
}

TEST_F(AdsManagerTest, CompletionsFromTheSdkThreadArriveInTheNextFrameOnTheMainThread) {
  SKIP_ON_WEB("a page has no threads: the SDK's completions come on the main thread too");
  // At the SDK: without the switch its completions come on its own thread.
  std::thread::id seen;
  // Set before the manager exists, because building one switches it back on.
  sdk->set_events_on_main_thread(false);
  sdk->load_interstitial("u", {}, [&](auto, auto) { seen = std::this_thread::get_id(); });
  sdk->wait_idle();
  EXPECT_EQ(seen, sdk->sdk_thread());
  EXPECT_NE(seen, std::this_thread::get_id());

  // The manager turns it on: the answer waits for a frame and runs there, on this thread.
  auto& m = Make();
  // A held outcome stays open until release(), so the frame stepped in between finds the load
  // unanswered whatever the machine's speed. The 30 ms delay alone would leave that to chance.
  sdk->script(Format::kInterstitial, Outcome::fill(milliseconds(30)).held());
  m.LoadInstertitialsAd();
  EXPECT_EQ(Count("Requesting Interstitial ad."), 1);
  engine.step_frame();
  EXPECT_FALSE(m.LoadedInterstitial);  // still loading
  sdk->release();
  sdk->wait_idle();
  EXPECT_FALSE(m.LoadedInterstitial);  // answered, but not yet delivered
  EXPECT_EQ(sdk->main_thread().pending(), 1u);
  engine.step_frame();
  ASSERT_TRUE(m.LoadedInterstitial);
  EXPECT_TRUE(m.LoadedInterstitial->can_show());
}

TEST_F(AdsManagerTest, ANewInterstitialRequestDestroysThePreviousOne) {
  auto& m = Make();
  sdk->script(Format::kInterstitial, Outcome::fill());
  m.LoadInstertitialsAd();
  Settle();
  auto first = m.LoadedInterstitial;
  ASSERT_TRUE(first);

  sdk->script(Format::kInterstitial, Outcome::fill(milliseconds(100)).held());
  m.LoadInstertitialsAd();
  // The old ad is destroyed as the new request goes out, not when its answer comes. Until then the
  // manager holds a handle that can no longer be shown.
  EXPECT_EQ(sdk->destroyed(), 1);
  EXPECT_FALSE(first->can_show());
  // Until the new one arrives, a show finds only the destroyed one.
  m.ShowInstertitials();
  EXPECT_EQ(Count("Interstitial ad is not ready yet"), 1);
  EXPECT_EQ(sdk->shows(), 0);
  sdk->release();
  Settle();
  EXPECT_NE(m.LoadedInterstitial, first);
  m.ShowInstertitials();
  EXPECT_EQ(sdk->shows(), 1);
}

TEST_F(AdsManagerTest, AShownInterstitialStaysInPlaceAndCannotBeShownTwice) {
  auto& m = Make();
  sdk->script(Format::kInterstitial, Outcome::fill());
  m.LoadGameInstertitialsAds();
  Settle();
  auto loaded = m.LoadedInterstitial;
  m.ShowGameinstertitialsAds();
  EXPECT_EQ(sdk->shows(), 1);
  engine.step_frame();
  sdk->close_showing();
  engine.step_frame();
  m.ShowGameinstertitialsAds();
  // Showing does not clear the handle. The second call therefore finds the same ad, already used,
  // and ends in the not-ready line with the show count still at 1.
  EXPECT_EQ(m.LoadedInterstitial, loaded);
  EXPECT_EQ(sdk->shows(), 1);
  EXPECT_EQ(Count("Interstitial ad is not ready yet"), 1);
}

TEST_F(AdsManagerTest, LoadFailuresAreLoggedAndTheGameGoesOn) {
  struct Case {
    Format format;
    Outcome outcome;
    const char* line;
  };
  const Case cases[] = {
      {Format::kInterstitial, Outcome::fail("Request Error: No ad to show."),
       "Interstitial ad failed to load with error: Request Error: No ad to show."},
      {Format::kInterstitial, Outcome::empty(), "Interstitial ad failed to load."},
      {Format::kRewarded, Outcome::fail("Network Error"),
       "Rewarded ad failed to load with error: Network Error"},
      {Format::kRewarded, Outcome::empty(), "Rewarded ad failed to load."},
  };
  auto& m = Make();  // the rewarded load at start-up failed too: nothing was scripted
  EXPECT_EQ(Count("Rewarded ad failed to load with error: no fill"), 1);
  sdk->script(Format::kInterstitial, Outcome::fill());
  m.LoadInstertitialsAd();
  Settle();
  // The later interstitial requests fail, and a failed answer does not overwrite the handle. It is
  // still the same object at the end, though the first of those requests has destroyed the ad.
  auto kept = m.LoadedInterstitial;
  for (const Case& c : cases) {
    sdk->script(c.format, c.outcome);
    if (c.format == Format::kInterstitial)
      m.LoadInstertitialsAd();
    else
      m.LoadRewardedAd();
    Settle();
    EXPECT_EQ(Count(c.line), 1) << c.line;
  }
  EXPECT_EQ(m.LoadedInterstitial, kept);
  EXPECT_FALSE(m.IsRewardedAdAvailable());
  m.ShowGameRewardedVideo("coins");
  EXPECT_EQ(m.DemandedReward, "coins");
  EXPECT_EQ(toasts, std::vector<std::string>{"AD Not Available"});
}

TEST_F(AdsManagerTest, RewardedAdSilencesTheGameRewardsAndAsksForTheNextOne) {
  // Scripted before Make(), because the request sent at start-up is the one that takes this fill.
  // Without it the start-up load would end in "no fill".
  sdk->script(Format::kRewarded, Outcome::fill());
  auto& m = Make();
  ASSERT_TRUE(m.IsRewardedAdAvailable());
  int opened = 0, closed = 0;
  m.OnAdOpeningEvent.push_back([&] { ++opened; });
  m.OnAdClosedEvent.push_back([&] { ++closed; });
  // 0.8 is the volume before the ad. The game then sets 1.0 while the ad covers it, and the close
  // brings back 1.0, so what returns is the latest volume asked for and not the one in force at
  // opening.
  kick::AudioListener::set_volume(engine, 0.8f);

  m.ShowGameRewardedVideo("coins");
  engine.step_frame();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(m.full_screen_open());
  EXPECT_EQ(kick::AudioListener::volume(engine), 0);
  // The game asks for sound meanwhile (a match starting): it waits for the ad to close.
  kick::AudioListener::set_volume(engine, 1.0f);
  engine.step_frame();
  EXPECT_EQ(kick::AudioListener::volume(engine), 0);

  log.clear();
  sdk->script(Format::kRewarded, Outcome::fill());
  sdk->earn_reward();
  engine.step_frame();
  ASSERT_GE(log.lines().size(), 3u);
  EXPECT_EQ(log.lines()[0], "GiveReward");
  EXPECT_EQ(log.lines()[1], "Requesting Rewarded ad.");
  EXPECT_EQ(log.lines()[2], "Rewarded ad granted a reward");
  sdk->close_showing();
  engine.step_frame();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(m.full_screen_open());
  EXPECT_EQ(kick::AudioListener::volume(engine), 1.0f);
}

TEST_F(AdsManagerTest, RewardedAdClosedWithoutItsRewardIsKeptAndRefusedASecondTime) {
  sdk->script(Format::kRewarded, Outcome::fill());
  auto& m = Make();
  auto loaded = m.LoadedRewarded;
  m.ShowRewarded();
  engine.step_frame();
  sdk->close_showing();
  engine.step_frame();
  // The used ad stays in place, so the second call finds it and has no effect: no show, no toast
  // and no muting. The toast belongs to the case where there is no ad at all.
  EXPECT_EQ(m.LoadedRewarded, loaded);
  m.ShowRewarded();
  engine.step_frame();
  EXPECT_EQ(sdk->shows(), 1);
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(kick::AudioListener::volume(engine), 1.0f);
}

TEST_F(AdsManagerTest, InterstitialAlsoSilencesTheGameWhileItCoversIt) {
  auto& m = Make();
  sdk->script(Format::kInterstitial, Outcome::fill());
  m.LoadInstertitialsAd();
  Settle();
  m.ShowInstertitials();
  engine.step_frame();
  EXPECT_EQ(kick::AudioListener::volume(engine), 0);
  sdk->close_showing();
  engine.step_frame();
  EXPECT_EQ(kick::AudioListener::volume(engine), 1.0f);
}

TEST_F(AdsManagerTest, BannersAreMadeWhereTheyBelongAndCallsWithoutOneDoNothing) {
  auto& m = Make();
  using Call = void (AdsManager::*)();
  // With no banner loaded yet, the six calls must cope with missing handles and must not create a
  // banner as a side effect.
  for (Call call : {&AdsManager::ShowBanner, &AdsManager::HideBannerAd,
                    &AdsManager::DestroyBannerAd, &AdsManager::ShowRectBannerAd,
                    &AdsManager::HideRectBannerAd, &AdsManager::DestroyRectBannerAd})
    (m.*call)();
  EXPECT_TRUE(sdk->banners().empty());

  m.LoadBannerAd();
  EXPECT_EQ(Count("Requesting Banner ad."), 1);
  m.LoadBannerAd();
  m.LoadRectBannerAd();
  // Three in total: the first load, the second load that replaces it, and the rectangle. The SDK's
  // list keeps destroyed banners, which is why index 0 can still be checked.
  ASSERT_EQ(sdk->banners().size(), 3u);
  const auto& first = *sdk->banners()[0];
  const auto& banner = *sdk->banners()[1];
  const auto& rect = *sdk->banners()[2];
  EXPECT_TRUE(first.destroyed);
  EXPECT_EQ(banner.unit_id, "unit-banner");
  EXPECT_EQ(banner.size, AdSize::kBanner);
  EXPECT_EQ(banner.position, AdPosition::kTop);
  EXPECT_EQ(banner.loads, 1);
  EXPECT_EQ(banner.keywords, std::vector<std::string>{"football"});
  EXPECT_EQ(rect.unit_id, "unit-rect");
  EXPECT_EQ(rect.size, AdSize::kMediumRectangle);
  EXPECT_EQ(rect.position, AdPosition::kTopRight);
  EXPECT_EQ(rect.loads, 1);
  EXPECT_FALSE(rect.visible);  // hidden until the loading screen asks

  m.ShowRectBannerAd();
  EXPECT_TRUE(rect.visible);
  m.HideBannerAd();
  EXPECT_FALSE(banner.visible);
  m.DestroyRectBannerAd();
  EXPECT_TRUE(rect.destroyed);
  EXPECT_FALSE(m.RectBannerAd);
}

TEST_F(AdsManagerTest, AnswersThatArriveAfterTheManagerHasGoneAreDropped) {
  auto& m = Make();
  sdk->script(Format::kInterstitial, Outcome::fill(milliseconds(30)).held());
  m.LoadInstertitialsAd();
  // The frame after destroy() lets the removal take effect before the held answer is released.
  // Settle() then delivers an answer whose manager is gone, which must neither crash nor bring the
  // instance back.
  engine.destroy(m.game_object());
  engine.step_frame();
  sdk->release();
  Settle();
  EXPECT_FALSE(AdsManager::Instance);
}

TEST_F(AdsManagerTest, ScreensReachTheManagerByTheOperationsName) {
  auto& m = Make();
  sdk->script(Format::kInterstitial, Outcome::fill());
  // Requests go by string, so the spelling must match the manager's operation names, odd ones
  // included. An unknown name returns false and is logged.
  AdsHooks::Request("LoadGameInstertitialsAds");
  Settle();
  ASSERT_TRUE(m.LoadedInterstitial);
  AdsHooks::Request("ShowGameinstertitialsAds");
  AdsHooks::Request("DestroyBannerAd");
  EXPECT_EQ(sdk->shows(), 1);
  EXPECT_FALSE(m.Request("NoSuchOperation"));
  EXPECT_EQ(Count("the ads manager has no operation named NoSuchOperation"), 1);
}

TEST_F(AdsManagerTest, UnlockNextLevelNeverPassesTheLastLevel) {
  FreshRun run;
  Constants::CurrentMode = 1;
  // The unlocked level and the current level both start at 6. The first call raises them to 7 and
  // the second leaves them there.
  PlayerPrefsManager::SetUnlockLevels(6);
  Constants::CurrentLevel = 6;
  auto& m = Make();
  m.UnlockNextLevel();
  m.UnlockNextLevel();
  EXPECT_EQ(PlayerPrefsManager::GetUnlockLevels(), 7);
  EXPECT_EQ(Constants::CurrentLevel, 7);
  EXPECT_EQ(PlayerPrefsManager::CurrentLevel(), 7);
}

// The desktop build: no ad network, every path still runs.
TEST(AdsManagerDesktop, NoNetworkEveryLoadFailsAndTheScreensStillWork) {
  kick::Engine engine;
  kick::LogCapture log;
  auto& m = *AdsManager::Build(engine, Config()).get_component<AdsManager>();
  std::vector<std::string> toasts;
  m.ShowToast = [&](const std::string& text) { toasts.push_back(text); };
  // This test installs no SDK and relies on the engine's default being the desktop one. The cast
  // is unchecked, so installing another SDK here would make it invalid.
  auto& desktop = static_cast<kick::ads::DesktopAdsSdk&>(kick::ads::AdsSystem::of(engine).sdk());
  auto settle = [&] {
    desktop.wait_idle();
    engine.step_frame();
  };
  engine.step_frame();
  settle();
  settle();
  EXPECT_EQ(log.count("Rewarded ad failed to load with error: no ad network in the desktop build"),
            1);
  for (const char* request :
       {"LoadGameInstertitialsAds", "ShowRectBannerAd", "DestroyRectBannerAd", "ShowBanner"})
    AdsHooks::Request(request);
  settle();
  EXPECT_EQ(
      log.count("Interstitial ad failed to load with error: no ad network in the desktop build"),
      1);
  // Restart, main menu and next on a result screen.
  for (int i = 0; i < 3; ++i) {
    AdsHooks::Request("ShowGameinstertitialsAds");
    AdsHooks::Request("DestroyBannerAd");
  }
  EXPECT_EQ(log.count("Interstitial ad is not ready yet"), 3);
  m.ShowRewarded();
  EXPECT_EQ(toasts, std::vector<std::string>{"AD Not Available"});
}

}  // namespace

}  // namespace game
