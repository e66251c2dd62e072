// mergemarch-headless: plays the game from a script without a display and writes a trace; with
// --bot, the auto-player plays sittings of it and reports how they went.

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

#include "app/headless/AutoPlayer.h"
#include "app/headless/BotProfile.h"
#include "app/headless/BotReport.h"
#include "app/session/CommandLine.h"
#include "app/session/ExitStatus.h"
#include "app/session/Runner.h"

namespace {

// The --bot options. They are read only when `on` is set, so the others have no effect without
// --bot. `levels` stays 0 when --levels is not given, as the option itself accepts positive
// numbers only.
struct BotCommand {
  bool on = false;
  int sittings = 1;
  int levels = 0;
  int maxAttempts = 10;
  std::string report;
  std::string svg;
  bool table = false;
  bool snapshots = false;
  bool matches = false;
};

// Replaces any existing file. A failed open leaves the stream in a failed state, so the write does
// nothing and the result is false.
bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// Plays the sittings; the setup script, when given, runs at the start of each.
int PlayBot(const BotCommand& bot, headless::AutoPlayerOptions options, std::ostream& trace) {
  // `options` is a copy, so the caller's settings stay as they were.
  options.levels = bot.levels;
  options.maxAttempts = bot.maxAttempts;
  options.snapshots = bot.snapshots;
  headless::AutoPlayer player(options, trace);
  headless::BotReport report({options.run.seed, bot.levels, bot.maxAttempts, options.run.dt, bot.matches});
  int status = 0;
  for (int i = 0; i < bot.sittings; ++i) {
    headless::SittingRun sitting = player.PlaySitting(i);
    // A sitting that stopped early is reported but does not end the loop: the later ones still
    // play, and this one still goes into the report. Only a broken one changes the exit status,
    // and a good sitting after it does not set it back.
    if (!sitting.stopped.empty()) {
      std::cerr << "sitting " << i << ": " << sitting.stopped << '\n';
      if (sitting.broken) status = headless::kCrashed;
    }
    report.Add(sitting);
  }
  // The outputs come after all sittings. A file that cannot be written returns at once with
  // kBadScript, even over an earlier kCrashed, and the outputs after it are not made.
  if (!bot.report.empty() && !WriteFile(bot.report, report.ToJson().dump(2) + "\n")) {
    std::cerr << "cannot write the report " << bot.report << '\n';
    return headless::kBadScript;
  }
  if (!bot.svg.empty() && !WriteFile(bot.svg, report.Svg())) {
    std::cerr << "cannot write the picture " << bot.svg << '\n';
    return headless::kBadScript;
  }
  if (bot.table) std::cout << report.Markdown();
  return status;
}

}  // namespace

