// mergemarch-headless: plays the game from a script without a display and writes a trace.

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

#include "app/headless/CommandLine.h"
#include "app/headless/ExitStatus.h"
#include "app/headless/Runner.h"

int main(int argc, char** argv) {
  CLI::App app{"Plays Merge March from a script and writes a trace (JSON Lines)."};
  headless::RunOptions options;
  options.assetsDir = MM_ASSETS_DIR;
  headless::ScriptFiles files{"-", ""};
  headless::AddRunOptions(app, options, files);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? headless::kOk : headless::kBadScript;
  }

  std::string text;
  if (!headless::ReadScript(files.script, text, std::cerr)) return headless::kBadScript;
  std::ofstream traceFile;
  std::ostream* trace = headless::OpenTrace(files.trace, traceFile, std::cerr);
  if (!trace) return headless::kBadScript;
  headless::Runner runner(options, *trace);
  return runner.RunScript(text, std::cerr, files.scriptFile());
}
