#pragma once
// The framework's ready-made screen set: one panel per game state, shown as the state is entered,
// an always-on panel, the level titles and a tutorial hint; and the operations the screen's
// buttons are wired to.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/core/ui/TutorialReference.h"

namespace Vandrel::Core::Level {
class LevelBrain;
}

namespace Vandrel::Core::UI {

class UITemplate : public engine::Component {
 public:
  void PauseButton();
  void ResumeButton();
  void StartLevelButton();
  void NextLevelButton();
  void RestartButton(bool useUI);
  void ToggleAudio(bool isEnable);
  // Mid-match, asks first whether to leave the level: the game is paused under the question, whose
  // yes is RestartButton(true) and no ResumeButton. Elsewhere it does nothing.
  void ExitButton();

  void Awake() override;
  void OnDestroy() override;
  void Fields(engine::FieldVisitor& f) override;

  // For the runner's snapshot and the front ends.
  struct Panels {
    engine::GameObject* mainMenu;
    engine::GameObject* gameplay;
    engine::GameObject* pause;
    engine::GameObject* success;
    engine::GameObject* fail;
    engine::GameObject* always;
    engine::GameObject* exitConfirm;
  };
  Panels panels() const {
    return {mainMenuParent.Get(), gameplayParent.Get(), pauseParent.Get(),      successParent.Get(),
            failParent.Get(),     defaultParent.Get(),  exitConfirmParent.Get()};
  }
  const std::vector<engine::Handle<engine::Text>>& levelLabels() const { return levelTexts; }
  engine::GameObject* lastLoadedUI() const { return _lastLoadedUI.Get(); }

 private:
  void OnMainMenu();
  void OnGameplay();
  void OnPause();
  void OnSuccess();
  void OnFail();
  void ChangeUI(engine::GameObject* newUI);
  void SetLevelTexts();
  Level::LevelBrain* LevelBrain() const;

  engine::Handle<engine::GameObject> mainMenuParent;
  engine::Handle<engine::GameObject> gameplayParent;
  engine::Handle<engine::GameObject> failParent;
  engine::Handle<engine::GameObject> successParent;
  engine::Handle<engine::GameObject> pauseParent;
  engine::Handle<engine::GameObject> defaultParent;
  std::vector<engine::Handle<engine::Text>> levelTexts;
  std::vector<TutorialReference> tutorialReferences;
  engine::Handle<engine::GameObject> _lastLoadedUI;
  // Shown in the pause state instead of pauseParent when the exit button paused the game.
  engine::Handle<engine::GameObject> exitConfirmParent;
  bool exitAsked_ = false;
};

}  // namespace Vandrel::Core::UI