// Registers the options, parses them, then takes one of two paths: the auto-player's sittings with
// --bot, or a single run of the script. The variables bound to options are filled in by the parse,
// so nothing may use them before it.
int main(int argc, char** argv) {
  CLI::App app{"Plays Merge March from a script and writes a trace (JSON Lines)."};
  headless::RunOptions options;
  // The content root fixed at build time, set before the parse so that it serves as the default.
  options.assetsDir = MM_ASSETS_DIR;
  headless::ScriptFiles files{"-", ""};
  headless::AddRunOptions(app, options, files);
  BotCommand bot;
  app.add_flag("--bot", bot.on,
               "the auto-player plays, after the script if one is given; each sitting on a fresh device "
               "in memory, or all on the stored settings of --data-dir");
  app.add_option("--sittings", bot.sittings, "with --bot: sittings to play, each from a fresh device")
      ->check(CLI::PositiveNumber);
  app.add_option("--levels", bot.levels, "with --bot: levels a sitting plays (default: the campaign once)")
      ->check(CLI::PositiveNumber);
  app.add_option("--max-attempts", bot.maxAttempts, "with --bot: attempts at one level before a sitting ends")
      ->check(CLI::PositiveNumber);
  app.add_option("--report", bot.report, "with --bot: the report, JSON");
  app.add_option("--svg", bot.svg, "with --bot: a picture of the win rate and money per level, SVG");
  app.add_flag("--table", bot.table, "with --bot: print a Markdown table of the levels");
  app.add_flag("--bot-snapshots", bot.snapshots, "with --bot and --trace: a snapshot after every move");
  app.add_flag("--report-matches", bot.matches,
               "with --bot and --report: each sitting's levels list the seconds of every match");
  bool untaught = false;
  app.add_flag("--bot-untaught-upgrades", untaught,
               "with --bot: the player never upgrades until the upgrade lesson has shown it how, and "
               "then follows it");
  std::string profileName = "sharp";
  std::string profileFile;
  app.add_option("--profile", profileName, "with --bot: the kind of player, " + headless::ProfileNames())
      ->check(CLI::IsMember({"sharp", "casual", "hoarder"}));
  app.add_option("--profile-file", profileFile,
                 "with --bot: a file of `key = value` lines changing the --profile's knobs");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Asking for help also arrives here as a ParseError; exit prints the text and gives 0 for it,
    // which becomes kOk. A real mistake on the command line becomes kBadScript.
    return app.exit(e) == 0 ? headless::kOk : headless::kBadScript;
  }

  if (bot.on) {
    headless::AutoPlayerOptions playing;
    playing.run = options;
    // Dereferenced without a test: the IsMember check on --profile limits the name, so each name
    // in that list must be one NamedProfile knows.
    playing.profile = *headless::NamedProfile(profileName);
    if (!profileFile.empty()) {
      std::ifstream in(profileFile);
      if (!in) {
        std::cerr << "cannot read the profile " << profileFile << '\n';
        return headless::kBadScript;
      }
      // The file changes the named profile in place, so knobs it leaves out should be looked up in
      // --profile's values.
      if (!headless::ReadProfile(in, profileFile, playing.profile, std::cerr)) return headless::kBadScript;
    }
    // Comes after the profile file, so the flag wins over what the file says. It can only turn the
    // knob off.
    if (untaught) playing.profile.knobs.upgradesUntaught = false;
    // A data folder named on the command line is the device the sittings play on.
    playing.onDisk = app.count("--data-dir") > 0 && !options.memory;
    const bool scripted = app.count("--script") > 0;
    // Without --script no script is read here, while the plain run below calls ReadScript in every
    // case.
    if (scripted && !headless::ReadScript(files.script, playing.setupScript, std::cerr))
      return headless::kBadScript;
    std::ofstream traceFile;
    // A stream with no buffer is in a failed state from the start, so the player can write its
    // trace without asking whether one is wanted.
    std::ostream discarded(nullptr);  // writes nothing
    std::ostream* trace = &discarded;
    if (!files.trace.empty()) trace = headless::OpenTrace(files.trace, traceFile, std::cerr);
    if (!trace) return headless::kBadScript;
    const int status = PlayBot(bot, playing, *trace);
    // Skipped when no trace was asked for, since the discarding stream would count as failed. A
    // failed trace turns only kOk into kCrashed; any other status is kept.
    if (!files.trace.empty() && !headless::FinishTrace(*trace, files.trace, std::cerr))
      return status == headless::kOk ? headless::kCrashed : status;
    return status;
  }

  std::string text;
  // Read before the trace is opened, so a script that cannot be read ends the run without touching
  // an earlier trace file.
  if (!headless::ReadScript(files.script, text, std::cerr)) return headless::kBadScript;
  std::ofstream traceFile;
  std::ostream* trace = headless::OpenTrace(files.trace, traceFile, std::cerr);
  if (!trace) return headless::kBadScript;
  int status = headless::kOk;
  {
    // The inner block destroys the runner before FinishTrace, so anything it still writes on the
    // way out comes before the stream is checked.
    headless::Runner runner(options, *trace);
    status = runner.RunScript(text, std::cerr, files.scriptFile());
  }
  // A trace that could not be written is a run nobody can read.
  if (!headless::FinishTrace(*trace, files.trace, std::cerr) && status == headless::kOk)
    return headless::kCrashed;
  // A run that already failed keeps its own status here, even when its trace could not be written
  // either.
  return status;
}
