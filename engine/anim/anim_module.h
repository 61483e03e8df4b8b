#pragma once
// The animation engine module: in the frame's animate() hook (after update, before the IK
// callbacks and late update) it advances every enabled animator on an active object.
#include "engine/core/engine_module.h"

namespace eng {

class AnimModule : public EngineModule {
 public:
  AnimModule();
  ~AnimModule() override;
  AnimModule(const AnimModule&) = delete;
  AnimModule& operator=(const AnimModule&) = delete;
  // The live module, or null.
  static AnimModule* current();

  const char* moduleName() const override { return "animation"; }
  void animate(Scene& scene) override;
};

}  // namespace eng
