#include "engine/content/AssetStore.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <system_error>

#include "engine/content/ObjectFileBuilder.h"
#include "engine/core/ContentError.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneHost.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The name as given, printable even when it holds a NUL.
std::string Printable(std::string_view name) {
  std::string out;
  for (char c : name) out += c == '\0' ? std::string("\\0") : std::string(1, c);
  return out;
}

// The rest of the stream, a block at a time rather than a character at a time (a scene is 90 KB).
std::string ReadAll(std::istream& in) {
  std::string text;
  char block[16384];
  while (in.read(block, sizeof block) || in.gcount() > 0)
    text.append(block, static_cast<std::size_t>(in.gcount()));
  return text;
}

// The names of the JSON files directly in a folder, without ".json", in byte order of the name
// whatever order the file system lists them in; none for a missing folder.
std::vector<std::string> JsonFilesIn(const fs::path& dir) {
  std::error_code ec;
  std::vector<std::string> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    std::error_code fileEc;
    if (p.extension() == ".json" && p.stem() != "" && it->is_regular_file(fileEc))
      files.push_back(p.filename().string());
  }
  // Sorted with the extension, as it always was: "a b.json" comes before "a.json".
  std::sort(files.begin(), files.end());
  for (std::string& f : files) f.resize(f.size() - 5);
  return files;
}

