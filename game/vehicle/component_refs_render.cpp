// Type checks of references to render components.
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/particle_system.h"
#include "game/vehicle/component_refs.h"

namespace game::refs {

// The cast needs the complete class, hence the render headers here. Here and in the checks below,
// a derived class passes, and a null pointer gives false because dynamic_cast of null is null.
bool isCamera(const eng::Object* o) {
  return dynamic_cast<const eng::Camera*>(o) != nullptr;
}
bool isLight(const eng::Object* o) {
  return dynamic_cast<const eng::Light*>(o) != nullptr;
}
bool isMeshFilter(const eng::Object* o) {
  return dynamic_cast<const eng::MeshFilter*>(o) != nullptr;
}
bool isParticleSystem(const eng::Object* o) {
  return dynamic_cast<const eng::ParticleSystem*>(o) != nullptr;
}

}  // namespace game::refs
