#pragma once
// Resources by path: templates ("Templates/Point" -> assets/Templates/Point.json) and assets
// that engine modules know how to load (clips, textures, meshes ...). Loaded resources are
// cached by kind and path, so every user of a path shares the same resource.
#include <functional>
#include <memory>
#include <string>

namespace eng {

class Resources {
 public:
  using Loader = std::function<std::shared_ptr<void>(const std::string& path, std::string& error)>;

  // The folder that holds scenes/, Templates/, sounds/ ... Found at start-up (see app).
  static void setAssetRoot(std::string root);
  static const std::string& assetRoot();
  // Finds `assets/` from the working directory, the executable's folder and the build's
  // source folder; returns an empty string when there is none.
  static std::string locateAssetRoot(const std::string& executablePath);
  // Full file path for a resource path (with extension when given).
  static std::string filePath(const std::string& resourcePath, const std::string& extension = "");

  static void registerLoader(const std::string& kind, Loader loader);
  // Files that hold resources of several kinds (a model file's meshes, materials, textures
  // and clips): a path "<file>#<part>" whose file ends in `extension` loads the file as
  // `containerKind` first, whose loader adds its parts under such paths.
  static void registerContainer(const std::string& extension, const std::string& containerKind);
  // Null (and one logged message) when the loader fails or the kind is unknown.
  static std::shared_ptr<void> load(const std::string& kind, const std::string& path);
  template <class T>
  static std::shared_ptr<T> load(const std::string& path) {
    return std::static_pointer_cast<T>(load(T::kAssetKind, path));
  }
  // The cached resource, without loading it; null when it was never loaded or added. Loaders of
  // resources that live inside another file ("models/walker.glb#Walk") use it to avoid asking
  // themselves again for a part the file does not have.
  static std::shared_ptr<void> find(const std::string& kind, const std::string& path);
  // Registers a resource built in code under a path (procedural meshes, generated clips).
  static void add(const std::string& kind, const std::string& path, std::shared_ptr<void> data);
  static void clearCache();
};

}  // namespace eng
