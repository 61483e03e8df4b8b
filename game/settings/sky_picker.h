#pragma once
// A random sky (`ChangeSkybox`): `ChangeSB` makes one of `skybox`, chosen uniformly, the
// scene's sky and shows its index in `skyboxNumber`. With no skies it leaves the sky as it is.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"

namespace eng {
class Text;
}

namespace game {

class ChangeSkybox : public eng::Component {
  ENG_COMPONENT(ChangeSkybox, eng::Component)

 public:
  std::vector<eng::AssetRef<eng::Material>> skybox;
  eng::Handle<eng::Text> skyboxNumber;

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void ChangeSB();
};

}  // namespace game
