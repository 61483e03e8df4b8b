#pragma once
// Lamp configuration records of the vehicle (field `_lights` of KoVehicleController): six lamp
// groups, each a list of scene light sources plus the mesh objects that show its glass lit or
// dark. The lamp behaviour lives in vehicle_lights.cpp; visit() bodies are in
// light_records.cpp.
//
// Every group starts with the same head: render mode, shadow flag, colour and intensity.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/types.h"

namespace eng {
class GameObject;
class Light;
}  // namespace eng

namespace game {

// The head every lamp group shares.
struct LampHead {
  int renderMode = 1;   // the light's render mode: 0 automatic, 1 per pixel, 2 per vertex
  bool shadow = false;  // the light sources cast soft shadows
  eng::Color color{1, 1, 1, 1};
  float intensity = 3;
  void visitHead(eng::FieldVisitor& v);
};

// A group with one lit and one dark mesh object (brake, reverse, auxiliary headlights).
struct LampGroup : LampHead {
  std::vector<eng::Handle<eng::Light>> lights;
  eng::Handle<eng::GameObject> meshesLightOn;   // shown while lit
  eng::Handle<eng::GameObject> meshesLightOff;  // shown while dark
  void visit(eng::FieldVisitor& v);
};

// Dipped and main beams. Intensity 0.1 .. 5.
struct MainLightClass : LampHead {
  std::vector<eng::Handle<eng::Light>> lights;      // spot lights; each keeps its own range
  eng::Handle<eng::GameObject> meshesLightOn_low;   // shown with the dipped beam
  eng::Handle<eng::GameObject> meshesLightOn_high;  // shown with the main beam
  eng::Handle<eng::GameObject> meshesLightOff;      // shown with neither
  void visit(eng::FieldVisitor& v);
};

// Red, intensity 0.1 .. 4; the light sources follow the brake demand.
struct BrakeLightClass : LampGroup {
  BrakeLightClass() { color = {1, 0, 0, 1}; }
};

// White, intensity 0.1 .. 4.
struct ReverseGearLightClass : LampGroup {
  ReverseGearLightClass() { intensity = 1.5f; }
};

// Auxiliary headlights: spot lights, cold white, intensity 0.1 .. 4.
struct HeadlightsClass : LampGroup {
  HeadlightsClass() { color = {0.5f, 1, 1, 1}; }
};

// One side of the indicators.
struct FlashingLightTypeClass {
  std::vector<eng::Handle<eng::Light>> light;
  eng::Handle<eng::GameObject> meshesLightOn;
  eng::Handle<eng::GameObject> meshesLightOff;
  void visit(eng::FieldVisitor& v);
};

// Indicators, which are also the hazard lights. Amber, peak intensity 0.1 .. 4.
struct FlashingLightClass : LampHead {
  FlashingLightClass() {
    color = {1, 0.5f, 0, 1};
    intensity = 2;
  }
  float speed = 3.8f;  // blink rate: one flash takes 2 x intensity / speed s (0.1 .. 7)
  FlashingLightTypeClass rightFlashingLight;
  FlashingLightTypeClass leftFlashingLight;
  void visit(eng::FieldVisitor& v);
};

// Extra lamps: continuous, or a beacon that pulses. Intensity 0.1 .. 5.
struct ExtraLightsClass : LampHead {
  enum TipoLuz { Continnous = 0, Siren = 1 };
  float speed = 4;    // pulse rate of a beacon (0.1 .. 15)
  int lightType = 2;  // the light sources' type: 0 spot, 1 directional, 2 point
  TipoLuz lightEffect = Continnous;
  std::vector<eng::Handle<eng::Light>> lights;
  eng::Handle<eng::GameObject> meshesLightOn;
  eng::Handle<eng::GameObject> meshesLightOff;
  void visit(eng::FieldVisitor& v);
};

struct VehicleLightsClass {
  bool enableLights = true;  // copied to enableLightsOnStart on the first frame
  MainLightClass mainLights;
  BrakeLightClass brakeLights;
  ReverseGearLightClass reverseGearLights;
  FlashingLightClass flashingLights;
  HeadlightsClass headlights;
  ExtraLightsClass extraLights;
  void visit(eng::FieldVisitor& v);
};

}  // namespace game
