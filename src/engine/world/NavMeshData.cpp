/*
 * Passes the free functions on to the current world's service; with no world, Current throws.
 */
#include "engine/world/NavMeshData.h"

#include "engine/world/World.h"

namespace engine::NavMesh {

void RemoveAllNavMeshData() {
  World::Current().navMesh().RemoveAllNavMeshData();
}

void AddNavMeshData(NavMeshData* data) {
  World::Current().navMesh().AddNavMeshData(data);
}

}  // namespace engine::NavMesh
