#pragma once
// How the game lays out a level's scenery (Tables/Scenery): the kinds of land, the props' shapes,
// and where the props go, beside the roads and between them, over a banded ground. The numbers
// that feed the layout's arithmetic are doubles, so that a level's props stand exactly where the
// content tool once wrote them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/scene/Fields.h"

// A kind of land: its ground's colour (red, green, blue and optionally alpha), its props' leaf,
// stone and bloom colours, and the props beside its roads, each drawn evenly from the list.
struct SceneryLand {
  std::string name;
  std::vector<double> ground;
  engine::Color leaf, rock, flower;
  std::vector<std::string> props;
  void Fields(engine::FieldVisitor& f) {
    f("name", name);
    f("ground", ground);
    f("leaf", leaf);
    f("rock", rock);
    f("flower", flower);
    f("props", props);
  }
};

// A part of a prop: each of its numbers is `fixed + growth * size`, for the prop's size; painted
// in its land's leaf, rock or flower colour, or, with no paint, in its own colour.
struct SceneryPart {
  std::string name, shape;
  std::vector<double> size, sizeGrowth, position, positionGrowth;
  engine::Vec3 rotation{};  // Euler degrees
  std::string paint;
  engine::Color colour{1, 1, 1, 1};
  void Fields(engine::FieldVisitor& f) {
    f("name", name);
    f("shape", shape);
    f("size", size);
    f("sizeGrowth", sizeGrowth);
    f("position", position);
    f("positionGrowth", positionGrowth);
    f("rotation", rotation);
    f("paint", paint);
    f("colour", colour);
  }
};

struct SceneryProp {
  std::string name;
  std::vector<SceneryPart> parts;
  void Fields(engine::FieldVisitor& f) {
    f("name", name);
    f("parts", parts);
  }
};

// Beside the roads, on both sides: from `firstZ` until `pastEnd` beyond the road's end, `from` to
// `to` out from the middle, the next one `gapFrom` to `gapTo` on (divided by the density), turned
// up to `turnTo` degrees and sized `sizeFrom` to `sizeTo`.
struct SceneryBeside {
  double from = 0, to = 0, firstZ = 0, pastEnd = 0, gapFrom = 0, gapTo = 0, turnTo = 0, sizeFrom = 0,
         sizeTo = 0;
  void Fields(engine::FieldVisitor& f) {
    f("from", from);
    f("to", to);
    f("firstZ", firstZ);
    f("pastEnd", pastEnd);
    f("gapFrom", gapFrom);
    f("gapTo", gapTo);
    f("turnTo", turnTo);
    f("sizeFrom", sizeFrom);
    f("sizeTo", sizeTo);
  }
};

// Between the roads, on each strip: `perDensity` times the density (rounded half to even) low
// props from `fromZ` to `beforeEnd` short of the road's end, `low` in `lowShare` of them and
// `other` in the rest, up to `jitter` off the strip's middle, turned up to `turnTo`, of `size`.
struct SceneryBetween {
  double perDensity = 0, fromZ = 0, beforeEnd = 0, lowShare = 0;
  std::string low, other;
  double jitter = 0, turnTo = 0, size = 0;
  void Fields(engine::FieldVisitor& f) {
    f("perDensity", perDensity);
    f("fromZ", fromZ);
    f("beforeEnd", beforeEnd);
    f("lowShare", lowShare);
    f("low", low);
    f("other", other);
    f("jitter", jitter);
    f("turnTo", turnTo);
    f("size", size);
  }
};

// The ground under it all, in the land's ground colour, and `bands` bands across it from
// `firstBand` every `bandStep`, in that colour times `bandShade`.
struct SceneryGround {
  engine::Vec3 size{}, position{}, bandSize{};
  std::int32_t bands = 0;
  float bandHeight = 0;
  double firstBand = 0, bandStep = 0, bandShade = 1;
  void Fields(engine::FieldVisitor& f) {
    f("size", size);
    f("position", position);
    f("bands", bands);
    f("bandSize", bandSize);
    f("bandHeight", bandHeight);
    f("firstBand", firstBand);
    f("bandStep", bandStep);
    f("bandShade", bandShade);
  }
};

class SceneryData : public engine::Asset {
 public:
  std::vector<SceneryLand> lands;
  std::vector<SceneryProp> props;
  SceneryBeside beside;
  SceneryBetween between;
  float propHeight = 0;  // of every prop's origin
  SceneryGround ground;

  void Fields(engine::FieldVisitor& f) override {
    f("lands", lands);
    f("props", props);
    f("beside", beside);
    f("between", between);
    f("propHeight", propHeight);
    f("ground", ground);
  }
  // A land naming a prop there is none of, a part without its three numbers, a spacing that would
  // never move on: a content error naming the file and the value.
  void OnLoaded() override;

  const SceneryLand* Land(const std::string& land) const;
  const SceneryProp* Prop(const std::string& prop) const;
};
