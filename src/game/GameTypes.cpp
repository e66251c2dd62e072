#include "game/GameTypes.h"

#include "game/battle/GameManager.h"
#include "game/battle/HoldText.h"
#include "game/battle/Holder.h"
#include "game/battle/HolderLevelButtons.h"
#include "game/presentation/IconScript.h"
#include "game/presentation/SafeArea.h"
#include "game/presentation/Slider_LookAt.h"
#include "game/presentation/SpriteButton.h"
#include "platform/TypeRegistry.h"

void RegisterGameTypes() {
  auto& r = engine::TypeRegistry::Global();
  r.AddComponent<GameManager>("GameManager");
  r.AddComponent<Holder>("Holder");
  r.AddComponent<HolderLevelButtons>("HolderLevelButtons");
  r.AddComponent<HoldText>("HoldText");
  r.AddComponent<SafeArea>("SafeArea");
  r.AddComponent<Slider_LookAt>("Slider_LookAt");
  r.AddComponent<IconScript>("IconScript");
  r.AddComponent<SpriteButton>("SpriteButton");
}
