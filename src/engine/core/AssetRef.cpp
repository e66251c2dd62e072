/*
 * Loads a named asset on first use and remembers it through a handle, so an asset destroyed since
 * then is loaded again.
 */
#include "engine/core/AssetRef.h"

#include "engine/core/Asset.h"
#include "engine/core/ContentError.h"
#include "engine/core/Installed.h"
#include "engine/core/ObjectHome.h"

namespace engine {

Object* AssetRefBase::Resolve(Object* (*fit)(Object*)) const {
  if (Object* o = loaded_.GetObject()) return o;
  if (name_.empty()) return nullptr;
  const std::string file = name_ + ".json";
  Asset* asset = Installed<ObjectHome>::Ref().LoadAsset(name_);
  if (!asset) throw ContentError(file, "", "the file named by a reference is gone");
  Object* target = fit(asset);
  if (!target) throw ContentError(file, "/type", "another kind of asset than the reference asks for");
  // Stored only after the kind check, so a reference to the wrong kind throws on each call.
  loaded_ = HandleBase(target);
  return target;
}

}  // namespace engine
