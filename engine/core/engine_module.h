#pragma once
// An engine module (physics, renderer, audio, input, UI ...) hooks into the frame loop here.
// Modules are registered with the Engine in a fixed order; each hook runs for all modules in
// that order.
namespace eng {

class Scene;

class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual const char* moduleName() const = 0;

  // Start of the frame: sample input, pump window events.
  virtual void beginFrame(float /*unscaledDeltaTime*/) {}
  // One physics step: apply accumulated forces, integrate, then deliver trigger and contact
  // events. Runs after the fixed-update callbacks of that step.
  virtual void physicsStep(Scene& /*scene*/, float /*dt*/) {}
  // After all physics steps of the frame (interpolated poses are written here).
  virtual void afterPhysics(Scene& /*scene*/, float /*alpha*/) {}
  // Pointer and widget events, before the per-frame callbacks.
  virtual void uiEvents(Scene& /*scene*/) {}
  // Animation evaluation, before the IK callbacks.
  virtual void animate(Scene& /*scene*/) {}
  // Drawing the frame (after late update); GUI callbacks run after it.
  virtual void render(Scene& /*scene*/) {}
  // After the GUI callbacks: draw overlays, present.
  virtual void present(Scene& /*scene*/) {}
  virtual void endFrame() {}
  virtual void sceneLoaded(Scene& /*scene*/) {}
  virtual void sceneUnloading(Scene& /*scene*/) {}
  // Pause or focus change of the application (the store commits, audio pauses ...).
  virtual void applicationPaused(bool /*paused*/) {}
  virtual void applicationQuitting() {}
};

}  // namespace eng
