#pragma once
// The engine's own component and asset classes, by the names content uses for them.

namespace engine {

// Registers "RectTransform", "Canvas", "Text", "Image", "Slider", "Button", "Animator",
// "BoxCollider", "SphereCollider", "Camera", "MeshRenderer" and the asset "NavMeshData". Calling it
// again does nothing more.
void RegisterEngineTypes();

}  // namespace engine
