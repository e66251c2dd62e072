#pragma once
// The tutorial manager: the four stored lesson counters, and the finger and caption that guide the
// player through them. Driven by the board; it has no frame callback of its own.

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Tweens.h"
#include "engine/ui/Text.h"
#include "framework/base/Singleton.h"
#include "game/records/TutorialNames.h"
#include "game/tutorial/GuidedBoard.h"

class TutorialFinger : public Vandrel::Core::Singleton<TutorialFinger> {
 public:
  engine::Handle<engine::GameObject> tutorialObject;
  engine::Handle<engine::Text> tutorialText;
  engine::Handle<engine::GameObject> templateForBorder;

  // Each reads its stored counter at every access (absent: 0).
  std::int32_t tutorialBuyIndex() const { return Counter(TutorialNames::tutorialBuyIndex); }
  std::int32_t tutorialBuyIndexDouble() const { return Counter(TutorialNames::tutorialBuyIndexDouble); }
  std::int32_t tutorialMergeIndex() const { return Counter(TutorialNames::tutorialMergeIndex); }
  std::int32_t tutorialRoadIndex() const { return Counter(TutorialNames::tutorialRoadIndex); }

  // Marks the lesson done if it was not, then re-evaluates the tutorial.
  void IncreaseIndex(TutorialNames tutorialName);
  // Shows the lesson due and holds the battle back until the road lesson.
  void CheckStartCondition();
  void TutorialFirstStep();
  void TutorialFirstStepDouble();
  void TutorialSecondStep();
  // One of the buy and merge lessons is on screen: the HUD's upgrade and exit buttons are not
  // offered then, so that nothing can make the lesson impossible.
  bool LessonHidesLevelButtons() const;
  // Run by the board every frame: a merge lesson whose two eggs cannot merge is passed over, and
  // in the road lesson the enemies wait at their roads' far ends as long as a piece can still be
  // put on a road.
  void KeepLessonsPossible();

  void Fields(engine::FieldVisitor& f) override {
    f("tutorialObject", tutorialObject);
    f("tutorialText", tutorialText);
    f("templateForBorder", templateForBorder);
  }

 private:
  static std::int32_t Counter(TutorialNames name);
  // What CheckStartCondition shows, and the spawn switch and first road it sets.
  void ShowLesson();
  void ShowCaption(const char* caption, bool withFinger);
  void PlaceFinger(engine::Vec2 screen, bool tapping);
  void Sweep(engine::Vec2 from, engine::Vec2 to);
  void SetArea(std::size_t index, bool shown);
  void HideExitButton();
  void SetFirstRoadTag(const char* tag);
  GuidedBoard* Board();
  engine::GameObject* BoardArea(std::size_t index);
  bool MergeLessonDue() const;
  bool RoadLessonDue() const;
  // Levels of what areas 0 and 1 hold, or else of the eggs they sell; the lesson merges the two.
  bool MergeLessonPossible();
  engine::Vec2 AreaPoint(std::size_t index, engine::Vec3 offset = {});

  engine::TweenId sweep_ = 0;
  // The lesson on screen, as the last check found it.
  bool mergeLesson_ = false;
  bool roadLesson_ = false;
  engine::Handle<engine::Component> board_;
};
