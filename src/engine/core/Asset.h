#pragma once
// Data assets: plain records loaded from the content's JSON files by name.

#include "engine/core/Object.h"

namespace engine {

class FieldVisitor;

class Asset : public Object {
 public:
  // The fields a content file may set, by name; see Fields.h.
  virtual void Fields(FieldVisitor&) {}
  // Called once its fields are filled from its file.
  virtual void OnLoaded() {}
};

}  // namespace engine
