/*
 * Checks which addresses count as web addresses, how text is percent-encoded, and that the opener
 * installed in an engine passes on accepted addresses and refuses others. A recording opener
 * stands in for the real one, so nothing is launched and the test can read what got through.
 */
#include "platform/net/url_opener.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/web_address.h"

namespace kick {
namespace {

TEST(WebAddress, OnlyAbsoluteHttpAndHttpsWithAHost) {
  struct Case {
    const char* address;
    bool ok;
  };
  // The scheme is matched in either case, while spaces, line breaks and bytes outside ASCII make
  // an address fail even when its scheme and host are good.
  const Case cases[] = {
      {"https://store.example/details?id=com.kick.alpha", true},
      {"http://127.0.0.1:8080/feed.json", true},
      {"HTTPS://STORE.EXAMPLE/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=com.kick", false},
      {"ftp://example.com/x", false},
      {"//example.com/x", false},
      {"/details?id=x", false},
      {"https://", false},
      {"https://exa mple.com/", false},
      {"https://example.com/\nSet-Cookie: x", false},
      {"https://example.com/caf\xc3\xa9", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_web_address(c.address), c.ok) << c.address;
  // The prefix comes on top of a full-length run of letters, so the address is over the limit by
  // the prefix alone.
  EXPECT_FALSE(is_web_address("https://example.com/" + std::string(kMaxWebAddressLength, 'a')));
}

TEST(WebAddress, PercentEncodingLeavesOnlyUnreservedCharacters) {
  EXPECT_EQ(percent_encode("com.kick_game-1~"), "com.kick_game-1~");
  EXPECT_EQ(percent_encode("a b&c=d/../$(x)\n\"'"), "a%20b%26c%3Dd%2F..%2F%24%28x%29%0A%22%27");
  EXPECT_EQ(percent_encode(""), "");
}

TEST(UrlOpener, HandsOnWebAddressesAndRefusesTheRestWithOneLine) {
  Engine engine;
  LogCapture log;
  auto recording = std::make_unique<RecordingUrlOpener>();
  // install() takes ownership, so the plain pointer is kept beforehand to read the recording
  // later.
  RecordingUrlOpener* opener = recording.get();
  UrlOpener::install(engine, std::move(recording));
  EXPECT_EQ(&UrlOpener::of(engine), opener);

  EXPECT_TRUE(UrlOpener::of(engine).open("https://store.example/details?id=com.kick.alpha"));
  // Drops whatever the accepted call logged, so that the four lines counted below belong to the
  // four refusals.
  log.clear();
  EXPECT_FALSE(UrlOpener::of(engine).open("file:///etc/passwd"));
  EXPECT_FALSE(UrlOpener::of(engine).open("https://x.example/\n$(reboot)"));
  EXPECT_FALSE(UrlOpener::of(engine).open("https://x.example/$(reboot)"));
  EXPECT_FALSE(UrlOpener::of(engine).open("https://x.example/?a=`id`;b='c'"));
  ASSERT_EQ(log.lines().size(), 4u);
  // The second refused address contains a line break, which must not reach the log or one refusal
  // would look like two lines.
  EXPECT_EQ(log.lines()[1].find('\n'), std::string::npos);
  EXPECT_EQ(opener->opened(),
            std::vector<std::string>{"https://store.example/details?id=com.kick.alpha"});
}

}  // namespace
}  // namespace kick
