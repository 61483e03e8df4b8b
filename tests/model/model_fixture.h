#pragma once
// An asset folder of its own for the model tests (models/, scenes/ and Templates/ in a
// temporary folder, made the asset root while it lives), the engine types registered, and
// helpers to write generated models into it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/register_anim.h"
#include "engine/core/core.h"
#include "engine/model/register_model.h"
#include "engine/render/register_render.h"
#include "tests/model/gltf_maker.h"

namespace eng::test {

class AssetFolder {
 public:
  AssetFolder() {
    registerCoreTypes();
    registerRenderTypes();
    registerAnimTypes();
    registerModelTypes();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() /
            ("bus_model_test_" + std::to_string(::getpid()) + "_" + (info ? info->name() : "x"));
    for (const char* d : {"models", "scenes", "Templates"})
      std::filesystem::create_directories(root_ / d);
    savedRoot_ = Resources::assetRoot();
    Resources::setAssetRoot(root_.string());
    Resources::clearCache();
  }
  ~AssetFolder() {
    Resources::clearCache();
    Resources::setAssetRoot(savedRoot_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  AssetFolder(const AssetFolder&) = delete;
  AssetFolder& operator=(const AssetFolder&) = delete;

  // Writes bytes under the asset folder; returns the resource path.
  std::string write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(root_ / path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string write(const std::string& path, const std::string& text) {
    return write(path, std::vector<uint8_t>(text.begin(), text.end()));
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::string savedRoot_;
};

class ModelFixture : public ::testing::Test {
 protected:
  std::string write(const std::string& path, const std::vector<uint8_t>& bytes) {
    return folder_.write(path, bytes);
  }
  std::string write(const std::string& path, const std::string& text) {
    return folder_.write(path, text);
  }
  AssetFolder folder_;
  const std::filesystem::path& root_ = folder_.root();
};

}  // namespace eng::test
