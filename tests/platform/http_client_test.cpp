/*
 * Drives HTTP transfers through the engine's coroutine routines against a local test server and
 * checks what comes back. A routine on a component awaits the GET and stores its outcome in an
 * optional, which the fixture polls while the engine steps, so a filled optional marks the end of
 * a transfer. Text and picture requests share that one slot and one fixture, and tables of cases
 * supply the paths and the outcomes expected. The last two tests cover transfers that are cut off,
 * by destroying the object that waits or the whole engine.
 */
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "platform/core/engine.h"
#include "platform/net/http_get.h"
#include "platform/render/render_data.h"
#include "support/test_http_server.h"
#include "support/wait_for.h"
#include "support/web_skip.h"

namespace kick {
namespace {

using std::chrono::milliseconds;

struct Fetcher : Behaviour {
  std::optional<TextureResult> result;  // set when the routine resumes
  Routine Text(std::string url, HttpLimits limits) {
    HttpResult r = co_await http_get(engine(), url, limits);
    // TextureResult extends HttpResult, so a text GET fills only that base part and leaves the
    // picture fields at their defaults. The emplace must come first: assigning through an empty
    // optional is undefined.
    result.emplace();
    static_cast<HttpResult&>(*result) = std::move(r);
  }
  Routine Picture(std::string url, HttpLimits limits) {
    result = co_await http_get_texture(engine(), url, limits);
  }
};

class HttpClientTest : public ::testing::Test {
 protected:
  // One server process serves a whole suite. The parameterized suites inherit these functions and
  // the same static pointer, so each suite starts its own server and clears the pointer when it
  // ends.
  static void SetUpTestSuite() { server = new TestHttpServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    SKIP_ON_WEB("the test server is another process (python3)");
    ASSERT_NE(server->port(), 0) << "the test server did not start";
  }

