/*
 * Checks a scenery table as it loads and finds its lands and props by name. OnLoaded throws at the
 * first fault, with a pointer to the value where one entry is to blame. Scenery depends on these
 * checks: it indexes colours and part numbers and dereferences looked-up props without testing
 * them again, so loosening a rule here means adding a test there.
 */
#include "game/looks/SceneryData.h"

#include <cmath>

#include "engine/core/ContentChecked.h"
#include "engine/core/ContentError.h"

namespace {}  // namespace

void SceneryData::OnLoaded() {
  const std::string file = name + ".json";
  // Always throws, so the code after a failed check can take the rule as kept.
  auto fail = [&](const std::string& pointer, const std::string& why) {
    throw engine::ContentError(file, pointer, why);
  };
  for (std::size_t p = 0; p < props.size(); ++p) {
    const SceneryProp& prop = props[p];
    const std::string at = "/props/" + std::to_string(p);
    if (prop.parts.empty()) fail(at + "/parts", "a prop has at least one part");
    for (std::size_t i = 0; i < prop.parts.size(); ++i) {
      const SceneryPart& part = prop.parts[i];
      const std::string pat = at + "/parts/" + std::to_string(i);
      // Pairs each field's name with its numbers, so one loop checks all four and the error names
      // the right one.
      const std::pair<const char*, const std::vector<double>*> numbers[] = {
          {"size", &part.size},
          {"sizeGrowth", &part.sizeGrowth},
          {"position", &part.position},
          {"positionGrowth", &part.positionGrowth}};
      for (const auto& [field, values] : numbers) {
        if (values->size() != 3) fail(pat + "/" + field, "expected [x, y, z], three numbers");
        for (double v : *values)
          if (!std::isfinite(v) || std::fabs(v) > engine::kContentExtent)
            fail(pat + "/" + field,
                 "a number within " + std::to_string(static_cast<int>(engine::kContentExtent)));
      }
      // PropPlacer would paint an unknown word in the part's own colour without complaint, so a
      // misspelling has to be caught here.
      if (!part.paint.empty() && part.paint != "leaf" && part.paint != "rock" && part.paint != "flower")
        fail(pat + "/paint",
             "is leaf, rock, flower or left out (the part's own colour), not \"" + part.paint + "\"");
    }
  }
  for (std::size_t l = 0; l < lands.size(); ++l) {
    const SceneryLand& land = lands[l];
    const std::string at = "/lands/" + std::to_string(l);
    if (land.ground.size() != 3 && land.ground.size() != 4)
      fail(at + "/ground", "expected a colour [r, g, b] or [r, g, b, a]");
    // The negated form refuses NaN as well as numbers out of range.
    for (double c : land.ground)
      if (!(c >= 0 && c <= 1)) fail(at + "/ground", "a colour's numbers are 0 to 1");
    if (land.props.empty()) fail(at + "/props", "a land has at least one prop");
    for (std::size_t i = 0; i < land.props.size(); ++i)
      if (!Prop(land.props[i]))
        fail(at + "/props/" + std::to_string(i), "names no prop of /props: \"" + land.props[i] + "\"");
  }
  // Both names must exist even when lowShare would leave one of them unpicked.
  if (!Prop(between.low)) fail("/between/low", "names no prop of /props: \"" + between.low + "\"");
  if (!Prop(between.other)) fail("/between/other", "names no prop of /props: \"" + between.other + "\"");
  // A gap of nothing would never reach the road's end.
  if (!(beside.gapFrom > 0) || !(beside.gapTo >= beside.gapFrom) || !std::isfinite(beside.gapTo))
    fail("/beside/gapFrom", "the gap between two props is more than 0, and gapTo at least gapFrom");
  // The gaps are left out, having been checked above. A NaN or an infinity here would spread into
  // the props' places or the count of them.
  const double spans[] = {beside.from,     beside.to,         beside.firstZ,    beside.pastEnd,
                          beside.turnTo,   beside.sizeFrom,   beside.sizeTo,    between.perDensity,
                          between.fromZ,   between.beforeEnd, between.lowShare, between.jitter,
                          between.turnTo,  between.size,      ground.firstBand, ground.bandStep,
                          ground.bandShade};
  for (double v : spans)
    if (!std::isfinite(v) || std::fabs(v) > engine::kContentExtent)
      fail("", "the layout's numbers are finite and within " +
                   std::to_string(static_cast<int>(engine::kContentExtent)));
  // Bands are not part of the prop limit, so they have their own. Zero is allowed and gives plain
  // ground.
  if (ground.bands < 0 || ground.bands > 1000) fail("/ground/bands", "is 0 to 1000");
}

// Names must match exactly, and the first of two equal names wins. The pointer is into the vector,
// so it holds only while lands is unchanged; null means no such land.
const SceneryLand* SceneryData::Land(const std::string& land) const {
  for (const SceneryLand& l : lands)
    if (l.name == land) return &l;
  return nullptr;
}

// Works as Land does; OnLoaded uses it to test names, and Scenery to fetch the props it places.
const SceneryProp* SceneryData::Prop(const std::string& prop) const {
  for (const SceneryProp& p : props)
    if (p.name == prop) return &p;
  return nullptr;
}
