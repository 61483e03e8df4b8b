#pragma once
// The drivers of the bus's animated mechanisms: each sets the integer parameter "condicao" of
// the animation controller on its own object from number keys read through the on-screen
// control package (on-screen buttons emulate them). Keys are tested in the order of the table;
// a later key going down in the same frame wins. Key 0 puts every mechanism in state 0.
//
//   component        state 0   state 1   state 2
//   AnimacaoPorta    0         1         2         passenger doors (1 open, 2 close)
//   AnimacaoBag      0         3         4         luggage hatch
//   Elevador         0         7         8         wheelchair lift
//   AnimWipers       0         5         6         windscreen wipers
#include <array>

#include "engine/core/component.h"

namespace eng {
class Animator;
}

namespace game {

class CondicaoDriver : public eng::Component {
  ENG_COMPONENT(CondicaoDriver, eng::Component)

 public:
  static constexpr const char* kParameter = "condicao";

  void start() override;
  void update() override;
  // The state the keys that went down this frame ask for, or -1 for none.
  int requestedState() const;
  // The state last asked for (0 until a key is pressed).
  int state() const { return state_; }

 protected:
  // Key-code names for states 0, 1 and 2.
  virtual std::array<const char*, 3> keys() const = 0;

 private:
  eng::Handle<eng::Animator> controladorPorta_;
  int state_ = 0;
};

class AnimacaoPorta : public CondicaoDriver {
  ENG_COMPONENT(AnimacaoPorta, CondicaoDriver)

 protected:
  std::array<const char*, 3> keys() const override { return {"Alpha0", "Alpha1", "Alpha2"}; }
};

class AnimacaoBag : public CondicaoDriver {
  ENG_COMPONENT(AnimacaoBag, CondicaoDriver)

 protected:
  std::array<const char*, 3> keys() const override { return {"Alpha0", "Alpha3", "Alpha4"}; }
};

class Elevador : public CondicaoDriver {
  ENG_COMPONENT(Elevador, CondicaoDriver)

 protected:
  std::array<const char*, 3> keys() const override { return {"Alpha0", "Alpha7", "Alpha8"}; }
};

class AnimWipers : public CondicaoDriver {
  ENG_COMPONENT(AnimWipers, CondicaoDriver)

 protected:
  std::array<const char*, 3> keys() const override { return {"Alpha0", "Alpha5", "Alpha6"}; }
};

}  // namespace game
