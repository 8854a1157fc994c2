// The real binary with a window: under Xvfb driven by xdotool (scripts/e2e_screens.sh),
// in SDL's offscreen driver with scripted input and screenshots, and the messages for
// a machine that cannot show the game.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int code = -1;
  std::string out;  // stdout and stderr together
};

Outcome Shell(const std::string& command) {
  Outcome r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

bool Have(const char* tool) {
  return Shell(std::string("command -v ") + tool + " >/dev/null").code == 0;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Width and height from a PNG's header; 0, 0 if it is none.
std::pair<int, int> PngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) |
           (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) |
           static_cast<unsigned char>(bytes[at + 3]);
  };
  return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

class WindowE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(KICKABOUT_BINARY)) << "build the kickabout target first";
    char tmpl[] = "/tmp/kickabout-window-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // One of scripts/e2e_*.sh, its output (screenshots, logs) kept in the build tree; skipped
  // when a tool it needs is missing. What it prints is kept for the record.
  static void RunScript(const std::string& name, std::initializer_list<const char*> tools) {
    for (const char* tool : tools)
      if (!Have(tool)) GTEST_SKIP() << tool << " is missing (scripts/setup.sh installs it)";
    const fs::path script =
        fs::path(__FILE__).parent_path().parent_path().parent_path() / "scripts" / (name + ".sh");
    ASSERT_TRUE(fs::exists(script)) << script;
    const fs::path out = fs::path(TEST_BUILD_DIR) / name;
    Outcome r = Shell("bash " + script.string() + " " + KICKABOUT_BINARY + " " + out.string());
    if (r.code == 77) GTEST_SKIP() << r.out;
    EXPECT_EQ(r.code, 0) << r.out;
    std::printf("%s", r.out.c_str());
  }

  // The way a new player reaches a match, as script lines: the name asked on the first
  // run, then PLAY (a friendly) and START; the match scene loads 3 s later, about frame 310.
  static constexpr int kMatchLoads = 310;
  static std::string ToTheMatch() {
    return "40 text E2E\n"
           "44 click OkButton\n"
           "90 click PlayButton\n"
           "130 click StartButton\n";
  }

  // The game in SDL's offscreen driver: a real GL context, no X server, no sound card.
  Outcome Offscreen(const std::string& args) {
    Outcome r =
        Shell("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null " + std::string(KICKABOUT_BINARY) +
              " --data-dir " + (dir_ / "data").string() + " " + args);
    // The run's record, which stderr leaves to the log file.
    r.out += Slurp(dir_ / "data" / "kickabout.log");
    return r;
  }

  fs::path dir_;
};

TEST_F(WindowE2E, WithoutADisplayItSaysHowToPlayHeadless) {
  // An unreachable display must not fall through to one of SDL's invisible drivers either.
  ASSERT_FALSE(fs::exists("/tmp/.X11-unix/X4711")) << "pick another unused display number";
  for (const char* env : {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                          "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4711"}) {
    SCOPED_TRACE(env);
    Outcome r = Shell(std::string(env) + " " + KICKABOUT_BINARY + " --data-dir " + dir_.string() +
                      " --frames 1");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.out.find("kickabout: no display found (DISPLAY/WAYLAND_DISPLAY unset or "
                         "unreachable). Run `kickabout sim` for headless matches, or start an X "
                         "server (e.g. Xvfb)."),
              std::string::npos)
        << r.out;
  }
}

TEST_F(WindowE2E, WithoutGl33OrEs30ItNamesWhatItFoundAndThePackage) {
  Outcome r = Offscreen("--frames 1 ");
  if (r.code != 0) GTEST_SKIP() << "no GL in SDL's offscreen driver here: " << r.out;
  r = Shell(
      "MESA_GL_VERSION_OVERRIDE=2.1 MESA_GLES_VERSION_OVERRIDE=2.0 SDL_VIDEODRIVER=offscreen " +
      std::string(KICKABOUT_BINARY) + " --data-dir " + dir_.string() + " --frames 1");
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.out.find("offers only OpenGL 2.1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("libgl1-mesa-dri"), std::string::npos) << r.out;
}

TEST_F(WindowE2E, OpenGlEs30ServesWhenDesktopGlFallsShort) {
  const fs::path shot = dir_ / "es.png";
  Outcome r = Shell("MESA_GL_VERSION_OVERRIDE=2.1 SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null " +
                    std::string(KICKABOUT_BINARY) + " --data-dir " + dir_.string() +
                    " --frames 3 --screenshot 2:" + shot.string());
  r.out += Slurp(dir_ / "kickabout.log");
  if (r.out.find("no OpenGL ES 3.0 context") != std::string::npos)
    GTEST_SKIP() << "no OpenGL ES 3.0 either: " << r.out;
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("window: OpenGL ES 3.0"), std::string::npos) << r.out;
  EXPECT_EQ(PngSize(Slurp(shot)), std::make_pair(1280, 720));
}

