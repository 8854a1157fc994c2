#include <cstdio>

#include "app/options.h"
#include "app/progress_report.h"
#include "app/run_context.h"
#include "app/sim.h"

int main(int argc, char** argv) {
  kick::app::Options options;
  if (auto code = kick::app::parse(argc, argv, options)) return *code;
  if (options.command == "sim") return kick::app::run_sim(options.sim);
  auto context = kick::app::RunContext::open(options);
  if (!context) return 1;
  if (options.command == "progress") return kick::app::print_progress(stdout);
  std::fprintf(stderr,
               "kickabout: this build has no window yet; `kickabout sim` plays matches headless and "
               "`kickabout progress` prints the saved progress.\n");
  return 2;
}
