#pragma once
// The title menu (`MENU`): play, options and quit, and an options panel for volume, window
// mode, resolution and quality, kept in the preference store under "VOLUME", "modoJanela",
// "RESOLUCAO" and "qualidadeGrafica". The menu's object survives into the next scene just long
// enough to apply the chosen volume there, then removes itself.
//
// `Menu` offers a scene change by name for buttons.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/screen.h"

namespace eng {
class Button;
class Dropdown;
class Slider;
class Text;
class Toggle;
}  // namespace eng

namespace game {

class MENU : public eng::Component {
  ENG_COMPONENT(MENU, eng::Component)

 public:
  eng::Handle<eng::Button> BotaoJogar, BotaoOpcoes, BotaoSair;
  eng::Handle<eng::Slider> BarraVolume;      // master volume, 0 … 1
  eng::Handle<eng::Toggle> CaixaModoJanela;  // on = windowed
  eng::Handle<eng::Dropdown> Resolucoes;     // supported resolutions
  eng::Handle<eng::Dropdown> Qualidades;     // quality levels
  eng::Handle<eng::Button> BotaoVoltar, BotaoSalvarPref;
  eng::Handle<eng::Text> textoVol;     // the volume label
  std::string nomeCenaJogo = "CENA1";  // the scene that play loads
  // Further option widgets of the scene (the control type …), shown and hidden with the others.
  std::vector<eng::Handle<eng::GameObject>> maisOpcoes;

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void awake() override;
  void start() override;
  void update() override;

  void Jogar();
  void MostrarOpcoes();
  void EsconderOpcoes();
  void SalvarPreferencias();
  void Sair();

  bool optionsShown() const { return optionsShown_; }
  float volumeToApply() const { return VOLUME_; }

 private:
  void showOptions(bool shown);
  void applyResolution();
  // A stored index usable for a list of `count` entries, or -1 (discarded with a message).
  static int storedIndex(const char* key, int count);

  std::string nomeDaCena_;
  float VOLUME_ = 1;
  int qualidadeGrafica_ = 0;
  int modoJanelaAtivo_ = 0;
  int resolucaoSalveIndex_ = 0;
  bool telaCheiaAtivada_ = true;
  bool optionsShown_ = false;
  std::vector<eng::DisplayMode> resolucoesSuportadas_;
};

class Menu : public eng::Component {
  ENG_COMPONENT(Menu, eng::Component)

 public:
  void operations(eng::OperationList& ops) override;
  // Loads the named scene at once (after this frame).
  void ChangeScene(const std::string& name);
};

}  // namespace game