TEST_F(WindowE2E, TheRendererBenchmarkFramesEveryFigureAndReportsEachLine) {
  const fs::path shot = dir_ / "bench.png";
  Outcome r = Shell("SDL_VIDEODRIVER=offscreen " + std::string(KICKABOUT_BINARY) +
                    " render-bench --frames 3 --screenshot " + shot.string());
  if (r.out.find("no GL context") != std::string::npos)
    GTEST_SKIP() << "no GL in SDL's offscreen driver here: " << r.out;
  ASSERT_EQ(r.code, 0) << r.out;
  // Each figure is said, whatever it comes to: how fast is for the reader, not for the test.
  for (const char* line :
       {R"(empty frame +[0-9.]+ frames/s +p50 +[0-9.]+ ms +p99 +[0-9.]+ ms)",
        R"(one flat quad +[0-9.]+ frames/s)", R"(main menu +[0-9.]+ frames/s)",
        R"(cup screen +[0-9.]+ frames/s)", R"(match scene +[0-9.]+ frames/s)",
        R"(match scene: [0-9.]+ of the flat quad's rate)", R"(match rate / empty rate: [0-9.]+)",
        R"(flat quad / match: [0-9.]+)", R"(flat quad rate / empty rate: [0-9.]+)",
        R"(match scene: 12 of 12 players and keepers on screen)"})
    EXPECT_TRUE(std::regex_search(r.out, std::regex(line))) << line << "\n" << r.out;
  for (const char* name : {"bench.png", "bench-menu.png", "bench-cup.png"})
    EXPECT_EQ(PngSize(Slurp(dir_ / name)), std::make_pair(1280, 720)) << name;
}

TEST_F(WindowE2E, ScriptedPassChangesWhatTheSameSeedShows) {
  // Through the menus to a friendly; the HUD comes a second into the match; the user's side
  // waits to kick off until Pass. Each run starts from a fresh data directory.
  const std::string frames = "--seed 7 --window 640x360 --frames 461 ";
  std::ofstream(dir_ / "menus.txt") << ToTheMatch();
  std::ofstream(dir_ / "pass.txt") << ToTheMatch() << "# Pass, at its place for a 640x360 window\n"
                                   << "410 mouse down 475 302\n"
                                   << "414 mouse up 475 302\n";
  const fs::path a = dir_ / "a.png", b = dir_ / "b.png", c = dir_ / "c.png";
  auto fresh = [&] { fs::remove_all(dir_ / "data"); };
  const std::string menus = " --script " + (dir_ / "menus.txt").string() + " ";
  fresh();
  Outcome ra = Offscreen(frames + menus + "--screenshot 460:" + a.string());
  if (ra.code != 0 && ra.out.find("OpenGL") != std::string::npos)
    GTEST_SKIP() << "no GL in SDL's offscreen driver here: " << ra.out;
  ASSERT_EQ(ra.code, 0) << ra.out;
  fresh();
  Outcome rb = Offscreen(frames + menus + "--screenshot 460:" + b.string());
  fresh();
  Outcome rc = Offscreen(frames + "--screenshot 460:" + c.string() + " --script " +
                         (dir_ / "pass.txt").string());
  ASSERT_EQ(rb.code, 0) << rb.out;
  ASSERT_EQ(rc.code, 0) << rc.out;
  EXPECT_NE(ra.out.find("screenshot of frame 460"), std::string::npos) << ra.out;
  EXPECT_NE(ra.out.find("first frame after "), std::string::npos) << ra.out;

  const std::string pa = Slurp(a), pb = Slurp(b), pc = Slurp(c);
  EXPECT_EQ(PngSize(pa), std::make_pair(640, 360));
  EXPECT_EQ(pa, pb) << "the same seed without input draws the same frame";
  ASSERT_NE(pa, pc);
  // The tutorial's text changes with the press too; the players only move after a kick-off.
  if (!Have("convert")) GTEST_SKIP() << "ImageMagick is missing: the pitch itself was not compared";
  Outcome diff = Shell("convert " + a.string() + " " + c.string() +
                       " -compose difference -composite -crop 250x100+195+110 +repage "
                       "-format '%[fx:mean]' info:");
  ASSERT_EQ(diff.code, 0) << diff.out;
  EXPECT_GT(std::stod(diff.out), 0.01) << "the players stood still after the scripted Pass";
}

