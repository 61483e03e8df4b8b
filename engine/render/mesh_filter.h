#pragma once
// Holds the mesh an object draws. `sharedMesh` is the asset (shared by every holder of it);
// `mesh()` gives this holder its own copy, made on first use, so that writing its vertices
// (dents) changes this object only.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace eng {

class MeshFilter : public Component {
  ENG_COMPONENT(MeshFilter, Component)

 public:
  AssetRef<Mesh> sharedMeshRef;  // scene field "mesh"
  // Scene-file shortcut: "box", "cylinder", "sphere", "capsule", "plane" or "quad" of `size`
  // (m: box sides; sphere diameter in x; cylinder and capsule diameter in x, height in y;
  // plane x by z; quad x by y), used when no mesh is named. Equal shapes share one mesh.
  std::string primitive;
  Vec3 size{1.0f, 1.0f, 1.0f};

  void visit(FieldVisitor& v) override;
  void awake() override;

  // This holder's own mesh: a copy of the shared mesh made on the first call; null when
  // there is no mesh at all.
  Mesh* mesh();
  Mesh* sharedMesh() const { return own_ ? own_.get() : sharedMeshRef.get(); }
  // Replaces the mesh with a shared one (the own copy is dropped).
  void setSharedMesh(std::shared_ptr<Mesh> m);
  // Gives this holder a mesh of its own (a mesh built in code).
  void setMesh(std::shared_ptr<Mesh> m);
  bool hasOwnMesh() const { return own_ != nullptr; }
  // What draws: the own copy when there is one, the shared mesh otherwise.
  const Mesh* drawnMesh() const { return sharedMesh(); }

 private:
  std::shared_ptr<Mesh> own_;
};

}  // namespace eng
