/*
 * Turns a few numbers and a shared table into ground, bands and props as child objects.
 * CheckContent throws on numbers that cannot be laid out, while Build quietly returns on the main
 * ones and otherwise works once. Build draws each prop's place, kind, turn and size from one
 * seeded stream, first beside the roads and then between them, and hands them to PropPlacer, which
 * makes the objects. Positions, sizes and turns pass through AsWritten, so they are rounded the
 * same way each time. Lookups into the table rely on SceneryData::OnLoaded having checked it.
 */
#include "game/looks/Scenery.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/ContentError.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/world/World.h"
#include "game/looks/ExactArithmetic.h"
#include "game/looks/SceneryRandom.h"

namespace {

// To `digits` decimals, as the content tool rounded the numbers it wrote into a level (to the
// nearest, a tie to even, on the double's exact value), then read as the content loader reads a
// number: a double made a float.
float AsWritten(double v, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return static_cast<float>(std::strtod(text, nullptr));
}

// To a whole number, a tie to even.
int HalfEvenWhole(double v) {
  // Floor rounds down for negatives too, so rest stays from 0 up to 1. A tie goes up only from an
  // odd number: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2.
  const double down = std::floor(v);
  const double rest = v - down;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(down, 2.0) != 0)) return static_cast<int>(down) + 1;
  return static_cast<int>(down);
}

// Reads three numbers unchecked: SceneryData::OnLoaded lets through only grounds of three or four.
// Alpha is 1 when left out.
engine::Color LandColour(const std::vector<double>& c) {
  return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
          c.size() > 3 ? static_cast<float>(c[3]) : 1.0f};
}

engine::GameObject* ShapeObject(const std::string& name, engine::GameObject* parent, const std::string& shape,
                                engine::Vec3 size, engine::Color colour) {
  engine::GameObject* o = engine::CreateObject(name, parent);
  auto* mesh = o->AddComponent<engine::MeshRenderer>();
  mesh->shape = shape;
  mesh->size = size;
  mesh->materials = {engine::Material{colour}};
  return o;
}

// Makes one object per prop with a child for each part. The count runs on through both passes of
// Build, so each prop of a level gets its own number in its name. It keeps references to the table
// and the land, so it must not outlive them.
struct PropPlacer {
  const SceneryData& data;
  const SceneryLand& land;
  engine::GameObject* under;
  int count = 0;

  void Prop(const SceneryProp& prop, double x, double z, double turn, double size) {
    engine::GameObject* root = engine::CreateObject("Prop " + std::to_string(count++), under);
    root->transform.localPosition = {AsWritten(x, 3), data.propHeight, AsWritten(z, 3)};
    root->transform.localRotation = engine::Quat::Euler(0, AsWritten(turn, 1), 0);
    for (const SceneryPart& part : prop.parts) {
      // One axis of a part for this prop's size: fixed 0.2 with growth 0.5 at size 1.5 gives 0.95.
      // The lambda is a function of its own, so it carries its own MM_NO_FMA.
      auto at = [&](const std::vector<double>& fixed, const std::vector<double>& growth, int i) {
        MM_NO_FMA
        return AsWritten(fixed[i] + growth[i] * size, 4);
      };
      // No paint, or a word not listed here, falls through to the part's own colour.
      const engine::Color colour = part.paint == "leaf"     ? land.leaf
                                   : part.paint == "rock"   ? land.rock
                                   : part.paint == "flower" ? land.flower
                                                            : part.colour;
      engine::GameObject* o =
          ShapeObject(part.name, root, part.shape,
                      {at(part.size, part.sizeGrowth, 0), at(part.size, part.sizeGrowth, 1),
                       at(part.size, part.sizeGrowth, 2)},
                      colour);
      o->transform.localPosition = {at(part.position, part.positionGrowth, 0),
                                    at(part.position, part.positionGrowth, 1),
                                    at(part.position, part.positionGrowth, 2)};
      if (part.rotation.x != 0 || part.rotation.y != 0 || part.rotation.z != 0)
        o->transform.localRotation = engine::Quat::Euler(part.rotation);
    }
  }
};

// How many props the layout places: beside the roads at most one every gapFrom / density.
double MostPropsOf(const SceneryData& d, double density, double roadEnd, std::size_t strips) {
  // An upper bound found without drawing: it takes every gap as the smallest. With firstZ 0,
  // roadEnd 40, pastEnd 10, gapFrom 2 and density 1, it allows 26 props a side, 52 in all, where
  // at most 25 a side fit. A road ending before firstZ counts as length 0.
  MM_NO_FMA
  const double beside =
      2 * (std::fmax(0.0, roadEnd + d.beside.pastEnd - d.beside.firstZ) * density / d.beside.gapFrom + 1);
  return beside + static_cast<double>(strips) * std::fmax(0, HalfEvenWhole(d.between.perDensity * density));
}

}  // namespace

