#pragma once
// The web build runs these programs under node (scripts/web.sh test), where a test cannot
// start another process (python3's test server, the sqlite3 tool aside, the game itself)
// nor reach threads or the browser's requests. Such tests skip there, saying why; every
// other build runs them as usual.

#include <gtest/gtest.h>

#ifdef __EMSCRIPTEN__
#define SKIP_ON_WEB(why) GTEST_SKIP() << "web build: " << (why)
#else
#define SKIP_ON_WEB(why) static_cast<void>(0)
#endif
