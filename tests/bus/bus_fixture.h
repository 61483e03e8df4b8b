/*
 * Lets a test write just the objects of its scene: load puts them into a complete scene text and
 * builds it, object and component then find them by path, and moveTo places one and runs frames,
 * so that updates and triggers have seen the move when it returns.
 */
#pragma once
// A small scene with the bus service's components, built from JSON text.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "tests/support/engine_world.h"

namespace game::test {

class BusScene : public ::testing::Test {
 protected:
  void load(const std::string& objects) {
    const std::string text = "{\"objects\":[" + objects + "]}";
    ASSERT_EQ(eng::SceneLoader::loadString(world.scene(), text, "bus_test.json").errorCount, 0)
        << text;
  }
  eng::GameObject* object(const std::string& path) { return world.scene().findByPath(path); }
  template <class T>
  T* component(const std::string& path) {
    eng::GameObject* o = object(path);
    return o ? o->getComponent<T>() : nullptr;
  }
  // The path must name an existing object, as the lookup is used unchecked; y becomes 0.
  void moveTo(const std::string& path, float x, float z, int frames = 4) {
    object(path)->transform().setPosition({x, 0, z});
    world.frames(frames);
  }

  support::EngineWorld world{"Bus", {.randomSeed = 5}};
};

}  // namespace game::test
