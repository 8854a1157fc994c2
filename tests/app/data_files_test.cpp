// The game finds its own files beside a binary in its build tree and under share/kickabout
// for one installed in games/, wherever the tree stands; a directory with the file's name,
// or the file in neither place, is no find.

#include "app/data_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

namespace kick::app {
namespace {

namespace fs = std::filesystem;

TEST(DataFiles, FoundBesideABuildTreesBinaryAndUnderAnInstalledOnesShare) {
  char tmpl[] = "/tmp/kickabout-data-XXXXXX";
  const fs::path root = mkdtemp(tmpl);
  auto file = [&](const fs::path& p) {
    fs::create_directories((root / p).parent_path());
    std::ofstream(root / p) << "x";
  };
  file("build/data/window-icon.png");
  file("usr/share/kickabout/window-icon.png");
  file("both/data/window-icon.png");
  file("both/share/kickabout/window-icon.png");
  fs::create_directories(root / "dir/data/window-icon.png");  // a directory, not a file
  fs::create_directories(root / "bare");

  struct Case {
    const char* executable;  // under root
    const char* found;       // under root; "" for nothing
  } cases[] = {
      {"build/kickabout", "build/data/window-icon.png"},
      {"usr/games/kickabout", "usr/share/kickabout/window-icon.png"},
      {"both/kickabout", "both/data/window-icon.png"},  // a build tree's own data first
      {"dir/kickabout", ""},
      {"bare/kickabout", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.executable);
    const auto found = find_data_file(kWindowIconFile, root / c.executable);
    if (*c.found)
      EXPECT_EQ(found, root / c.found);
    else
      EXPECT_FALSE(found);
  }
  EXPECT_FALSE(find_data_file(kWindowIconFile, fs::path()));
  fs::remove_all(root);

#ifndef __EMSCRIPTEN__  // the browser build has no data directory of its own
  // The real build tree: the build puts the icon where its binary looks.
  EXPECT_EQ(find_data_file(kWindowIconFile, KICKABOUT_BINARY),
            fs::path(TEST_BUILD_DIR) / "data" / kWindowIconFile);
#endif
}

}  // namespace
}  // namespace kick::app
