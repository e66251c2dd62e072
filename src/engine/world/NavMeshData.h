#pragma once
// Baked navigation data of a level, and the service that holds what is installed. Nothing
// navigates: the service only records which data sets were removed and added. Each world has one
// (World::navMesh()); the NavMesh functions reach the current world's.

#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Handle.h"

namespace engine {

class NavMeshData final : public Asset {};

class NavMeshService {
 public:
  void RemoveAllNavMeshData() {
    installed_.clear();
    history_.push_back("remove all");
  }
  void AddNavMeshData(NavMeshData* data) {
    installed_.emplace_back(data);
    history_.push_back("add " + (data ? data->name : std::string("none")));
  }
  const std::vector<Handle<NavMeshData>>& installed() const { return installed_; }
  const std::vector<std::string>& history() const { return history_; }

 private:
  std::vector<Handle<NavMeshData>> installed_;
  std::vector<std::string> history_;
};

namespace NavMesh {
void RemoveAllNavMeshData();
void AddNavMeshData(NavMeshData* data);
}  // namespace NavMesh

}  // namespace engine