// A content name as a path under the root, or a ContentError: nothing the content or a script
// names may reach outside the root. A folder may end with "/" and may be empty (the root itself).
std::string CheckName(std::string_view name, bool folder) {
  auto refuse = [&](const std::string& why) -> void {
    throw ContentError("", "", "bad content name \"" + Printable(name) + "\": " + why);
  };
  if (name.find('\0') != std::string_view::npos) refuse("it holds a NUL");
  if (name.find('\\') != std::string_view::npos) refuse("it holds a backslash");
  if (!name.empty() && name.front() == '/') refuse("it is an absolute path");
  std::string_view rest = name;
  if (folder && !rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  if (rest.empty()) {
    if (!folder) refuse("it is empty");
    return {};
  }
  for (std::size_t start = 0;;) {
    std::size_t end = rest.find('/', start);
    std::string_view segment = rest.substr(start, end == std::string_view::npos ? end : end - start);
    if (segment.empty()) refuse("it has an empty segment");
    if (segment == "." || segment == "..") refuse("it has a \"" + std::string(segment) + "\" segment");
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return std::string(rest);
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is for people.
std::string JsonMessage(const json::exception& e) {
  std::string_view what = e.what();
  if (auto close = what.find("] "); what.starts_with("[json.exception.") && close != std::string_view::npos)
    what.remove_prefix(close + 2);
  return std::string(what);
}

bool IsInside(const fs::path& path, const fs::path& root) {
  auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return rootEnd == root.end();
}

// Sets the value a pointer names; the leaf may be new, its parent must exist already.
void ApplyOverride(json& doc, const json::json_pointer& pointer, const json& value) {
  if (pointer.empty()) {
    doc = value;
    return;
  }
  json* parent = nullptr;
  try {
    parent = &doc.at(pointer.parent_pointer());
  } catch (const json::exception&) {
    throw std::runtime_error("the file has no value at " + pointer.parent_pointer().to_string());
  }
  const std::string& leaf = pointer.back();
  if (parent->is_object()) {
    (*parent)[leaf] = value;
  } else if (parent->is_array()) {
    bool digits =
        !leaf.empty() && std::all_of(leaf.begin(), leaf.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (leaf == "-") {
      parent->push_back(value);
    } else if (!digits || (leaf.size() > 1 && leaf[0] == '0') || leaf.size() > 9 ||
               std::stoul(leaf) > parent->size()) {
      throw std::runtime_error("\"" + leaf + "\" is not an index of the array (size " +
                               std::to_string(parent->size()) + ")");
    } else if (std::size_t index = std::stoul(leaf); index == parent->size()) {
      parent->push_back(value);
    } else {
      (*parent)[index] = value;
    }
  } else {
    throw std::runtime_error("the value at " + pointer.parent_pointer().to_string() + " is " +
                             DescribeJson(*parent) + ", which holds no fields");
  }
}

// Walks a content file beside the fields of the classes it names, building nothing, and notes each
// content name that reading it would load at once: a reference {"asset": name}. A name kept for
// later (an AssetRef) is left out, and so is whatever the content reader would refuse: the load
// itself reports that.
class ContentNames final : public ReferenceVisitor {
 public:
  explicit ContentNames(std::vector<std::string>& out) : out_(out) {}

  // The names in any file: a scene's objects, a template's, a data asset's fields.
  void InFile(const json& doc) {
    auto type = doc.find("type");
    if (type == doc.end() || !type->is_string()) return;
    const std::string& name = type->get_ref<const std::string&>();
    if (name == "Scene") {
      if (auto objects = doc.find("objects"); objects != doc.end() && objects->is_array())
        for (const json& o : *objects) InObject(o);
    } else if (name == "Template") {
      if (auto object = doc.find("object"); object != doc.end()) InObject(*object);
    } else if (const AssetType* asset = TypeRegistry::Global().FindAsset(name)) {
      std::unique_ptr<Asset> probe = asset->create();
      Walk(doc, [&](FieldVisitor& v) { probe->Fields(v); });
    }
  }

  void EventField(const char*, Event&) override {}
  void Ref(const char* name, HandleBase&, const RefKind&) override {
    const json* j = Take(name);
    if (!j || !j->is_object() || j->size() != 1) return;
    if (auto asset = j->find("asset"); asset != j->end() && asset->is_string())
      out_.push_back(asset->get<std::string>());
  }
  bool BeginRecord(const char* name) override {
    const json* j = Take(name);
    if (!j || !j->is_object()) return false;
    frames_.push_back({j, false, 0});
    return true;
  }
  void EndRecord() override { frames_.pop_back(); }
  bool BeginList(const char* name, std::size_t& count) override {
    const json* j = Take(name);
    if (!j || !j->is_array()) return false;
    count = j->size();
    frames_.push_back({j, true, 0});
    return true;
  }
  void Element(std::size_t index) override { frames_.back().element = index; }
  void EndList() override { frames_.pop_back(); }

 private:
  struct Frame {
    const json* node;
    bool list;
    std::size_t element;
  };

  void InObject(const json& object) {
    if (!object.is_object()) return;
    if (auto components = object.find("components"); components != object.end() && components->is_array())
      for (const json& node : *components) {
        if (!node.is_object()) continue;
        auto type = node.find("type");
        if (type == node.end() || !type->is_string()) continue;
        const ComponentType* t = TypeRegistry::Global().FindComponent(type->get_ref<const std::string&>());
        if (!t) continue;
        // A component of no object, only for its list of fields; it never meets the world.
        std::unique_ptr<Component> probe = t->create();
        Walk(node, [&](FieldVisitor& v) { probe->Fields(v); });
      }
    if (auto children = object.find("children"); children != object.end() && children->is_array())
      for (const json& child : *children) InObject(child);
  }

  template <class F>
  void Walk(const json& node, F&& fields) {
    frames_.clear();
    frames_.push_back({&node, false, 0});
    fields(*this);
    frames_.clear();
  }

  const json* Take(const char* name) const {
    const Frame& f = frames_.back();
    if (f.list) return !name && f.element < f.node->size() ? &(*f.node)[f.element] : nullptr;
    if (!name) return nullptr;
    auto it = f.node->find(name);
    return it == f.node->end() ? nullptr : &*it;
  }

  std::vector<std::string>& out_;
  std::vector<Frame> frames_;
};

}  // namespace

struct PreparedScene {
  std::string file;
  json doc;
};

struct AssetStore::Impl {
  struct Entry {
    std::unique_ptr<Asset> asset;
    Handle<GameObject> root;  // a template's root; the world owns the objects
  };
  struct Override {
    std::string pointerText;
    json::json_pointer pointer;
    json value;
  };

  SceneHost& world;
  fs::path root;
  // The root as links resolve it, found on the first read: every file's path is checked against it.
  std::optional<fs::path> realRoot;
  std::map<std::string, Entry, std::less<>> cache;
  std::map<std::string, json, std::less<>> documents;  // LoadDocument's
  std::map<std::string, std::size_t, std::less<>> reads;
  std::map<std::string, std::vector<Override>, std::less<>> overrides;
  std::set<std::string, std::less<>> parsedFiles;
  // Loading ahead (see AssetStore::LoadAhead): the scene whose names come first and the names its
  // start-up loads after it; the names still to read, every name met so far, the files read (as
  // they lie on disk) and the names each of them loads at once; then the order to load them in.
  std::shared_ptr<const PreparedScene> aheadScene;
  std::vector<std::string> aheadAlso;
  std::vector<std::string> aheadRoots;
  std::deque<std::string> aheadQueue;
  std::set<std::string, std::less<>> aheadSeen;
  std::map<std::string, json, std::less<>> ahead;
  std::map<std::string, std::vector<std::string>, std::less<>> aheadEdges;
  std::vector<std::string> aheadPlan;
  std::size_t aheadPlanAt = 0;
  bool aheadPlanned = false;

  Impl(SceneHost& w, const std::string& r) : world(w), root(r) {}

  // The names a file loads at once, checked, in the order its load asks for them; a name the
  // load would refuse is left for it to report.
  static std::vector<std::string> NamesIn(const json& doc) {
    std::vector<std::string> raw, names;
    ContentNames(raw).InFile(doc);
    for (const std::string& n : raw) {
      try {
        names.push_back(CheckName(n, false));
      } catch (const ContentError&) {
      }
    }
    return names;
  }

  void Queue(const std::vector<std::string>& names) {
    for (const std::string& n : names)
      if (aheadSeen.insert(n).second) aheadQueue.push_back(n);
  }

  // What LoadAll(folder) would load, in its order; nothing for a bad or missing folder.
  std::vector<std::string> FolderNames(std::string_view folder) {
    std::vector<std::string> names;
    if (root.empty()) return names;
    try {
      const std::string dir = CheckName(folder, true);
      for (std::string& f : JsonFilesIn(root / dir)) names.push_back(dir.empty() ? f : dir + "/" + f);
    } catch (const ContentError&) {
    }
    return names;
  }

  bool LoadAheadStep() {
    if (aheadScene) {
      // The scene's own walk is a step of its own: it probes every component of the file.
      std::shared_ptr<const PreparedScene> scene = std::move(aheadScene);
      aheadScene.reset();
      try {
        aheadRoots = NamesIn(scene->doc);
      } catch (...) {
        // Left for the build to meet.
      }
      for (const std::string& also : aheadAlso) {
        if (also.ends_with('/')) {
          for (std::string& n : FolderNames(also)) aheadRoots.push_back(std::move(n));
        } else {
          try {
            aheadRoots.push_back(CheckName(also, false));
          } catch (const ContentError&) {
          }
        }
      }
      Queue(aheadRoots);
      return true;
    }
    while (!aheadQueue.empty()) {
      std::string name = std::move(aheadQueue.front());
      aheadQueue.pop_front();
      try {
        if (cache.find(name) != cache.end() || ahead.find(name) != ahead.end()) continue;
        std::optional<json> doc = ReadFromDisk(name, [] {});
        if (!doc || !doc->is_object()) continue;
        std::vector<std::string> names = NamesIn(*doc);
        Queue(names);
        aheadEdges.emplace(name, std::move(names));
        ahead.emplace(std::move(name), std::move(*doc));
        return true;
      } catch (...) {
        // A bad file: the load that asks for it reports it, as it would have.
      }
    }
    // Then the loads, a file a step, in an order that builds each file as the scene's own build
    // would have: see PlanLoads.
    if (!aheadPlanned) {
      aheadPlanned = true;
      PlanLoads();
    }
    while (aheadPlanAt < aheadPlan.size()) {
      const std::string& name = aheadPlan[aheadPlanAt++];
      if (cache.find(name) != cache.end()) continue;
      try {
        Fetch(name);
      } catch (...) {
        // Nothing of a failed load stays; the build meets the same failure and reports it.
      }
      return true;
    }
    return false;
  }

  // The build loads depth first, in the order of the names in each file, and a file's load
  // finishes once everything it names has. Loading the files in the order they would finish
  // makes each step one file whose names are all loaded already, and so built exactly as the build
  // would have built it. Files that name each other in a ring are the exception: which of them
  // comes first decides what each sees of the others half-built, so a ring is loaded as one step
  // from the file the build would have entered it by (a strongly connected component, found by
  // Tarjan's walk, entered at its root).
  void PlanLoads() {
    struct Mark {
      std::size_t index, low;
      bool onStack;
    };
    std::map<std::string_view, Mark, std::less<>> marks;
    std::vector<std::string_view> stack;
    std::size_t counter = 0;
    auto visit = [&](auto& self, const std::string& v) -> void {
      marks[v] = {counter, counter, true};
      ++counter;
      stack.push_back(v);
      for (const std::string& w : aheadEdges.find(v)->second) {
        auto edges = aheadEdges.find(w);
        if (edges == aheadEdges.end()) continue;  // not read: loaded already, missing or bad
        auto seen = marks.find(w);
        if (seen == marks.end()) {
          self(self, edges->first);
          marks[v].low = std::min(marks[v].low, marks.find(w)->second.low);
        } else if (seen->second.onStack) {
          marks[v].low = std::min(marks[v].low, seen->second.index);
        }
      }
      if (marks[v].low != marks[v].index) return;
      for (std::string_view top = {}; top != v;) {
        top = stack.back();
        stack.pop_back();
        marks[top].onStack = false;
      }
      aheadPlan.push_back(v);
    };
    for (const std::string& r : aheadRoots)
      if (auto edges = aheadEdges.find(r); edges != aheadEdges.end() && !marks.contains(r))
        visit(visit, edges->first);
  }

  // Whether the content name is a file under the root (loaded or not), without reading it.
  bool Exists(std::string_view rawName) {
    const std::string name = CheckName(rawName, false);
    if (cache.find(name) != cache.end()) return true;
    if (root.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(root / (name + ".json"), ec);
  }

  // The file of a checked content name as it lies on disk, parsed; nothing when there is no such
  // file. `found` hears of the file once it is known to be one inside the root, before its read.
  template <class Found>
  std::optional<json> ReadFromDisk(const std::string& name, Found&& found) {
    const std::string file = name + ".json";
    // An empty root means a world without content, not the working folder.
    if (root.empty()) return std::nullopt;
    const fs::path path = root / file;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    // A link inside the root may still point out of it.
    fs::path real = fs::weakly_canonical(path, ec);
    if (!realRoot) {
      std::error_code rootEc;
      fs::path resolved = fs::weakly_canonical(root, rootEc);
      if (!rootEc) realRoot = std::move(resolved);
    }
    if (ec || !realRoot || !IsInside(real, *realRoot))
      throw ContentError(file, "", "the file lies outside the content root");

    found();
    std::ifstream in(path, std::ios::binary);
    const std::string text = ReadAll(in);
    if (in.bad()) throw ContentError(file, "", "the file cannot be read");
    try {
      return json::parse(text);
    } catch (const json::parse_error& e) {
      throw ContentError(file, "",
                         "malformed JSON: " + JsonMessage(e) + " (byte " + std::to_string(e.byte) + ")");
    } catch (const json::exception& e) {
      // A number too large for a double (6e350) is out of range, not a syntax error.
      throw ContentError(file, "", "malformed JSON: " + JsonMessage(e));
    }
  }

  // The parsed file for a checked content name, or nothing when there is no such file: the copy
  // read ahead when there is one, else the file on disk, with this run's overrides applied.
  std::optional<json> Read(const std::string& name) {
    const std::string file = name + ".json";
    auto noteRead = [&] {
      parsedFiles.insert(file);
      ++reads[name];
    };
    std::optional<json> read;
    if (auto it = ahead.find(name); it != ahead.end()) {
      read = std::move(it->second);
      ahead.erase(it);
      noteRead();
    } else {
      read = ReadFromDisk(name, noteRead);
      if (!read) return std::nullopt;
    }
    json& doc = *read;
    if (auto it = overrides.find(file); it != overrides.end()) {
      for (const Override& o : it->second) {
        try {
          ApplyOverride(doc, o.pointer, o.value);
        } catch (const std::exception& e) {
          throw ContentError(file, o.pointerText, std::string("override: ") + e.what());
        }
      }
    }
    if (!doc.is_object()) throw ContentError(file, "", "expected a JSON object, got " + DescribeJson(doc));
    return read;
  }

  static std::string TypeOf(const json& doc, const std::string& file) {
    auto it = doc.find("type");
    if (it == doc.end()) throw ContentError(file, "", "missing \"type\"");
    if (!it->is_string()) throw ContentError(file, "/type", "expected a string, got " + DescribeJson(*it));
    return it->get<std::string>();
  }

  Entry* Cached(std::string_view name) {
    auto it = cache.find(name);
    if (it == cache.end()) return nullptr;
    // A template someone destroyed is gone; the next request reads it again.
    if (!it->second.asset && !it->second.root) {
      cache.erase(it);
      return nullptr;
    }
    return &it->second;
  }

  ContentLookup Lookup() {
    return [this](std::string_view name) -> Object* {
      Entry* e = Fetch(name);
      if (!e) return nullptr;
      return e->asset ? static_cast<Object*>(e->asset.get()) : e->root.Get();
    };
  }

  // A data asset or template, from the cache or from its file; none when there is no such file.
  Entry* Fetch(std::string_view rawName) {
    const std::string name = CheckName(rawName, false);
    if (Entry* e = Cached(name)) return e;
    std::optional<json> doc = Read(name);
    if (!doc) return nullptr;
    const std::string file = name + ".json";
    const std::string type = TypeOf(*doc, file);
    if (type == "Scene")
      throw ContentError(file, "/type", "a scene is loaded with LoadScene, not as content by name");
    if (type == "Template") {
      try {
        LoadTemplateObject(world, *doc, file, Lookup(), [&](GameObject* made) { cache[name].root = made; });
      } catch (...) {
        cache.erase(name);
        throw;
      }
      return &cache[name];
    }
    const AssetType* t = TypeRegistry::Global().FindAsset(type);
    if (!t) throw ContentError(file, "/type", "unknown asset type \"" + type + "\"");
    std::unique_ptr<Asset> owned = t->create();
    Asset* asset = owned.get();
    asset->name = name;
    world.Register(*asset);
    // Cached before its fields are read, so assets may refer to each other in a cycle.
    cache[name].asset = std::move(owned);
    try {
      struct NoObjects final : RefResolver {
        ContentLookup content;
        Impl* store = nullptr;
        Object* FindObject(std::string_view) override { return nullptr; }
        Object* FindContent(std::string_view n) override { return content(n); }
        bool HasContent(std::string_view n) override { return store->Exists(n); }
      } refs;
      refs.content = Lookup();
      refs.store = this;
      JsonFieldReader reader(file, refs);
      reader.Read(*doc, "", type, {"type"}, [asset](FieldVisitor& v) { asset->Fields(v); });
      asset->OnLoaded();
    } catch (...) {
      cache.erase(name);
      throw;
    }
    return &cache[name];
  }
};

AssetStore::AssetStore(SceneHost& world, std::string root)
    : impl_(std::make_unique<Impl>(world, root)), root_(std::move(root)) {}

AssetStore::~AssetStore() = default;

Asset* AssetStore::Load(std::string_view name) {
  Impl::Entry* e = impl_->Fetch(name);
  if (!e) return nullptr;
  if (!e->asset)
    throw ContentError(std::string(name) + ".json", "", "this is a template; load it with LoadTemplate");
  return e->asset.get();
}

std::vector<Asset*> AssetStore::LoadAll(std::string_view folder) {
  const std::string dir = CheckName(folder, true);
  std::vector<Asset*> out;
  if (root_.empty()) return out;
  for (const std::string& stem : JsonFilesIn(impl_->root / dir))
    if (Asset* a = Load(dir.empty() ? stem : dir + "/" + stem)) out.push_back(a);
  return out;
}

const json* AssetStore::LoadDocument(std::string_view rawName) {
  const std::string name = CheckName(rawName, false);
  if (auto it = impl_->documents.find(name); it != impl_->documents.end()) return &it->second;
  std::optional<json> doc = impl_->Read(name);
  if (!doc) return nullptr;
  return &impl_->documents.emplace(name, std::move(*doc)).first->second;
}

GameObject* AssetStore::LoadTemplate(std::string_view name) {
  Impl::Entry* e = impl_->Fetch(name);
  if (!e) return nullptr;
  if (e->asset) throw ContentError(std::string(name) + ".json", "", "this is a data asset, not a template");
  return e->root.Get();
}

void AssetStore::Unload(Asset* asset) {
  if (!asset) return;
  impl_->world.Unregister(*asset);
  for (auto it = impl_->cache.begin(); it != impl_->cache.end(); ++it)
    if (it->second.asset.get() == asset) {
      impl_->cache.erase(it);
      return;
    }
}

void AssetStore::LoadAhead(std::shared_ptr<const PreparedScene> scene, std::vector<std::string> alsoLoads) {
  DropLoadAhead();
  impl_->aheadScene = std::move(scene);
  impl_->aheadAlso = std::move(alsoLoads);
}

bool AssetStore::LoadAheadStep() {
  return impl_->LoadAheadStep();
}

double AssetStore::LoadAheadProgress() const {
  const Impl& i = *impl_;
  if (i.aheadScene) return 0;
  // The walk, a read of each name met, a load of each file read (or to be read).
  const std::size_t seen = i.aheadSeen.size(), toRead = i.aheadQueue.size();
  const std::size_t loads = i.aheadPlanned ? i.aheadPlan.size() : i.ahead.size() + toRead;
  const std::size_t loaded = i.aheadPlanned ? i.aheadPlanAt : 0;
  const double total = static_cast<double>(1 + seen + loads);
  return static_cast<double>(1 + (seen - toRead) + loaded) / total;
}

void AssetStore::DropLoadAhead() {
  Impl& i = *impl_;
  i.aheadScene.reset();
  i.aheadAlso.clear();
  i.aheadRoots.clear();
  i.aheadQueue.clear();
  i.aheadSeen.clear();
  i.ahead.clear();
  i.aheadEdges.clear();
  i.aheadPlan.clear();
  i.aheadPlanAt = 0;
  i.aheadPlanned = false;
}

std::size_t AssetStore::readAheadCount() const {
  return impl_->ahead.size();
}

void AssetStore::LoadScene(std::string_view name) {
  BuildScene(*ReadScene(name));
}

std::shared_ptr<const PreparedScene> AssetStore::ReadScene(std::string_view name) {
  const std::string scene = "Scenes/" + CheckName(name, false);
  const std::string file = scene + ".json";
  std::optional<json> doc = impl_->Read(scene);
  if (!doc) throw ContentError(file, "", "no such scene");
  std::string type = Impl::TypeOf(*doc, file);
  if (type != "Scene") throw ContentError(file, "/type", "expected \"Scene\", got \"" + type + "\"");
  return std::make_shared<const PreparedScene>(PreparedScene{file, std::move(*doc)});
}

void AssetStore::BuildScene(const PreparedScene& scene) {
  LoadSceneObjects(impl_->world, scene.doc, scene.file, impl_->Lookup());
}

std::vector<GameObject*> AssetStore::BuildSceneTemplates(const PreparedScene& scene) {
  return LoadSceneTemplates(impl_->world, scene.doc, scene.file, impl_->Lookup());
}

void AssetStore::SetOverride(std::string_view file, std::string_view pointer, std::string_view jsonValue) {
  const std::string fileName(file);
  const std::string pointerText(pointer);
  if (!fileName.ends_with(".json"))
    throw ContentError(Printable(file), pointerText, "an override names a .json file");
  CheckName(std::string_view(fileName).substr(0, fileName.size() - 5), false);
  if (impl_->parsedFiles.contains(fileName))
    throw ContentError(fileName, pointerText, "the file is already loaded; set overrides before loading it");
  Impl::Override o;
  o.pointerText = pointerText;
  try {
    o.pointer = json::json_pointer(pointerText);
  } catch (const json::exception& e) {
    throw ContentError(fileName, pointerText, "bad JSON pointer: " + JsonMessage(e));
  }
  try {
    o.value = json::parse(jsonValue);
  } catch (const json::exception& e) {
    throw ContentError(fileName, pointerText, "bad JSON value: " + JsonMessage(e));
  }
  impl_->overrides[fileName].push_back(std::move(o));
}

std::size_t AssetStore::readCount(std::string_view name) const {
  auto it = impl_->reads.find(name);
  return it == impl_->reads.end() ? 0 : it->second;
}

}  // namespace engine

namespace engine {

ContentPreflight::ContentPreflight(std::string root) : root_(std::move(root)) {}
ContentPreflight::~ContentPreflight() = default;

void ContentPreflight::Override(std::string_view file, std::string_view pointer, std::string_view jsonValue) {
  const std::string fileName(file);
  const std::string pointerText(pointer);
  if (!fileName.ends_with(".json"))
    throw ContentError(Printable(file), pointerText, "an override names a .json file");
  CheckName(std::string_view(fileName).substr(0, fileName.size() - 5), false);
  json::json_pointer p;
  try {
    p = json::json_pointer(pointerText);
  } catch (const json::exception& e) {
    throw ContentError(fileName, pointerText, "bad JSON pointer: " + JsonMessage(e));
  }
  json value;
  try {
    value = json::parse(jsonValue);
  } catch (const json::exception& e) {
    throw ContentError(fileName, pointerText, "bad JSON value: " + JsonMessage(e));
  }
  auto it = docs_.find(fileName);
  if (it == docs_.end()) {
    const fs::path path = fs::path(root_) / fileName;
    std::error_code ec;
    if (root_.empty() || !fs::is_regular_file(path, ec))
      throw ContentError(fileName, pointerText, "no such content file");
    std::ifstream in(path, std::ios::binary);
    const std::string text = ReadAll(in);
    if (in.bad()) throw ContentError(fileName, "", "the file cannot be read");
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) throw ContentError(fileName, "", "malformed JSON");
    it = docs_.emplace(fileName, std::move(doc)).first;
  }
  try {
    ApplyOverride(it->second, p, value);
  } catch (const std::exception& e) {
    throw ContentError(fileName, pointerText, std::string("override: ") + e.what());
  }
}

void ContentPreflight::Scene(std::string_view name) const {
  const std::string file = "Scenes/" + CheckName(name, false) + ".json";
  std::error_code ec;
  if (root_.empty() || !fs::is_regular_file(fs::path(root_) / file, ec))
    throw ContentError(file, "", "no such scene");
}

}  // namespace engine
