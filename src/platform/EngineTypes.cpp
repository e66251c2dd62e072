/*
 * Fills the global TypeRegistry with the engine's built-in component classes and its one data
 * asset, each under the name that content uses for it.
 */
#include "platform/EngineTypes.h"

#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/BezierPath.h"
#include "platform/Camera.h"
#include "platform/MeshRenderer.h"
#include "platform/NavMeshData.h"
#include "platform/Outline.h"
#include "platform/Physics.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace engine {

// Each string is the spelling content files have to use, so changing one breaks the files that
// hold it, while the C++ class behind it can be renamed freely.
void RegisterEngineTypes() {
  auto& r = TypeRegistry::Global();
  r.AddComponent<RectTransform>("RectTransform");
  r.AddComponent<Canvas>("Canvas");
  r.AddComponent<CanvasScaler>("CanvasScaler");
  r.AddComponent<Text>("Text");
  r.AddComponent<Image>("Image");
  r.AddComponent<Slider>("Slider");
  r.AddComponent<Button>("Button");
  r.AddComponent<Animator>("Animator");
  r.AddComponent<AudioSource>("AudioSource");
  r.AddComponent<BezierPath>("BezierPath");
  r.AddComponent<Outline>("Outline");
  r.AddComponent<BoxCollider>("BoxCollider");
  r.AddComponent<SphereCollider>("SphereCollider");
  r.AddComponent<Camera>("Camera");
  r.AddComponent<MeshRenderer>("MeshRenderer");
  // NavMeshData is a data asset, not a component on a scene object, so it goes through AddAsset.
  r.AddAsset<NavMeshData>("NavMeshData");
}

}  // namespace engine
