#pragma once
// Keeps a walking passenger standing until a bus with its passenger doors open is near:
// `Passageiro` (on the same object) is enabled while a bus's `AnimacaoPorta` within `alcance`
// metres has its doors in the open state (1), and disabled otherwise. So a passenger waits at
// the kerb while the bus pulls in and walks to the door once it opens; doors closing on the
// way stop the walk until they open again.
#include <vector>

#include "engine/core/component.h"

namespace game {

class AnimacaoPorta;

class BoardingWait : public eng::Component {
  ENG_COMPONENT(BoardingWait, eng::Component)

 public:
  static constexpr int kOpen = 1;  // the doors' "condicao" for open
  float alcance = 15;              // m from the walker to the bus's door mechanism

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;
  bool doorsOpenNearby();

 private:
  std::vector<AnimacaoPorta*> doors_;  // kept: no allocation per frame
};

}  // namespace game
