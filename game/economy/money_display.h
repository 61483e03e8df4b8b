#pragma once
// The money display (`Dinheiro`): shows the player's money in the user's currency format and
// offers the game's fixed-sum operations (trip payments, doubled payments after a bonus,
// purchases) for buttons and events. With the development keys on (EconomyOptions), "e" adds
// 90000 and "t" takes 1000000.
#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace eng {
class Text;
}

namespace game {

class Dinheiro : public eng::Component {
  ENG_COMPONENT(Dinheiro, eng::Component)

 public:
  eng::Handle<eng::Text> MoneyUI;

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void start() override;
  void update() override;

  void DINHEIROPOW();
  void CRED50();
  void GASOLINABOSETA();
  void SOM();
  void VIAGEMCORAIS();
  void DOBRARVALORCORAIS();
  void VIAGEMGUAIUBA();
  void DOBRARVALORGUAIUBA();
  void VIAGEMSAOMARTINS();
  void DOBRARVIAGEMSAOMARTINS();
  void VIAGEMOURINHOS();
  void DOBRARVALOROURINHOS();
  void VIAGEMPASSOSRAZOS();
  void DOBRARVALORPASSOSRAZOS();
  void VIAGEM430();
  void VIAGEM720();
  void VIAGEM780();
  void ANUNCIO25();
  void VIAGEM630();

 private:
  void show();
  int64_t shown_ = 0;
  bool haveShown_ = false;
};

}  // namespace game
