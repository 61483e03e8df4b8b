#pragma once
// The renderer's engine module. Each frame it gathers the enabled mesh renderers, particle
// systems, lines and lights of active objects, renders every enabled camera in depth order,
// sends became-visible / became-invisible callbacks, and at present time writes a requested
// screenshot and shows the frame. With the null renderer (headless) nothing is gathered:
// visibility is decided each frame only for renderers whose object has a component that
// listens for it, and on demand (against the views of the last frame) when asked.
#include <string>
#include <vector>

#include "engine/core/engine_module.h"
#include "engine/render/camera_math.h"
#include "engine/render/renderer.h"
#include "engine/render/static_batcher.h"

namespace eng {

class Camera;
class DrawSource;
class MeshRenderer;
class Window;

class RenderModule : public EngineModule {
 public:
  // `window` may be null (headless runs or tests with a render target only).
  explicit RenderModule(Renderer& renderer, Window* window = nullptr);
  ~RenderModule() override;
  RenderModule(const RenderModule&) = delete;
  RenderModule& operator=(const RenderModule&) = delete;
  // The live module, or null.
  static RenderModule* current();

  const char* moduleName() const override { return "render"; }
  void render(Scene& scene) override;
  void present(Scene& scene) override;
  void sceneUnloading(Scene& scene) override;

  Renderer& renderer() { return renderer_; }
  Window* window() const { return window_; }
  int screenWidth() const;
  int screenHeight() const;
  // Screen size used without a window (headless), pixels.
  void setScreenSize(int width, int height);

  // Renders one camera now with the current scene (mirrors, the minimap on demand).
  void renderCamera(Camera& camera);
  // The next presented frame is written to this PNG file.
  void requestScreenshot(std::string path);
  // The file written by the last screenshot, or empty.
  const std::string& lastScreenshot() const { return lastScreenshot_; }

  // Components that draw without a MeshRenderer register here while enabled (works before
  // any module exists, so load order does not matter).
  static void addDrawSource(DrawSource* source);
  static void removeDrawSource(DrawSource* source);

  // The environment of the frame (render settings and quality shadows).
  RenderEnvironment environment() const;

  // Wall time of the last frame's gathering (renderers, lights, sources; headless: deciding
  // visibility) and of its drawing (camera passes, and the present with the screenshot and
  // the swap), milliseconds.
  double gatherMilliseconds() const { return gatherMs_; }
  double drawMilliseconds() const { return drawMs_; }
  // The merged meshes of static objects.
  const StaticBatcher& staticBatcher() const { return batcher_; }

  // Whether some camera of the last rendered frame sees `renderer` as it is now.
  bool seenByLastViews(const MeshRenderer& renderer) const;

 private:
  struct View {
    RenderCamera camera;
    Frustum frustum;
  };
  void gather();
  View viewOf(const RenderCamera& cam) const;
  void updateVisibility(const RenderCamera& cam);
  // Null renderer: the views of the frame and the visibility of the watched renderers.
  void decideVisibilityWithoutDrawing(Scene& scene);
  void refreshWatched(Scene& scene);
  // The renderer's culling bounds and layer; false when it draws nothing.
  static bool drawnBounds(const MeshRenderer& r, Bounds& worldBounds, int& layer);
  void sendVisibilityChanges(const std::vector<MeshRenderer*>& renderers);

  Renderer& renderer_;
  Window* window_;
  int width_ = 1280, height_ = 720;
  bool frameOpen_ = false;
  double gatherMs_ = 0, drawMs_ = 0;
  bool gathered_ = false;
  std::string screenshot_;
  std::string lastScreenshot_;
  std::vector<DrawItem> items_;
  std::vector<MeshRenderer*> itemRenderers_;  // per item: the renderer, or null for sources
  std::vector<RenderLight> lights_;
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> changed_;
  StaticBatcher batcher_;
  std::vector<View> views_;              // headless: the cameras of the last frame
  std::vector<MeshRenderer*> watched_;   // headless: renderers with a visibility listener
  const Scene* watchedScene_ = nullptr;  // what watched_ was taken from
  uint64_t watchedStructure_ = 0;
  size_t watchedRegistrySize_ = 0;
  std::vector<DrawItem> sourceScratch_;  // headless: draw sources still run, drawing nothing
};

}  // namespace eng
