/*
 * Keeps a root path but loads nothing: lookups give null or an empty list, so callers must handle
 * both.
 */
#include "platform/AssetStore.h"

#include "platform/World.h"

namespace engine {

struct AssetStore::Impl {};

AssetStore::AssetStore(World&, std::string root) : impl_(std::make_unique<Impl>()), root_(std::move(root)) {}
// Defaulted after Impl is defined, since unique_ptr needs the complete type to delete it.
AssetStore::~AssetStore() = default;
Asset* AssetStore::Load(std::string_view) { return nullptr; }
std::vector<Asset*> AssetStore::LoadAll(std::string_view) { return {}; }
GameObject* AssetStore::LoadTemplate(std::string_view) { return nullptr; }
void AssetStore::LoadScene(std::string_view) {}
void AssetStore::Unload(Asset*) {}
void AssetStore::SetOverride(std::string_view, std::string_view, std::string_view) {}
std::size_t AssetStore::readCount(std::string_view) const { return 0; }

}  // namespace engine
