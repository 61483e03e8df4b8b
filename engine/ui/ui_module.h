#pragma once
// The interface's engine module: owns the event system and the immediate-mode GUI, lays out
// and draws every enabled screen-space canvas (lowest sorting order first), then the
// immediate-mode labels, over the frame. World-space canvases are handed to the renderer as
// flat meshes in their objects' planes, drawn with the scene.
#include <memory>
#include <vector>

#include "engine/core/engine_module.h"
#include "engine/render/batch2d.h"
#include "engine/render/draw_source.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/ui/event_system.h"
#include "engine/ui/immediate_gui.h"

namespace eng {

class Canvas;

class UiModule : public EngineModule, public DrawSource {
 public:
  UiModule();
  ~UiModule() override;
  const char* moduleName() const override { return "ui"; }
  void beginFrame(float dt) override;
  void render(Scene& scene) override;
  void present(Scene& scene) override;

  EventSystem& eventSystem() { return events_; }
  ImmediateGui& gui() { return gui_; }
  // The canvases' geometry of the last frame (for tests and tools).
  const Batch2D& batch() const { return batch_; }
  // Builds the canvases' geometry for a screen of this size (pixels).
  void paintCanvases(Vec2 screenSize);

  // Where the immediate-mode GUI reads its pointer (top-left origin) and button.
  void setGuiPointer(Vec2 topLeftPosition, bool down);

  // World-space canvases as meshes (one sub-mesh per texture) with their materials.
  void collectDrawItems(std::vector<DrawItem>& out) override;
  // The mesh of a world-space canvas built in the last collectDrawItems, or null (tests).
  const Mesh* worldCanvasMesh(const Canvas* canvas) const;

 private:
  struct WorldCanvas {
    const Canvas* canvas = nullptr;
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;  // one per sub-mesh, reused
  };
  void buildWorldCanvas(Canvas& canvas, WorldCanvas& out);

  EventSystem events_;
  ImmediateGui gui_;
  Batch2D batch_;
  Batch2D worldBatch_;
  std::vector<Canvas*> screenCanvases_;  // reused each frame
  std::vector<WorldCanvas> world_;
  size_t worldCount_ = 0;
  std::vector<Vec3> positions_;
  std::vector<Vec2> uvs_;
  std::vector<Color> colors_;
  std::vector<Vec3> normals_;
  std::vector<uint32_t> indices_;
  Vec2 guiPointer_{-1.0f};
  bool guiDown_ = false;
};

}  // namespace eng
