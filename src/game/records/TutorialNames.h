/*
 * Ties each lesson's number to its name twice: ToString gives code the name, and the EnumNames
 * list gives the engine the pairs. Both spell the names and order out by hand, so a lesson added
 * or renamed has to change in the enum, the switch and the list together.
 */
#pragma once
// The four lessons; a member's name is also its stored-settings key.

#include <cstdint>
#include <string_view>

#include "engine/scene/Fields.h"

enum class TutorialNames : std::int32_t {
  tutorialBuyIndex = 0,
  tutorialBuyIndexDouble = 1,
  tutorialMergeIndex = 2,
  tutorialRoadIndex = 3,
};

constexpr std::string_view ToString(TutorialNames name) {
  switch (name) {
    case TutorialNames::tutorialBuyIndex:
      return "tutorialBuyIndex";
    case TutorialNames::tutorialBuyIndexDouble:
      return "tutorialBuyIndexDouble";
    case TutorialNames::tutorialMergeIndex:
      return "tutorialMergeIndex";
    case TutorialNames::tutorialRoadIndex:
      return "tutorialRoadIndex";
  }
  // Reached only by a value cast from a number outside 0 to 3.
  return {};
}

template <>
struct engine::EnumNames<TutorialNames> {
  static constexpr engine::EnumMember list[] = {{"tutorialBuyIndex", 0},
                                                {"tutorialBuyIndexDouble", 1},
                                                {"tutorialMergeIndex", 2},
                                                {"tutorialRoadIndex", 3}};
  static constexpr std::span<const engine::EnumMember> members{list};
};