TEST_F(WindowE2E, F11GoesFullScreenAndBackAndTheFrameFollowsTheWindow) {
  std::ofstream(dir_ / "f11.txt")
      << "30 key down f11\n31 key up f11\n50 key down f11\n51 key up f11\n";
  const fs::path full = dir_ / "full.png", back = dir_ / "back.png";
  Outcome r = Offscreen("--window 640x360 --frames 71 --script " + (dir_ / "f11.txt").string() +
                        " --screenshot 40:" + full.string() + " --screenshot 70:" + back.string());
  if (r.code != 0 && r.out.find("OpenGL") != std::string::npos)
    GTEST_SKIP() << "no GL in SDL's offscreen driver here: " << r.out;
  ASSERT_EQ(r.code, 0) << r.out;
  const auto full_size = PngSize(Slurp(full));
  EXPECT_GT(full_size.first, 0);
  EXPECT_NE(full_size, std::make_pair(640, 360)) << "full screen takes the desktop's size";
  EXPECT_EQ(PngSize(Slurp(back)), std::make_pair(640, 360)) << "and gives the window its size back";
}

TEST_F(WindowE2E, BadTestOptionsAreRefusedInOneLine) {
  std::ofstream(dir_ / "bad.txt") << "10 key down space\n12 jump\n";
  Outcome r = Offscreen("--frames 5 --script " + (dir_ / "bad.txt").string());
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.out.find("line 2: cannot read \"12 jump\""), std::string::npos) << r.out;

  r = Shell(std::string(KICKABOUT_BINARY) + " --screenshot shot.png");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("--screenshot: takes FRAME:PATH"), std::string::npos) << r.out;

  r = Offscreen("--frames 5 --screenshot 50:" + (dir_ / "late.png").string());
  EXPECT_NE(r.code, 0) << "a screenshot that never came is a failure";
  EXPECT_NE(r.out.find("before the screenshot of frame 50"), std::string::npos) << r.out;
}

// How much sooner depends on the machine: the times are printed, the frames compared.
TEST_F(WindowE2E, UnthrottledGivesTheSameFramesWithoutThePacing) {
  const std::string frames = "--seed 7 --window 480x270 --frames 150 ";
  const fs::path a = dir_ / "paced.png", b = dir_ / "fast.png";
  auto timed = [&](const std::string& args, double* seconds) {
    const auto start = std::chrono::steady_clock::now();
    Outcome r = Offscreen(args);
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
  };
  double paced = 0, fast = 0;
  Outcome ra = timed(frames + "--screenshot 149:" + a.string(), &paced);
  if (ra.code != 0 && ra.out.find("OpenGL") != std::string::npos)
    GTEST_SKIP() << "no GL in SDL's offscreen driver here: " << ra.out;
  ASSERT_EQ(ra.code, 0) << ra.out;
  Outcome rb = timed(frames + "--unthrottled --screenshot 149:" + b.string(), &fast);
  ASSERT_EQ(rb.code, 0) << rb.out;
  EXPECT_NE(ra.out.find("exit at frame 150: "), std::string::npos) << ra.out;
  EXPECT_EQ(ra.out.find("no 60 Hz slots"), std::string::npos) << "the paced run keeps 60 Hz slots";
  EXPECT_NE(rb.out.find("vsync off"), std::string::npos) << rb.out;
  EXPECT_NE(rb.out.find("exit at frame 150: unthrottled, no 60 Hz slots"), std::string::npos)
      << rb.out;
  EXPECT_EQ(Slurp(a), Slurp(b)) << "the same frame, drawn at its own pace or as fast as it can";
  std::printf("150 frames: %.2f s paced, %.2f s unthrottled\n", paced, fast);
}

