#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>

#include "ads/ads_manager.h"
#include "platform/ads/ads_system.h"
#include "platform/ads/scripted_ads_sdk.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/net/http_client.h"
#include "platform/net/http_get.h"
#include "platform/net/url_opener.h"
#include "platform/render/render_data.h"
#include "platform/ui/raw_image.h"
#include "support/test_http_server.h"
#include "support/web_skip.h"

namespace game {

namespace {

using std::chrono::milliseconds;

// A feed entry with this id is the game itself and must not be offered.
constexpr const char* kOwnId = "com.kick.self";
constexpr const char* kStoreForm = "https://store.example/details?id={package}";

class PromotedGamesTest : public ::testing::Test {
 public:
  // The limit of the good transfers: all the time a loaded machine running the whole suite
  // could need.
  static constexpr int kGenerous = 30'000;

 protected:
  // Runs once per suite, so FeedCases gets a server of its own through the same static pointer.
  // Within a suite the tests share it and its request counts keep growing, which is why they
  // compare with a count taken beforehand.
  static void SetUpTestSuite() { server = new TestHttpServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    SKIP_ON_WEB("the test server is another process (python3)");
    // Port 0 means that the server is not listening; the assertion stops the test before it builds
    // anything on it.
    ASSERT_NE(server->port(), 0) << "the test server did not start";
    kick::ads::AdsSystem::install(engine, std::make_unique<kick::ads::ScriptedAdsSdk>());
    // Store pages are recorded instead of opened. The opener moves into install(), and the fixture
    // keeps a plain pointer to read the record.
    auto recording = std::make_unique<kick::RecordingUrlOpener>();
    opener = recording.get();
    kick::UrlOpener::install(engine, std::move(recording));
  }

