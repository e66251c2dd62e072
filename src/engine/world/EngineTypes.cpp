/*
 * Enters the engine's component classes and its one asset class in the global TypeRegistry, each
 * under the name that content uses. World::Instantiate depends on these entries too: it looks up
 * each component's class there to clone it, and throws for a class it does not find.
 */
#include "engine/world/EngineTypes.h"

#include "engine/physics/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Animator.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/BezierPath.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Outline.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/world/NavMeshData.h"

namespace engine {

void RegisterEngineTypes() {
  // A new engine component needs a line here before objects carrying it can be copied. The strings
  // are the names content refers to, so changing one means changing the content as well.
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
  r.AddAsset<NavMeshData>("NavMeshData");
}

}  // namespace engine
