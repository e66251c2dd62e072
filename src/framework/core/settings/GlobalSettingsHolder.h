#pragma once
// Hands out the three settings assets, loading each on first use. A missing asset is looked for
// again on every access; an unloaded one counts as missing.

#include "engine/core/Handle.h"
#include "framework/core/settings/GlobalSettings.h"
#include "framework/core/settings/LevelSettings.h"
#include "framework/core/settings/UISettings.h"

namespace Vandrel::Core {

class GlobalSettingsHolder {
 public:
  static Core::GlobalSettings* GlobalSettings();
  static Core::UISettings* UISettings();
  static Core::LevelSettings* LevelSettings();

 private:
  static inline engine::Handle<Core::GlobalSettings> _globalSettings;
  static inline engine::Handle<Core::UISettings> _uiSettings;
  static inline engine::Handle<Core::LevelSettings> _levelSettings;
};

}  // namespace Vandrel::Core
