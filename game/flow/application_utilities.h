#pragma once
// Application-level buttons and keys: the frame-rate target (`ApllicationSet`), the periodic
// clean-up (`GarbageCollect`), quitting (`FecharJogo` on Escape, after a confirmation;
// `QuitAPP`, `Close`), opening a web page (`OpenUrl`, http and https only) and quality buttons
// (`ButtonController`).
#include <string>

#include "engine/core/component.h"

namespace game {

class ApllicationSet : public eng::Component {
  ENG_COMPONENT(ApllicationSet, eng::Component)

 public:
  static constexpr int kTargetFrameRate = 999;
  void awake() override;
};

// Every 5 s from 5 s after start, `RodaLimpeza` runs: memory here is released as it goes, so
// there is nothing to collect; the operation is kept for the scenes that bind it.
class GarbageCollect : public eng::Component {
  ENG_COMPONENT(GarbageCollect, eng::Component)

 public:
  static constexpr float kInterval = 5.0f;  // s
  void operations(eng::OperationList& ops) override;
  void start() override;
  void RodaLimpeza();
  int runs() const { return runs_; }

 private:
  int runs_ = 0;
};

// Escape (keyboard) asks first; a second Escape within `kConfirmSeconds` quits.
class FecharJogo : public eng::Component {
  ENG_COMPONENT(FecharJogo, eng::Component)

 public:
  static constexpr float kConfirmSeconds = 3.0f;  // s of real time
  void update() override;
  void onGui() override;
  bool askingToQuit() const { return askedAt_ >= 0; }

 private:
  double askedAt_ = -1;
};

class QuitAPP : public eng::Component {
  ENG_COMPONENT(QuitAPP, eng::Component)

 public:
  void operations(eng::OperationList& ops) override;
  void doquit();
};

class Close : public eng::Component {
  ENG_COMPONENT(Close, eng::Component)

 public:
  void operations(eng::OperationList& ops) override;
  void quit();
};

class OpenUrl : public eng::Component {
  ENG_COMPONENT(OpenUrl, eng::Component)

 public:
  std::string Url;
  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  // Opens `Url` with the desktop's handler when it is an http or https address.
  void Open();
};

class ButtonController : public eng::Component {
  ENG_COMPONENT(ButtonController, eng::Component)

 public:
  void operations(eng::OperationList& ops) override;
  void VeryLow();
  void Low();
  void Medium();
  void High();
  void Ultra();
  void SemSombras();
};

}  // namespace game
