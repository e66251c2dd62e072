// Reads the auto-player's reports named on the command line and says whether the campaign they
// played stays balanced. The bounds are loosened for few sittings: the levels are pooled four at a
// time, and level 1 and the early investments allow one sitting out of line.
// Exit status: 0 when balanced, 1 when a bound is left (each named on standard output), 2 when a
// report cannot be read.

#include <fstream>
#include <iostream>

#include "balance/CampaignBalance.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: check-campaign REPORT.json...\n";
    return 2;
  }
  balance::Campaign campaign;
  try {
    for (int i = 1; i < argc; ++i) {
      std::ifstream in(argv[i]);
      if (!in) throw std::runtime_error(std::string("cannot read ") + argv[i]);
      balance::AddReport(campaign, nlohmann::json::parse(in));
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 2;
  }
  const int sittings = static_cast<int>(campaign.sittings.size());
  balance::Bounds bounds;
  bounds.stretch = 4;
  bounds.lateInvestors = sittings / 5;
  // One sitting in five may lose level 1 once.
  bounds.firstLevelFirstTry = sittings >= 5 ? 0.8 : 0.95;
  const std::vector<std::string> problems = balance::Problems(campaign, bounds);
  for (const std::string& p : problems) std::cout << p << '\n';
  std::cout << sittings << " sittings of " << campaign.levels
            << " levels: " << (problems.empty() ? "balanced" : "out of balance") << '\n';
  return problems.empty() ? 0 : 1;
}