TEST_F(WindowE2E, TheGameWritesTheEventLogToAFileAFifoOrStandardOutput) {
  const fs::path file = dir_ / "events.jsonl";
  std::ofstream(dir_ / "menus.txt") << ToTheMatch();
  Outcome r = Offscreen("--unthrottled --frames 330 --window 320x180 --script " +
                        (dir_ / "menus.txt").string() + " --events " + file.string());
  if (r.code != 0 && r.out.find("OpenGL") != std::string::npos)
    GTEST_SKIP() << "no GL in SDL's offscreen driver here: " << r.out;
  ASSERT_EQ(r.code, 0) << r.out;
  std::ifstream in(file);
  std::string line;
  std::vector<std::string> seen;
  while (std::getline(in, line)) {
    auto j = nlohmann::json::parse(line);
    for (const char* field : {"t", "clock", "frame", "type"})
      ASSERT_TRUE(j.contains(field)) << line;
    if (j["type"] == "scene") seen.push_back("scene " + std::to_string(j["index"].get<int>()));
    if (j["type"] == "screen" && j["path"] == "Menu/Loading") seen.push_back("loading");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"scene 0", "loading", "scene 1"}));

  r = Offscreen("--unthrottled --frames 3 --window 320x180 --events - 2>/dev/null");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find(R"({"clock":0.0,"frame":0,"index":0,"t":0.0,"type":"scene"})"),
            std::string::npos)
      << r.out;

  // A FIFO is written to as it is, once something reads it, and stays a FIFO.
  const fs::path fifo = dir_ / "events.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string through_fifo;
  std::thread reader([&] { through_fifo = Slurp(fifo); });
  r = Offscreen("--unthrottled --frames 3 --window 320x180 --events " + fifo.string());
  reader.join();
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(through_fifo.find(R"("type":"scene")"), std::string::npos) << through_fifo;
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(WindowE2E, TheConfigFileSetsTheWindowAndTheCommandLineWins) {
  const fs::path config = dir_ / "config.json", shot = dir_ / "shot.png";
  std::ofstream(config) << R"({"window": {"width": 480, "height": 270}, "match_minutes": "x"})";
  Outcome r =
      Offscreen("--config " + config.string() + " --frames 2 --screenshot 1:" + shot.string());
  if (r.code != 0 && r.out.find("OpenGL") != std::string::npos)
    GTEST_SKIP() << "no GL in SDL's offscreen driver here: " << r.out;
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(PngSize(Slurp(shot)), std::make_pair(480, 270));
  EXPECT_NE(r.out.find("config " + config.string() +
                       ": \"match_minutes\" is not a whole number; using its default"),
            std::string::npos)
      << r.out;
  r = Offscreen("--config " + config.string() +
                " --window 320x180 --frames 2 --screenshot 1:" + shot.string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(PngSize(Slurp(shot)), std::make_pair(320, 180));
  // With no file where XDG_CONFIG_HOME points, nothing is said at all.
  r = Shell("XDG_CONFIG_HOME=" + dir_.string() +
            "/none SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null " + KICKABOUT_BINARY +
            " --data-dir " + (dir_ / "data").string() + " --frames 2");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("config"), std::string::npos) << r.out;
}

TEST_F(WindowE2E, ScreensUnderXvfbDrivenByXdotool) {
  RunScript("e2e_screens", {"Xvfb", "xdotool", "import", "convert"});
}

// The window's size and place as the start-up line in `out` tells them.
bool OpenedAt(const std::string& out, int* w, int* h, int* x, int* y) {
  const size_t at = out.find(" x ", out.find("vsync"));
  if (at == std::string::npos) return false;
  return std::sscanf(out.c_str() + out.rfind(", ", at) + 2, "%d x %d at (%d, %d)", w, h, x, y) == 4;
}

// Shell lines run one after another on an 800x600 Xvfb display of their own, "$GAME"
// standing for the game with its data directory; each line's output comes back on its own.
// A display that could not be had fails the run with the reason in `*trouble`.
std::vector<std::string> RunsOnASmallDisplay(const fs::path& dir,
                                             const std::vector<std::string>& lines, int* code,
                                             std::string* trouble) {
  const fs::path script = dir / "small_display.sh";
  {
    std::ofstream out(script);
    // --verbose: the run's record, the window's line among it, shows on stderr too.
    out << "GAME=\"env ALSOFT_DRIVERS=null " << KICKABOUT_BINARY << " --verbose --data-dir "
        << (dir / "data").string() << "\"\n"
        << ". '" << TEST_SOURCE_DIR << "/../scripts/xvfb.sh'\n"
        << "start_xvfb '" << (dir / "xvfb.log").string()
        << "' 800x600x24 || { echo \"$xvfb_error\"; exit 1; }\n";
    for (const std::string& line : lines)
      out << "echo '=== run'; " << line << " || echo \"=== failed: exit code $?\"\n";
    out << "kill $xvfb_pid\n";
  }
  Outcome r = Shell("bash " + script.string());
  *code = r.code;
  *trouble = r.out.substr(0, r.out.find("=== run"));
  std::vector<std::string> outs;
  for (size_t at = r.out.find("=== run"); at != std::string::npos;) {
    const size_t next = r.out.find("=== run", at + 1);
    outs.push_back(r.out.substr(at, next == std::string::npos ? next : next - at));
    at = next;
  }
  return outs;
}

