/*
 * Gives the core tests components whose treatment by the engine can be read back afterwards.
 * Recorder turns the callbacks it receives into lines of one journal shared by the whole process,
 * so the order across several objects can be compared; nothing here clears it between tests.
 * AllFields exposes its data through visit and three methods through operations, and notes the
 * last method run. Loading either by type name relies on registerTestComponents having been
 * called.
 */
#pragma once
// Small components that record what happens to them, for the core tests.
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace coretest {

// Every callback appends "<object>.<callback>" to this journal.
std::vector<std::string>& journal();

class Recorder : public eng::Component {
  ENG_COMPONENT(Recorder, eng::Component)
 public:
  std::string label;  // defaults to the object's name
  // Callback name at which this component deactivates its own object ("" = never).
  std::string deactivateSelfIn;
  int updates = 0;
  int fixedUpdates = 0;

  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void fixedUpdate() override {
    ++fixedUpdates;
    note("fixed");
  }
  void update() override {
    ++updates;
    note("update");
  }
  void lateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  // The two counters are left out: they are results of a run, not settings.
  void visit(eng::FieldVisitor& v) override {
    field(v, "label", label);
    field(v, "deactivateSelfIn", deactivateSelfIn);
  }

 private:
  // Appends the label, or the object's name if the label is empty, with a dot and the callback:
  // "A.update". deactivateSelfIn is compared with this short form, so it takes "enable", not
  // "onEnable".
  void note(const char* what);
};

// The values skip 1, so Fast is the second entry but the number 2; mixing up position and value
// shows.
enum class Mode { Slow = 0, Fast = 2 };

// The defaults are neither zero nor empty, so a field left alone can be told from one that was
// cleared.
struct Inner {
  float value = 1.5f;
  std::vector<int> list{1, 2};
  void visit(eng::FieldVisitor& v) {
    field(v, "value", value);
    field(v, "list", list);
  }
};

// Every kind of field, for the loader tests.
class AllFields : public eng::Component {
  ENG_COMPONENT(AllFields, eng::Component)
 public:
  bool flag = false;
  int count = 3;
  float speed = 2.0f;
  std::string text = "hello";
  eng::Vec3 offset{0, 0, 0};
  eng::Color tint = eng::Color::white;
  eng::KeyCurve curve;
  Mode mode = Mode::Slow;
  Inner _inner;
  std::vector<Inner> inners;
  eng::Handle<eng::GameObject> target;
  eng::Handle<Recorder> recorder;
  std::vector<eng::Handle<eng::GameObject>> targets;
  eng::EventSignal onClick;
  // Written by the three operations below and not visited, so it is no part of the loaded data.
  std::string lastCall;

  void visit(eng::FieldVisitor& v) override {
    field(v, "flag", flag);
    field(v, "count", count);
    field(v, "speed", speed);
    field(v, "text", text);
    field(v, "offset", offset);
    field(v, "tint", tint);
    field(v, "curve", curve);
    field(v, "mode", mode);
    field(v, "_inner", _inner);
    field(v, "inners", inners);
    field(v, "target", target);
    field(v, "recorder", recorder);
    field(v, "targets", targets);
    field(v, "onClick", onClick);
  }
  void SetText(std::string s) { lastCall = "SetText:" + s; }
  void Bump() { lastCall = "Bump"; }
  void Go(eng::GameObject* o) { lastCall = std::string("Go:") + (o ? o->name() : "null"); }
  // Covers three argument shapes: a string, none, and an object that may be null.
  void operations(eng::OperationList& ops) override {
    ops.add("SetText", this, &AllFields::SetText);
    ops.add("Bump", this, &AllFields::Bump);
    ops.add("Go", this, &AllFields::Go);
  }
};

void registerTestComponents();

}  // namespace coretest