  std::string address(const std::string& path) {
    return path.rfind("/", 0) == 0 ? server->url(path) : path;
  }
  // Runs one GET to its end; false if it did not end within a minute, far longer than any
  // limit below, so that only a transfer that never ends is caught.
  bool run(bool picture, const std::string& path, HttpLimits limits = {}) {
    if (picture)
      fetcher.start_routine(fetcher.Picture(address(path), limits));
    else
      fetcher.start_routine(fetcher.Text(address(path), limits));
    // Good for one GET per test: nothing clears the result, so a second call would find the first
    // one's and report an end at once.
    return step_until(
        engine, [&] { return fetcher.result.has_value(); }, milliseconds(60'000));
  }

  static TestHttpServer* server;
  // Must stay declared before the fetcher, whose initializer creates its object in this engine.
  Engine engine;
  Fetcher& fetcher = engine.create_object("fetcher").add_component<Fetcher>();
};
TestHttpServer* HttpClientTest::server = nullptr;

// For the transfers that end by themselves: however slow a loaded machine makes the server.
constexpr long kGenerous = 30'000;

// One GET and its expected outcome. A status of 0 means the status is not checked, as in the cases
// that fail before a usable reply.
struct TextCase {
  const char* name;
  const char* path;
  long total_timeout_ms;
  bool network_error;
  bool http_error;
  long status;
  const char* body_has;   // "" for no check
  const char* error_has;  // "" for no check
};

class HttpTextCases : public HttpClientTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(HttpTextCases, GivesTheResultOrTheSafeFailure) {
  const TextCase& c = GetParam();
  HttpLimits limits;
  limits.total_timeout_ms = c.total_timeout_ms;
  ASSERT_TRUE(run(false, c.path, limits)) << "no end to the transfer within a minute";
  const HttpResult& r = *fetcher.result;
  EXPECT_EQ(r.network_error, c.network_error) << r.error;
  EXPECT_EQ(r.http_error, c.http_error) << r.error;
  if (c.status) EXPECT_EQ(r.status, c.status);
  // Searching for "" succeeds at position 0, which is how an empty expectation in the table turns
  // this check off.
  EXPECT_NE(r.body.find(c.body_has), std::string::npos) << r.body.substr(0, 200);
  EXPECT_NE(r.error.find(c.error_has), std::string::npos) << r.error;
  // A body cut off by a limit or a timeout must not be handed on in part.
  if (r.network_error) {
    EXPECT_TRUE(r.body.empty());
  }
  EXPECT_EQ(r.body.find("root:"), std::string::npos);  // nothing of /etc/passwd, ever
  // The transfer must have left the client's active list by the time its result is visible.
  EXPECT_EQ(HttpClient::of(engine).active_count(), 0u);
}

// Both timeouts used here, 800 ms and 30 s, lie below the 60 s that run() waits, so a stalled
// transfer shows up as a network error with its text and not as a bare failure to end. "edirect"
// matches the word with either a capital or a small first letter.
INSTANTIATE_TEST_SUITE_P(
    Transfers, HttpTextCases,
    ::testing::Values(
        TextCase{"Feed", "/feed/three", kGenerous, false, false, 200, "com.kick.charlie", ""},
        TextCase{"ErrorStatusKeepsItsBody", "/status/404", kGenerous, false, true, 404,
                 "status body", "HTTP error 404"},
        TextCase{"RedirectWithinHttp", "/redirect?to=/feed/one", kGenerous, false, false, 200,
                 "com.kick.alpha", ""},
        TextCase{"RedirectToFileRefused", "/redirect?to=file:///etc/passwd", kGenerous, true, false,
                 0, "", "file"},
        TextCase{"RedirectToFtpRefused", "/redirect?to=ftp://127.0.0.1/x", kGenerous, true, false,
                 0, "", "ftp"},
        TextCase{"RedirectToAnotherHostRefused", "/redirect-elsewhere", kGenerous, true, false, 0,
                 "", "same host"},
        TextCase{"RedirectLoopStops", "/loop", kGenerous, true, false, 0, "", "edirect"},
        TextCase{"AnnouncedHugeBody", "/big", kGenerous, true, false, 0, "", "body larger"},
        TextCase{"UnannouncedHugeBody", "/big-unannounced", kGenerous, true, false, 0, "",
                 "body larger"},
        TextCase{"EndlessBody", "/endless", kGenerous, true, false, 0, "", "body larger"},
        TextCase{"SlowBodyTimesOut", "/slow", 800, true, false, 0, "", "timed out"},
        TextCase{"SilentServerTimesOut", "/hang", 800, true, false, 0, "", "timed out"},
        TextCase{"NoServer", "http://127.0.0.1:1/", kGenerous, true, false, 0, "", ""},
        TextCase{"FileAddressRefused", "file:///etc/passwd", kGenerous, true, false, 0, "",
                 "address refused"},
        TextCase{"ScriptAddressRefused", "javascript:alert(1)", kGenerous, true, false, 0, "",
                 "address refused"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, PicturesBecomeTexturesWithRowsBottomToTop) {
  ASSERT_TRUE(run(true, "/icon/a.png"));
  const TextureResult& r = *fetcher.result;
  ASSERT_TRUE(r.texture) << r.error;
  EXPECT_FALSE(r.network_error || r.http_error || r.picture_error);
  ASSERT_EQ(r.texture->width, 16);
  ASSERT_EQ(r.texture->height, 16);
  // The picture is red above blue: the first texture row is the bottom one.
  const auto& px = r.texture->rgba;
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[2], 255);
  // Row 15 is the last of 16, so its first pixel starts at byte 15 * 16 * 4 = 960: red is at 960
  // and blue at 962.
  const size_t top = (15 * 16) * 4;
  EXPECT_EQ(px[top], 255);
  EXPECT_EQ(px[top + 2], 0);
}

struct PictureCase {
  const char* name;
  const char* path;
  bool http_error;
  bool picture_error;
  const char* error_has;
};

class HttpPictureCases : public HttpClientTest,
                         public ::testing::WithParamInterface<PictureCase> {};

TEST_P(HttpPictureCases, RefusesWhatIsNotAnAcceptablePicture) {
  const PictureCase& c = GetParam();
  ASSERT_TRUE(run(true, c.path));
  const TextureResult& r = *fetcher.result;
  EXPECT_FALSE(r.texture);
  // The transfer itself succeeded in these cases; the refusal must be reported as an HTTP or a
  // picture error instead.
  EXPECT_FALSE(r.network_error) << r.error;
  EXPECT_EQ(r.http_error, c.http_error);
  EXPECT_EQ(r.picture_error, c.picture_error);
  EXPECT_NE(r.error.find(c.error_has), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, HttpPictureCases,
    ::testing::Values(PictureCase{"Text", "/icon/text.png", false, true, "not a PNG or JPEG"},
                      PictureCase{"Html", "/icon/page.png", false, true, "not a PNG or JPEG"},
                      PictureCase{"ClaimsHugeSize", "/icon/huge.png", false, true, "large"},
                      PictureCase{"DecodesHuge", "/icon/bomb.png", false, true, "large"},
                      PictureCase{"Truncated", "/icon/truncated.png", false, true, "decode"},
                      // An error status is not decoded, whatever its body.
                      PictureCase{"Missing", "/icon/missing.png", true, false, "HTTP error 404"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, DroppedRoutineIsNeverResumedAndItsTransferEnds) {
  // Started directly, not through run(), which would wait for a result that this test does not
  // want.
  fetcher.start_routine(fetcher.Text(server->url("/hang"), {}));
  engine.run_frames(3);
  EXPECT_EQ(HttpClient::of(engine).active_count(), 1u);
  // The fetcher reference belongs to this object and must not be used from here on.
  engine.destroy(fetcher.game_object());
  engine.run_frames(2);
  EXPECT_EQ(HttpClient::of(engine).active_count(), 0u);
}

// The transfers may run for an hour: an engine that waited for them would still be there
// after two minutes, however loaded the machine. Its life runs on a thread of its own so
// that the test can say so instead of hanging.
TEST_F(HttpClientTest, EngineGoesWithTransfersStillRunning) {
  HttpLimits hour;
  hour.total_timeout_ms = 3'600'000;
  // The thread holds copies of these pointers and of the addresses, so if it is detached it can
  // still write its flags after the test has returned.
  auto gone = std::make_shared<std::atomic<bool>>(false);
  auto active = std::make_shared<std::atomic<size_t>>(0);
  const std::string hang = server->url("/hang"), slow = server->url("/slow");
  std::thread life([=] {
    {
      // The inner scope destroys the engine before the flag is set, so the flag shows that the
      // destructor returned.
      Engine other;
      auto& f = other.create_object("f").add_component<Fetcher>();
      f.start_routine(f.Text(hang, hour));
      f.start_routine(f.Picture(slow, hour));
      other.run_frames(5);
      *active = HttpClient::of(other).active_count();
    }
    *gone = true;
  });
  if (!wait_for([&] { return gone->load(); }, std::chrono::minutes(2))) {
    // Destroying a thread that is still joinable terminates the program, so it is let go before
    // FAIL returns.
    life.detach();
    FAIL() << "the engine was still waiting for its transfers to end after two minutes";
  }
  life.join();
  EXPECT_EQ(active->load(), 2u) << "both transfers were running when the engine went";
}

}  // namespace
}  // namespace kick
