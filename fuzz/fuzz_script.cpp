// The runner's script parser on any text: a script either parses or is refused with a ScriptError
// naming its line. A script that parses and boots no game is also run (its stored values, content
// changes, checks and snapshots before a boot), which is cheap and reaches the preflight's checks.

#include <unistd.h>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "app/session/Runner.h"
#include "app/session/Script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Includes in a script read from no file are found from the working folder: the scenarios'
  // folder, so that the seeds' includes of common/ set-ups resolve.
  if (::chdir(MM_SCENARIOS_DIR) != 0) return 1;
  fuzz::ContentRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::AsText(data, size));
  std::vector<headless::Command> commands;
  try {
    commands = headless::ParseScript(text);
  } catch (const headless::ScriptError&) {
    return 0;
  }
  for (const auto& c : commands)
    if (c.kind == headless::CommandKind::Boot) return 0;
  headless::RunOptions options;
  options.assetsDir = fuzz::ContentRoot().string();
  options.memory = true;
  std::ostringstream trace, diagnostics;
  headless::Runner runner(options, trace);
  runner.RunScript(text, diagnostics);
  return 0;
}
