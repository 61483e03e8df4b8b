/*
 * Maps a kind and a path to one shared resource in a process-wide cache. load() answers from the
 * cache first; otherwise it turns to the container file for a "#" path or to the loader registered
 * for the kind, and stores what that loader returns. Loaders and containers must therefore be
 * registered before the first load that needs them. Failures are logged and give null, and the
 * failed key is not cached, so a later call tries again.
 */
#include "engine/core/resources.h"

#include <filesystem>
#include <map>

#include "engine/core/log.h"

namespace eng {
namespace {
std::string gRoot = "assets";
// The maps live inside functions so that they are built on first use, which lets static
// initialisers elsewhere register loaders in any order.
std::map<std::string, Resources::Loader>& loaders() {
  static std::map<std::string, Resources::Loader> l;
  return l;
}
std::map<std::string, std::string>& containers() {  // file extension -> container kind
  static std::map<std::string, std::string> c;
  return c;
}
std::map<std::pair<std::string, std::string>, std::shared_ptr<void>>& cache() {
  static std::map<std::pair<std::string, std::string>, std::shared_ptr<void>> c;
  return c;
}
}  // namespace

void Resources::setAssetRoot(std::string root) {
  gRoot = std::move(root);
}
const std::string& Resources::assetRoot() {
  return gRoot;
}

std::string Resources::locateAssetRoot(const std::string& executablePath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> candidates = {fs::current_path(ec) / "assets"};
  if (!executablePath.empty()) {
    fs::path exe = fs::absolute(executablePath, ec).parent_path();
    // The parent of a root folder is that folder itself, so the limit of five levels is what ends
    // the climb there.
    for (int up = 0; up < 5 && !exe.empty(); ++up) {
      candidates.push_back(exe / "assets");
      exe = exe.parent_path();
    }
  }
#ifdef BUS_SOURCE_DIR
  candidates.push_back(fs::path(BUS_SOURCE_DIR) / "assets");
#endif
  for (const auto& c : candidates)
    if (fs::is_directory(c / "scenes", ec)) return c.string();
  return {};
}

std::string Resources::filePath(const std::string& resourcePath, const std::string& extension) {
  std::string p = gRoot + "/" + resourcePath;
  if (!extension.empty() &&
      (p.size() < extension.size() ||
       p.compare(p.size() - extension.size(), extension.size(), extension) != 0))
    p += extension;
  return p;
}

void Resources::registerLoader(const std::string& kind, Loader loader) {
  loaders()[kind] = std::move(loader);
}

std::shared_ptr<void> Resources::load(const std::string& kind, const std::string& path) {
  auto key = std::make_pair(kind, path);
  auto& c = cache();
  if (auto it = c.find(key); it != c.end()) return it->second;
  // Resource paths stay inside the asset folder.
  if (path.find("..") != std::string::npos || (!path.empty() && path[0] == '/')) {
    Log::error("Resources: path \"" + path + "\" leaves the asset folder");
    return nullptr;
  }
  if (const size_t hash = path.find('#'); hash != std::string::npos) {
    const std::string file = path.substr(0, hash);
    for (const auto& [extension, containerKind] : containers()) {
      // The container's own kind is passed over here and falls through to its normal loader with
      // the full path.
      if (!file.ends_with(extension) || containerKind == kind) continue;
      if (!load(containerKind, file)) {
        Log::error("Resources: cannot load " + kind + " \"" + path + "\": its file did not load");
        return nullptr;
      }
      // The load() above returns only the container; the part itself turns up in the cache if that
      // loader added it, with the "#" and the part name in its key.
      if (auto it = c.find(key); it != c.end()) return it->second;
      Log::error("Resources: cannot load " + kind + " \"" + path + "\": \"" + file + "\" has no " +
                 kind + " named \"" + path.substr(hash + 1) + "\"");
      return nullptr;
    }
  }
  auto l = loaders().find(kind);
  if (l == loaders().end()) {
    Log::error("Resources: no loader for " + kind + " (\"" + path + "\")");
    return nullptr;
  }
  std::string error;
  std::shared_ptr<void> data = l->second(path, error);
  if (!data) {
    Log::error("Resources: cannot load " + kind + " \"" + path + "\"" +
               (error.empty() ? std::string() : ": " + error));
    return nullptr;
  }
  c[key] = data;
  return data;
}

void Resources::registerContainer(const std::string& extension, const std::string& containerKind) {
  containers()[extension] = containerKind;
}

std::shared_ptr<void> Resources::find(const std::string& kind, const std::string& path) {
  auto it = cache().find(std::make_pair(kind, path));
  return it == cache().end() ? nullptr : it->second;
}

void Resources::add(const std::string& kind, const std::string& path, std::shared_ptr<void> data) {
  cache()[std::make_pair(kind, path)] = std::move(data);
}

// Only the cache's references are dropped: resources still held elsewhere live on, but a later
// load() makes a second copy that does not compare equal to them.
void Resources::clearCache() {
  cache().clear();
}

}  // namespace eng
