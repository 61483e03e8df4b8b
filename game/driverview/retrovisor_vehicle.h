#pragma once
// A rear-view mirror that costs nothing unless the driver looks at it: its camera renders only
// on demand, once in every (`pularFrames` + 1) frames in which the driver camera is within 4 m
// of the mirror camera and looks at this mirror within `anguloLimite` degrees. Otherwise the
// mirror keeps its last picture. A skip of −1 never renders.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Camera;
class Material;
}  // namespace eng

namespace game {

class RetrovisorVehicle : public eng::Component {
  ENG_COMPONENT(RetrovisorVehicle, eng::Component)

 public:
  static constexpr float kViewDistance = 4;  // m between the driver and the mirror camera

  int valorMotorista = 0;                     // frames skipped between renders, driver's side
  int valorCarona = 0;                        // passenger's side
  bool carona = false;                        // this mirror is on the passenger's side
  eng::Handle<eng::Camera> cam;               // the mirror's camera (renders on demand)
  eng::Handle<eng::GameObject> cameraPlayer;  // the driver camera
  float anguloLimite = 60;                    // largest look angle, degrees
  float anguloAtual = 0;                      // last measured angle, degrees

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;

  int renders() const { return renders_; }

 private:
  int pularFrames_ = 0;
  int contadorFrames_ = 0;
  int renders_ = 0;
};

// Mirror rendering switched on (the mirror cameras activated) or replaced by a plain material
// on every mirror surface.
class Mirrors : public eng::Component {
  ENG_COMPONENT(Mirrors, eng::Component)

 public:
  bool enableMirrors = true;
  eng::AssetRef<eng::Material> standardMaterial;
  std::vector<eng::Handle<eng::GameObject>> camerasArray;  // the mirror cameras' objects
  std::vector<eng::Handle<eng::GameObject>> mirrorsArray;  // the mirror surfaces

  void visit(eng::FieldVisitor& v) override;
  void start() override;
};

}  // namespace game