void Scenery::CheckContent() const {
  // Written as "not in range" so that a NaN, which fails every comparison, is refused too; the
  // checks on roadEnd and between work the same way.
  if (!(density > 0 && density <= 100))
    throw engine::ContentError("", "/density", "is more than 0, up to 100");
  if (seed < 0) throw engine::ContentError("", "/seed", "is 0 or more, not " + std::to_string(seed));
  if (!(std::fabs(roadEnd) <= engine::kContentExtent))
    throw engine::ContentError("", "/roadEnd", "a road's end is a finite number within the content's extent");
  for (std::size_t i = 0; i < between.size(); ++i)
    if (!(std::fabs(between[i]) <= engine::kContentExtent))
      throw engine::ContentError("", "/between/" + std::to_string(i),
                                 "a finite number within the content's extent");
  const SceneryData* d = data.Get();
  if (!d) throw engine::ContentError("", "/data", "names no scenery table");
  if (!d->Land(land)) {
    std::string known;
    for (const SceneryLand& l : d->lands) known += (known.empty() ? "" : ", ") + l.name;
    throw engine::ContentError(
        "", "/land", "is one of the lands of " + d->name + " (" + known + "), not \"" + land + "\"");
  }
  // Comes last because it needs the table and numbers already known to be in range.
  if (MostPropsOf(*d, density, roadEnd, between.size()) > kMostProps)
    throw engine::ContentError(
        "", "/density",
        "places more than " + std::to_string(kMostProps) + " props: fewer, or a shorter road");
}

void Scenery::Build() {
  MM_NO_FMA
  if (built_) return;
  const SceneryData* d = data.Get();
  // With no table, l is null as well, so the test below returns before it dereferences d.
  const SceneryLand* l = d ? d->Land(land) : nullptr;
  // What the content check refuses, refused here too for a component set up in code.
  if (!l || !(density > 0) || MostPropsOf(*d, density, roadEnd, between.size()) > kMostProps) return;
  // Set only after the numbers pass, so a refused Build can be called again once they are
  // corrected.
  built_ = true;
  engine::GameObject* self = &gameObject();

  // The ground first, its bands on it, then the props, as the level's file once listed them.
  const SceneryGround& g = d->ground;
  engine::GameObject* ground = ShapeObject("Ground", self, "box", g.size, LandColour(l->ground));
  ground->transform.localPosition = g.position;
  // Only red, green and blue are darkened or lightened; alpha stays the ground's own.
  const engine::Color shade{AsWritten(l->ground[0] * g.bandShade, 3),
                            AsWritten(l->ground[1] * g.bandShade, 3),
                            AsWritten(l->ground[2] * g.bandShade, 3),
                            l->ground.size() > 3 ? static_cast<float>(l->ground[3]) : 1.0f};
  for (int k = 0; k < g.bands; ++k) {
    // Bands are children of the ground, so their places are relative to it. With firstBand -10 and
    // bandStep 4, band 2 lies at -2.
    engine::GameObject* band = ShapeObject("Band " + std::to_string(k), ground, "box", g.bandSize, shade);
    band->transform.localPosition = {0, g.bandHeight, AsWritten(g.firstBand + g.bandStep * k, 2)};
  }

  // Everything below shares this one stream, so adding, removing or reordering a draw changes
  // every prop after it, in every level.
  SceneryRandom random(static_cast<std::uint32_t>(seed));
  PropPlacer place{*d, *l, self};
  const SceneryBeside& b = d->beside;
  for (int side = -1; side <= 1; side += 2) {
    // The step is at the end of the body, as it is drawn too. OnLoaded requires gapFrom above 0,
    // which is what lets this loop end.
    for (double z = b.firstZ; z < roadEnd + b.pastEnd;) {
      // Each draw has its own statement because C++ leaves the order of evaluating a call's
      // arguments open, and the order of draws is the layout.
      const double x = side * random.Between(b.from, b.to);
      // Dereferenced below without a test: OnLoaded has checked that the land lists props and that
      // each name is found.
      const SceneryProp* prop = d->Prop(l->props[random.Below(static_cast<std::uint32_t>(l->props.size()))]);
      const double turn = random.Between(0, b.turnTo);
      const double size = random.Between(b.sizeFrom, b.sizeTo);
      place.Prop(*prop, x, z, turn, size);
      // Density shortens the gap: a drawn gap of 3 moves on 1.5 at density 2.
      z += random.Between(b.gapFrom, b.gapTo) / density;
    }
  }
  // Only low things between the roads, so that they hide no unit.
  const SceneryBetween& s = d->between;
  // The same rounding as in MostPropsOf, so the bound holds. With perDensity 5, density 0.5 gives
  // 2 props a strip and 0.7 gives 4.
  const int perStrip = HalfEvenWhole(s.perDensity * density);
  for (double x : between) {
    for (int i = 0; i < perStrip; ++i) {
      const double z = random.Between(s.fromZ, roadEnd - s.beforeEnd);
      // One draw is used whichever prop is picked. Size is not drawn here, unlike beside the
      // roads.
      const SceneryProp* prop = d->Prop(random.Unit() < s.lowShare ? s.low : s.other);
      const double off = random.Between(-s.jitter, s.jitter);
      const double turn = random.Between(0, s.turnTo);
      place.Prop(*prop, x + off, z, turn, s.size);
    }
  }
}
