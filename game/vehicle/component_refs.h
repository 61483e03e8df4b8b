#pragma once
// Reflection of references to components of the physics and render modules without including
// both modules' headers in one source file: the type checks live in one file per module.
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace eng {
class Camera;
class Light;
class MeshFilter;
class ParticleSystem;
class WheelCollider;
class Terrain;
}  // namespace eng

namespace game::refs {

bool isCamera(const eng::Object* o);
bool isLight(const eng::Object* o);
bool isMeshFilter(const eng::Object* o);
bool isParticleSystem(const eng::Object* o);
bool isWheelCollider(const eng::Object* o);
bool isTerrain(const eng::Object* o);

// The type check and scene-file type name of a referenced component type.
template <class T>
struct RefType;
template <>
struct RefType<eng::Camera> {
  static constexpr auto accepts = &isCamera;
  static constexpr const char* name = "Camera";
};
template <>
struct RefType<eng::Light> {
  static constexpr auto accepts = &isLight;
  static constexpr const char* name = "Light";
};
template <>
struct RefType<eng::MeshFilter> {
  static constexpr auto accepts = &isMeshFilter;
  static constexpr const char* name = "MeshFilter";
};
template <>
struct RefType<eng::ParticleSystem> {
  static constexpr auto accepts = &isParticleSystem;
  static constexpr const char* name = "ParticleSystem";
};
template <>
struct RefType<eng::WheelCollider> {
  static constexpr auto accepts = &isWheelCollider;
  static constexpr const char* name = "WheelCollider";
};
template <>
struct RefType<eng::Terrain> {
  static constexpr auto accepts = &isTerrain;
  static constexpr const char* name = "Terrain";
};

template <class T>
void reference(eng::FieldVisitor& v, const char* name, eng::Handle<T>& handle) {
  v.visitReference(name, handle, RefType<T>::accepts, RefType<T>::name);
}

template <class T>
void references(eng::FieldVisitor& v, const char* name, std::vector<eng::Handle<T>>& list) {
  const size_t n = v.beginArray(name, list.size());
  if (n != list.size()) list.resize(n);
  for (size_t i = 0; i < list.size(); ++i) {
    v.beginElement(i);
    reference(v, "", list[i]);
    v.endElement();
  }
  v.endArray();
}

}  // namespace game::refs
