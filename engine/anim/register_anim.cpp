/*
 * Makes the animation types known to the engine: the component goes into the registry, and each
 * asset kind gets a loader that reads a JSON file as text and passes it to that kind's parser. A
 * failed read returns null with `error` already set.
 */
#include "engine/anim/register_anim.h"

#include <fstream>
#include <sstream>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/resources.h"
#include "engine/core/type_info.h"

namespace eng {

namespace {
bool readText(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(Resources::filePath(path, path.ends_with(".json") ? "" : ".json"));
  if (!in) {
    error = "no file for '" + path + "'";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}
}  // namespace

void registerAnimTypes() {
  ComponentRegistry::add<Animator>();
  // Controllers load clips named by path through Resources, so register this before loading any of
  // them.
  Resources::registerLoader(
      AnimationClip::kAssetKind,
      [](const std::string& path, std::string& error) -> std::shared_ptr<void> {
        std::string text;
        if (!readText(path, text, error)) return nullptr;
        return AnimationClip::fromJson(text, path, error);
      });
  Resources::registerLoader(
      AnimatorController::kAssetKind,
      [](const std::string& path, std::string& error) -> std::shared_ptr<void> {
        std::string text;
        if (!readText(path, text, error)) return nullptr;
        // The asset path becomes the controller's name and so appears in its parse errors.
        return AnimatorController::fromJson(text, path, error);
      });
}

}  // namespace eng
