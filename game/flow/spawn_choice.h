#pragma once
// Spawn choice, teleporters and resets: components that put things back or elsewhere.
//
// `EscolhaDeSpawn`: one button per starting place moves the vehicle there with a fixed heading
// (its speed and physics state untouched). `Teleporte`: a trigger volume that moves whatever
// enters it to one of its destinations at random, optionally only once. `Reposicionar`: key R
// puts its object back at its start pose. `ResetTemplate`: touching a volume tagged "End" puts
// its object back at its start position.
#include <array>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace eng {
class AudioSource;
class Collider;
class Button;
}  // namespace eng

namespace game {

class EscolhaDeSpawn : public eng::Component {
  ENG_COMPONENT(EscolhaDeSpawn, eng::Component)

 public:
  // Headings (world Y angle, degrees) of the six starting places, in button order, unless the
  // scene gives its own (a town whose places face other ways than these).
  static constexpr std::array<float, 6> kHeadings{180.0f, 335.0f, -90.0f, 180.0f, -90.0f, 99.5f};

  eng::Handle<eng::GameObject> Caminhao;  // the vehicle to place
  eng::Vec3 SpawnGaragem{0, 0, 0}, SpawnPassosRazoss{0, 0, 0}, SpawnSaoMartinss{0, 0, 0},
      SpawnParadaGuaiubaa{0, 0, 0}, SpawnCoraisdePrataa{0, 0, 0}, SpawnOurinhoss{0, 0, 0};
  eng::Handle<eng::Button> Garagem, PassosRazos, SaoMartins, ParadaGuaiuba, CoraisDePrata, Ourinhos;
  std::vector<float> headings;  // the scene's headings in button order; empty: kHeadings

  // The heading of starting place `index` (0 … 5).
  float heading(size_t index) const;

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void start() override;

  void SpawnGarageem() { place(SpawnGaragem, heading(0)); }
  void SpawnPassosRazos() { place(SpawnPassosRazoss, heading(1)); }
  void SpawnSaoMartins() { place(SpawnSaoMartinss, heading(2)); }
  void SpawnGuaiuba() { place(SpawnParadaGuaiubaa, heading(3)); }
  void SpawnCoraisdePrata() { place(SpawnCoraisdePrataa, heading(4)); }
  void SpawnOurinhos() { place(SpawnOurinhoss, heading(5)); }

 private:
  void place(eng::Vec3 position, float heading);
};

class Teleporte : public eng::Component {
  ENG_COMPONENT(Teleporte, eng::Component)

 public:
  static constexpr float kRemovalDelay = 5.0f;  // s from the one use to the teleporter's end

  std::vector<eng::Handle<eng::GameObject>> destinos;  // position and rotation to move to
  eng::AssetRef<eng::AudioClip> audioTeleporte;        // optional
  bool destruirAoColidir = false;                      // one use only

  void visit(eng::FieldVisitor& v) override;
  void awake() override;
  void onTriggerEnter(eng::Collider* other) override;

  bool used() const { return rotinaIniciada_; }
  // What an entering collider stands for: its body's object when it belongs to one (a
  // vehicle's wheel or body part moves the whole vehicle), else its own object.
  static eng::GameObject* movedBy(eng::Collider& entering);

 private:
  void beginRemoval();
  eng::Handle<eng::AudioSource> emissorDeSom_;
  bool rotinaIniciada_ = false;
};

class Reposicionar : public eng::Component {
  ENG_COMPONENT(Reposicionar, eng::Component)

 public:
  void start() override;
  void update() override;

 private:
  eng::Vec3 startPosition_{0, 0, 0};
  eng::Quat startRotation_{1, 0, 0, 0};
};

class ResetTemplate : public eng::Component {
  ENG_COMPONENT(ResetTemplate, eng::Component)

 public:
  void start() override;
  void onTriggerEnter(eng::Collider* other) override;

 private:
  eng::Vec3 originalPos_{0, 0, 0};
};

}  // namespace game