  // A manager fetching `feed` ("" for none); a test of a stalled server gives the feed a
  // short limit of its own.
  AdsManager& Make(const std::string& feed, int feed_timeout_ms = kGenerous) {
    AdsConfig config;
    config.promoted_games_feed_url = feed;
    config.own_package_id = kOwnId;
    config.store_page_url = kStoreForm;
    auto batch = engine.batch();  // the creation step waits for the limits below
    auto& m = *AdsManager::Build(engine, config).get_component<AdsManager>();
    m.feedLimits.total_timeout_ms = feed_timeout_ms;
    m.iconLimits.total_timeout_ms = kGenerous;
    return m;
  }
  // Frames until the feed and every icon routine have ended (the feed, then its icons, each
  // within its limit: two minutes is far more than they can take).
  bool Finish(AdsManager& m, FrameTimes* times = nullptr) {
    return step_until(
        engine, [&] { return !engine.scheduler().has_pending(m); }, milliseconds(120'000), times);
  }
  static std::set<std::string> Packages(const AdsManager& m) {
    std::set<std::string> names;
    for (const auto& g : m.downloadedDataList) names.insert(g.PackageName);
    return names;
  }

  static TestHttpServer* server;
  kick::Engine engine;
  kick::RecordingUrlOpener* opener = nullptr;
  kick::LogCapture log;
};
TestHttpServer* PromotedGamesTest::server = nullptr;

struct FeedCase {
  const char* name;
  std::string feed;  // path on the test server, or a whole address
  std::set<std::string> games;
  int icon_requests;                                   // -1: not checked
  int feed_timeout_ms = PromotedGamesTest::kGenerous;  // short only for a stalled server
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the object's bytes.
void PrintTo(const FeedCase& c, std::ostream* os) {
  *os << c.name;
}

class FeedCases : public PromotedGamesTest, public ::testing::WithParamInterface<FeedCase> {};

TEST_P(FeedCases, KeepsTheGamesWhoseIconsArrivedAndNothingElse) {
  const FeedCase& c = GetParam();
  const int before = server->count("/icon/");
  const std::string address = c.feed.rfind("/", 0) == 0 ? server->url(c.feed) : c.feed;
  AdsManager& m = Make(address, c.feed_timeout_ms);
  ASSERT_TRUE(Finish(m)) << "the feed never finished";
  EXPECT_EQ(Packages(m), c.games);
  for (const auto& g : m.downloadedDataList) {
    ASSERT_TRUE(g.Image);
    EXPECT_GT(g.Image->width, 0);
  }
  if (c.icon_requests >= 0) EXPECT_EQ(server->count("/icon/") - before, c.icon_requests);
  EXPECT_EQ(kick::HttpClient::of(engine).active_count(), 0u);
}

const std::set<std::string> kNone;

INSTANTIATE_TEST_SUITE_P(
    Feeds, FeedCases,
    ::testing::Values(FeedCase{"ThreeGames",
                               "/feed/three",
                               {"com.kick.alpha", "com.kick.bravo", "com.kick.charlie"},
                               3},
                      FeedCase{"OneGame", "/feed/one", {"com.kick.alpha"}, 1},
                      // The game's own entry is skipped before its icon is asked for.
                      FeedCase{"OwnIdSkipped", "/feed/own", {"com.kick.alpha"}, 1},
                      // An error status is still read; an icon with one is dropped.
                      FeedCase{"ErrorStatusWithAFeedBody", "/feed/error", {"com.kick.alpha"}, 2},
                      FeedCase{"OtherMembersIgnored", "/feed/extra", {"com.kick.alpha"}, 1},
                      FeedCase{"Html", "/feed/html", kNone, 0},
                      FeedCase{"TruncatedJson", "/feed/truncated", kNone, 0},
                      FeedCase{"EmptyBody", "/feed/empty", kNone, 0},
                      FeedCase{"ObjectNotArray", "/feed/object", kNone, 0},
                      FeedCase{"ArrayNotOfObjects", "/feed/not_objects", kNone, 0},
                      FeedCase{"NoSuchFeed", "/feed/none", kNone, 0},
                      // Only the well-formed id is fetched; none of the others reaches the network.
                      FeedCase{"HostilePackageIds", "/feed/hostile", {"com.kick.alpha"}, 1},
                      FeedCase{"BadIcons", "/feed/bad_icons", {"com.kick.good"}, -1},
                      FeedCase{"SlowFeed", "/slow", kNone, 0, 800},
                      FeedCase{"EndlessFeed", "/endless", kNone, 0},
                      FeedCase{"HugeFeed", "/big", kNone, 0},
                      FeedCase{"FeedRedirectedToAFile", "/redirect?to=file:///etc/passwd", kNone,
                               0},
                      FeedCase{"NoServer", "http://127.0.0.1:1/feed", kNone, 0},
                      FeedCase{"NotAWebAddress", "file:///etc/passwd", kNone, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromotedGamesTest, TooManyItemsAreCutAtTheCap) {
  const int before = server->count("/icon/");
  // Twenty icons queue behind six connections.
  AdsManager& m = Make(server->url("/feed/many"));
  ASSERT_TRUE(Finish(m));
  EXPECT_EQ(m.downloadedDataList.size(), 20u);
  EXPECT_EQ(server->count("/icon/") - before, 20);
}

// The feed case with the same address checks that only the good game stays; this one checks that
// each kind of failure leaves its reason in the log.
TEST_F(PromotedGamesTest, BadIconsAreDroppedWithTheirErrorLogged) {
  AdsManager& m = Make(server->url("/feed/bad_icons"));
  ASSERT_TRUE(Finish(m));
  for (const char* line : {"not a PNG or JPEG picture", "HTTP error 404", "larger than",
                           "body larger than", "address refused"})
    EXPECT_GE(log.count(line), 1) << line;
}

TEST_F(PromotedGamesTest, SingleIconScreensDrawFromEveryGameAndTheQuitPromptShowsThree) {
  AdsManager& m = Make(server->url("/feed/three"));
  // No frame has run since the manager was built, so the list is empty and there is nothing to
  // pick.
  EXPECT_FALSE(m.PickSingleIcon());  // nothing has arrived yet
  ASSERT_TRUE(Finish(m));
  std::map<std::string, int> shown;
  // With three games an even draw gives about 100 each. The bound of 60 lies almost five standard
  // deviations (about 8) below that, so chance alone hardly ever fails the test.
  for (int i = 0; i < 300; ++i) {
    auto game = m.PickSingleIcon();
    ASSERT_TRUE(game && game->Image);
    ++shown[game->PackageName];
  }
  ASSERT_EQ(shown.size(), 3u);  // the last of the list comes up too
  for (auto& [name, times] : shown) EXPECT_GT(times, 60) << name;

  const auto three = m.PickThreeIcons();
  std::set<std::string> names;
  for (const auto& g : three) {
    ASSERT_TRUE(g && g->Image);
    names.insert(g->PackageName);
  }
  // Three filled slots that make up the full set of three names can hold no repeats.
  EXPECT_EQ(names, Packages(m));

  EXPECT_TRUE(m.OpenStorePage(three[1]->PackageName));
  EXPECT_EQ(opener->opened(),
            std::vector<std::string>{"https://store.example/details?id=" + three[1]->PackageName});
}

TEST_F(PromotedGamesTest, IconsGoOnTheScreensButtons) {
  AdsManager& m = Make(server->url("/feed/one"));
  // A button as the screens have it: hidden, with the picture on a child object. The lookup
  // further down passes true so that inactive children are searched as well.
  auto button = [&](const char* name) {
    auto& b = engine.create_object(name);
    engine.create_object("icon", &b).add_component<kick::RawImage>();
    b.set_active(false);
    return &b;
  };
  kick::GameObject* single = button("single");
  std::array<kick::GameObject*, 3> quit{button("q1"), button("q2"), button("q3")};
  // p3 starts with a marker text, to show that the id of a slot without a game is not written to.
  std::string package, p1, p2, p3 = "unchanged";
  // With no game to show, the button is left hidden and no failure is raised.
  m.ShowSingleIcon(single, package);  // nothing downloaded yet: as the screen has it
  EXPECT_FALSE(single->active_self());
  ASSERT_TRUE(Finish(m));

  m.ShowSingleIcon(single, package);
  EXPECT_TRUE(single->active_self());
  EXPECT_EQ(package, "com.kick.alpha");
  EXPECT_EQ(single->get_component_in_children<kick::RawImage>(true)->texture,
            m.downloadedDataList[0].Image);
  m.ShowThreeIcons(quit, {&p1, &p2, &p3});
  // One game fills the first slot only; the other two buttons stay hidden.
  EXPECT_TRUE(quit[0]->active_self());
  EXPECT_FALSE(quit[1]->active_self());
  EXPECT_FALSE(quit[2]->active_self());
  EXPECT_EQ(p1, "com.kick.alpha");
  EXPECT_EQ(p3, "unchanged");
}

TEST_F(PromotedGamesTest, OneGameIsOnEverySingleIconScreen) {
  AdsManager& m = Make(server->url("/feed/one"));
  ASSERT_TRUE(Finish(m));
  // The smallest list for a random pick: each of the twenty draws has to land on the one entry.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(m.PickSingleIcon()->PackageName, "com.kick.alpha");
  const auto three = m.PickThreeIcons();
  EXPECT_TRUE(three[0]);
  EXPECT_FALSE(three[1]);
  EXPECT_FALSE(three[2]);
}

TEST_F(PromotedGamesTest, NoFeedAddressMeansNoRequestAtAll) {
  const size_t before = server->requests().size();
  AdsManager& m = Make("");
  engine.run_frames(5);
  EXPECT_FALSE(engine.scheduler().has_pending(m));
  // Asked through system(), which can answer with nullptr, to show that no HTTP client has even
  // been created.
  EXPECT_EQ(engine.system<kick::HttpClient>(), nullptr);
  EXPECT_EQ(server->requests().size(), before);
  EXPECT_FALSE(m.PickSingleIcon());
}

TEST_F(PromotedGamesTest, StorePagesOpenOnlyForStoreIdsAndAConfiguredForm) {
  AdsManager& m = Make("");
  EXPECT_FALSE(m.OpenStorePage("com.kick&id=evil"));
  EXPECT_FALSE(m.OpenStorePage("$(reboot)"));
  // The form is changed on a manager already built, which shows that it is read when a page is
  // opened. An empty form and one with a scheme other than the web's are both refused, though the
  // id is good.
  m.storePageUrl = "";
  EXPECT_FALSE(m.OpenStorePage("com.kick.alpha"));
  m.storePageUrl = "market://details?id={package}";
  EXPECT_FALSE(m.OpenStorePage("com.kick.alpha"));
  // Checked last, so that it covers all the refusals above: none of them reached the opener.
  EXPECT_TRUE(opener->opened().empty());
}

TEST_F(PromotedGamesTest, ManagerDestroyedMidDownloadEndsItsTransfers) {
  AdsManager& m = Make(server->url("/slow"));
  // A few frames are enough to start the feed request, and the slow address keeps it open.
  engine.run_frames(3);
  EXPECT_EQ(kick::HttpClient::of(engine).active_count(), 1u);
  engine.destroy(m.game_object());
  // The manager is destroyed with its transfer still open; within two frames the client must have
  // dropped it instead of letting it run to its time-out.
  engine.run_frames(2);
  EXPECT_EQ(kick::HttpClient::of(engine).active_count(), 0u);
}

// No frame waits on the network: the frames go on while the feed and its largest icons come
// in, beside transfers that stall. A frame that waited on one would hold it to its limit,
// which the stalled transfers here make longer than the feed may take; the frame times are
// printed for the reader (a loaded machine stretches them).
TEST_F(PromotedGamesTest, FramesGoOnWhileTheFeedAndIconsDownload) {
  struct Stalled : kick::Behaviour {
    std::set<std::string> ended;
    kick::Routine Fetch(std::string path, std::string url) {
      kick::HttpLimits limits;
      limits.total_timeout_ms = 200'000;
      co_await kick::http_get(engine(), url, limits);
      ended.insert(path);
    }
  };
  auto& stalled = engine.create_object("stalled").add_component<Stalled>();
  for (const char* path : {"/slow", "/hang"})
    stalled.start_routine(stalled.Fetch(path, server->url(path)));
  // The server makes its pictures once; the measured run gets them as a real server would.
  {
    kick::Engine warm;
    auto& w = *AdsManager::Build(warm, {{}, {}, server->url("/feed/noisy"), {}, {}})
                   .get_component<AdsManager>();
    step_until(
        warm, [&] { return !warm.scheduler().has_pending(w); }, milliseconds(120'000));
  }
  // The same frames with nothing to download, for scale.
  FrameTimes idle;
  int frames = 0;
  step_until(
      engine, [&] { return ++frames > 120; }, milliseconds(120'000), &idle);

  AdsManager& m = Make(server->url("/feed/noisy"));
  FrameTimes busy;
  ASSERT_TRUE(Finish(m, &busy)) << "the frames stopped while the feed and its icons came in";
  EXPECT_EQ(m.downloadedDataList.size(), 3u);
  EXPECT_TRUE(stalled.ended.empty()) << "a frame waited until a stalled transfer gave up";
  EXPECT_EQ(kick::HttpClient::of(engine).active_count(), 2u);
  std::printf(
      "longest frame step over %d frames while the feed and three 512 x 512 icons downloaded: "
      "%.2f ms on the clock, %.2f ms of processor time; over %d frames with only the stalled "
      "transfers: %.2f ms, %.2f ms\n",
      busy.frames, busy.wall_ms, busy.cpu_ms, idle.frames, idle.wall_ms, idle.cpu_ms);
  RecordProperty("longest_frame_ms", std::to_string(busy.wall_ms));
  RecordProperty("longest_frame_cpu_ms", std::to_string(busy.cpu_ms));
}

}  // namespace

}  // namespace game