// On a display smaller than the window asked for, the window shrinks into the display's
// usable area, keeping its shape, and opens wholly on screen.
TEST_F(WindowE2E, TheFirstWindowFitsASmallDisplay) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!Have(tool)) GTEST_SKIP() << tool << " is missing (scripts/setup.sh installs it)";
  int code = 0;
  std::string trouble;
  const auto outs =
      RunsOnASmallDisplay(dir_, {"$GAME --window 1280x720 --frames 5"}, &code, &trouble);
  ASSERT_EQ(code, 0) << trouble;
  ASSERT_EQ(outs.size(), 1u);
  int w = 0, h = 0, x = -1, y = -1;
  ASSERT_TRUE(OpenedAt(outs[0], &w, &h, &x, &y)) << outs[0];
  EXPECT_LE(w, 800);
  EXPECT_LE(h, 600);
  EXPECT_GE(x, 0);
  EXPECT_GE(y, 0);
  EXPECT_LE(x + w, 800);
  EXPECT_LE(y + h, 600);
  EXPECT_NEAR(static_cast<double>(w) / h, 16.0 / 9.0, 0.02);
}

// The next start opens where the last window was, when that still lies on the display;
// --window wins, and a place off the display or a damaged file fall back to the fitting.
TEST_F(WindowE2E, TheLastWindowsSizeAndPlaceAreKept) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!Have(tool)) GTEST_SKIP() << tool << " is missing (scripts/setup.sh installs it)";
  const fs::path kept = dir_ / "data" / "window.json";
  const std::string keep = " > " + kept.string();
  int code = 0;
  std::string trouble;
  const auto outs = RunsOnASmallDisplay(
      dir_,
      {"$GAME --window 640x360 --frames 3",
       "$GAME --frames 3; echo '{\"x\":50,\"y\":40,\"width\":600,\"height\":340}'" + keep,
       "$GAME --frames 3; echo '{\"x\":700,\"y\":40,\"width\":600,\"height\":340}'" + keep,
       "$GAME --frames 3; echo damaged" + keep, "$GAME --frames 3"},
      &code, &trouble);
  ASSERT_EQ(code, 0) << trouble;
  ASSERT_EQ(outs.size(), 5u);
  struct Want {
    int w, h, x, y;  // -1: any, as long as it is on the display
  };
  const Want wants[] = {{640, 360, -1, -1},  // asked for, centred
                        {640, 360, -1, -1},  // the size kept from the last run
                        {600, 340, 50, 40},  // the place in the file, as it is
                        {600, 340, -1, -1},  // off the display's right edge: fitted, centred
                        {-1, -1, -1, -1}};   // damaged: the usual first window
  for (size_t i = 0; i < outs.size(); ++i) {
    SCOPED_TRACE(outs[i]);
    int w = 0, h = 0, x = -1, y = -1;
    ASSERT_TRUE(OpenedAt(outs[i], &w, &h, &x, &y));
    if (wants[i].w >= 0) EXPECT_EQ(w, wants[i].w);
    if (wants[i].h >= 0) EXPECT_EQ(h, wants[i].h);
    if (wants[i].x >= 0) EXPECT_EQ(x, wants[i].x);
    if (wants[i].y >= 0) EXPECT_EQ(y, wants[i].y);
    EXPECT_GE(x, 0);
    EXPECT_LE(x + w, 800);
    EXPECT_EQ(outs[i].find("=== failed"), std::string::npos);
  }
  EXPECT_NE(outs[4].find("window.json is damaged"), std::string::npos);
  std::ifstream in(kept);
  std::string last((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(last.find("\"width\":"), std::string::npos) << "the last run's place, rewritten";
}

// Promoted games from a local feed on the menus, the quit prompt and the result screen.
TEST_F(WindowE2E, PromotedGamesFromALocalFeedOpenTheirStorePages) {
  RunScript("e2e_promoted", {"Xvfb", "xdotool", "python3"});
}

// The menus from a first launch to a won cup level and back, then a friendly (see the script).
TEST_F(WindowE2E, MenusFromTheFirstLaunchToAMatchAndBack) {
  RunScript("e2e_menus", {"Xvfb", "xdotool", "sqlite3", "python3"});
}

// The friendly's lists in windows of many shapes, and every path into a match with where it
// stores (scripts/e2e_paths.sh).
TEST_F(WindowE2E, EveryWayIntoAMatchPlaysWhatWasChosenAndStoresWhereItBelongs) {
  RunScript("e2e_paths", {"Xvfb", "xdotool", "sqlite3", "python3"});
}

}  // namespace
