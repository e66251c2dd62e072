// mergemarch-headless: plays the game from a script without a display and writes a trace.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/headless/CommandLine.h"
#include "app/headless/Runner.h"

int main(int argc, char** argv) {
  CLI::App app{"Plays Merge March from a script and writes a trace (JSON Lines)."};
  headless::RunOptions options;
  options.assetsDir = MM_ASSETS_DIR;
  std::string script = "-";
  std::string tracePath;
  std::string screen = "1080x2340";
  app.add_option("--assets", options.assetsDir, "content root")->check(CLI::ExistingDirectory);
  app.add_option("--data-dir", options.dataDir, "folder of the stored settings");
  app.add_flag("--memory", options.memory, "keep the stored settings in memory");
  app.add_option("--seed", options.seed, "seed of the run's random source");
  app.add_option("--dt", options.dt, "frame duration in seconds")->check(CLI::PositiveNumber);
  app.add_option("--screen", screen, "screen size, WxH");
  app.add_option("--script", script, "script file, - for standard input");
  app.add_option("--trace", tracePath, "trace file (default standard output)");
  try {
    app.parse(argc, argv);
    int w = 0, h = 0;
    char x = 0;
    std::istringstream in(screen);
    if (!(in >> w >> x >> h) || x != 'x' || w <= 0 || h <= 0 || !in.eof())
      throw CLI::ValidationError("--screen", "expected WxH, e.g. 1080x2340");
    options.screenWidth = w;
    options.screenHeight = h;
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }

  std::string text;
  if (!headless::ReadScript(script, text, std::cerr)) return 2;
  std::ofstream traceFile;
  std::ostream* trace = headless::OpenTrace(tracePath, traceFile, std::cerr);
  if (!trace) return 2;
  headless::Runner runner(options, *trace);
  return runner.RunScript(text, std::cerr);
}
