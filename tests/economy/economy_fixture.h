#pragma once
// A small scene with the economy's components, a fresh preference store in memory and fresh
// progression values: each test is a new process as far as the money is concerned.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/prefs/preference_store.h"
#include "game/economy/game_data.h"
#include "tests/support/engine_world.h"

namespace game::test {

class EconomyScene : public ::testing::Test {
 protected:
  EconomyScene() { fresh(); }
  ~EconomyScene() override { fresh(); }
  static void fresh() {
    eng::resetPreferenceStoreForTests();
    DataGame::resetForTests();
  }
  void load(const std::string& objects) {
    const std::string text = "{\"objects\":[" + objects + "]}";
    ASSERT_EQ(eng::SceneLoader::loadString(world.scene(), text, "economy_test.json").errorCount, 0)
        << text;
  }
  eng::GameObject* object(const std::string& path) { return world.scene().findByPath(path); }
  template <class T>
  T* component(const std::string& path) {
    eng::GameObject* o = object(path);
    return o ? o->getComponent<T>() : nullptr;
  }
  eng::PreferenceStore& prefs() { return eng::PreferenceStore::instance(); }

  support::EngineWorld world{"Economy", {.randomSeed = 11}};
};

// A body that floats where it is put, with a box collider, tagged `tag`; `extra` adds members
// (components after the box, children).
inline std::string body(const std::string& name, const std::string& tag, float x, float z,
                        const std::string& extraComponents = "", const std::string& children = "") {
  return "{\"name\":\"" + name + "\",\"tag\":\"" + tag + "\",\"position\":[" + std::to_string(x) +
         ",0," + std::to_string(z) +
         "],\"components\":[{\"type\":\"Rigidbody\",\"useGravity\":false},"
         "{\"type\":\"BoxCollider\",\"size\":[2,2,4]}" +
         extraComponents + "]" + (children.empty() ? "" : ",\"children\":[" + children + "]") + "}";
}

}  // namespace game::test
