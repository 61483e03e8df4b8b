// Spawn choice, teleporters and resets (see header).
#include "game/flow/spawn_choice.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/input/onscreen_controls.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"

namespace game {

using eng::field;

void EscolhaDeSpawn::visit(eng::FieldVisitor& v) {
  field(v, "Caminhao", Caminhao);
  field(v, "SpawnGaragem", SpawnGaragem);
  field(v, "SpawnPassosRazoss", SpawnPassosRazoss);
  field(v, "SpawnSaoMartinss", SpawnSaoMartinss);
  field(v, "SpawnParadaGuaiubaa", SpawnParadaGuaiubaa);
  field(v, "SpawnCoraisdePrataa", SpawnCoraisdePrataa);
  field(v, "SpawnOurinhoss", SpawnOurinhoss);
  field(v, "Garagem", Garagem);
  field(v, "PassosRazos", PassosRazos);
  field(v, "SaoMartins", SaoMartins);
  field(v, "ParadaGuaiuba", ParadaGuaiuba);
  field(v, "CoraisDePrata", CoraisDePrata);
  field(v, "Ourinhos", Ourinhos);
  field(v, "headings", headings);
}

// The fallback is decided per index, not for the whole list. If the scene gives two headings,
// index 1 uses the scene's second value, index 2 takes -90 from kHeadings, and an index past both
// lists gives 0.
float EscolhaDeSpawn::heading(size_t index) const {
  if (index < headings.size()) return headings[index];
  return index < kHeadings.size() ? kHeadings[index] : 0.0f;
}

void EscolhaDeSpawn::operations(eng::OperationList& ops) {
  // The names match the methods, not the similarly spelled position fields: SpawnGarageem moves
  // the vehicle to SpawnGaragem.
  ops.add("SpawnGarageem", this, &EscolhaDeSpawn::SpawnGarageem);
  ops.add("SpawnPassosRazos", this, &EscolhaDeSpawn::SpawnPassosRazos);
  ops.add("SpawnSaoMartins", this, &EscolhaDeSpawn::SpawnSaoMartins);
  ops.add("SpawnGuaiuba", this, &EscolhaDeSpawn::SpawnGuaiuba);
  ops.add("SpawnCoraisdePrata", this, &EscolhaDeSpawn::SpawnCoraisdePrata);
  ops.add("SpawnOurinhos", this, &EscolhaDeSpawn::SpawnOurinhos);
}

void EscolhaDeSpawn::start() {
  // Listeners are added beside whatever the scene bound to the buttons.
  const std::pair<eng::Handle<eng::Button>*, void (EscolhaDeSpawn::*)()> bindings[] = {
      {&Garagem, &EscolhaDeSpawn::SpawnGarageem},
      {&PassosRazos, &EscolhaDeSpawn::SpawnPassosRazos},
      {&SaoMartins, &EscolhaDeSpawn::SpawnSaoMartins},
      {&ParadaGuaiuba, &EscolhaDeSpawn::SpawnGuaiuba},
      {&CoraisDePrata, &EscolhaDeSpawn::SpawnCoraisdePrata},
      {&Ourinhos, &EscolhaDeSpawn::SpawnOurinhos}};
  for (const auto& [button, op] : bindings) {
    // Buttons the scene leaves unset are skipped, so a scene may offer fewer than six places.
    if (eng::Button* b = button->get()) {
      eng::Handle<EscolhaDeSpawn> self(this);
      // The operation is captured by value because the table ends with start(), while the click
      // comes later. The handle turns a click after this component's destruction into nothing.
      b->onClick.addListener([self, op] {
        if (EscolhaDeSpawn* s = self.get()) (s->*op)();
      });
    }
  }
}

void EscolhaDeSpawn::place(eng::Vec3 position, float heading) {
  eng::GameObject* vehicle = Caminhao.get();
  if (!vehicle) return;
  vehicle->transform().setPosition(position);
  // Pitch and roll are set to zero, so a tipped vehicle is also put upright.
  vehicle->transform().setEulerAngles({0, heading, 0});
}

void Teleporte::visit(eng::FieldVisitor& v) {
  field(v, "destinos", destinos);
  field(v, "audioTeleporte", audioTeleporte);
  field(v, "destruirAoColidir", destruirAoColidir);
}

void Teleporte::awake() {
  if (auto* source = getComponent<eng::AudioSource>()) {
    // The source is kept from playing by itself or repeating, so its sound is left to
    // onTriggerEnter().
    source->playOnAwake = false;
    source->loop = false;
    emissorDeSom_ = source;
  }
  // The box must be a trigger for onTriggerEnter() to run; a solid one would block what touches
  // it.
  if (auto* box = getComponent<eng::BoxCollider>()) box->setIsTrigger(true);
}

void Teleporte::onTriggerEnter(eng::Collider* other) {
  // A used teleporter stays in the scene until its delayed removal, and the flag keeps it from
  // moving anything more in that time.
  if (destinos.empty() || rotinaIniciada_ || !other) return;
  // The upper bound is exclusive, so three destinations give an index from 0 to 2.
  const int index = eng::Random::range(0, static_cast<int>(destinos.size()));
  // If the drawn destination no longer exists, nothing moves and a one-use teleporter is not used
  // up, but the sound below still plays.
  if (eng::GameObject* destination = destinos[static_cast<size_t>(index)].get()) {
    movedBy(*other)->transform().setPositionAndRotation(destination->transform().position(),
                                                        destination->transform().rotation());
    if (destruirAoColidir) beginRemoval();
  }
  if (audioTeleporte && emissorDeSom_) {
    emissorDeSom_->clip = audioTeleporte;
    emissorDeSom_->playOneShot();
  }
}

eng::GameObject* Teleporte::movedBy(eng::Collider& entering) {
  if (eng::Rigidbody* body = entering.attachedRigidbody()) return body->gameObject();
  return entering.gameObject();
}

void Teleporte::beginRemoval() {
  rotinaIniciada_ = true;
  if (auto* mesh = getComponent<eng::MeshRenderer>()) mesh->setEnabled(false);
  // The mesh disappears at once while the object lives on for kRemovalDelay. Its audio source is
  // needed after this call, since onTriggerEnter() starts the sound only then.
  gameObject()->scene()->destroy(gameObject(), kRemovalDelay);
}

void Reposicionar::start() {
  // The pose is recorded once, so R returns to this same place however often it is pressed.
  startPosition_ = transform().position();
  startRotation_ = transform().rotation();
}

void Reposicionar::update() {
  if (eng::OnScreenControls::getKeyDown(eng::KeyCode::R))
    transform().setPositionAndRotation(startPosition_, startRotation_);
}

void ResetTemplate::start() {
  originalPos_ = transform().position();
}

void ResetTemplate::onTriggerEnter(eng::Collider* other) {
  // Only the position is restored; the object keeps the rotation it has on contact. The tag is
  // read from the touched collider's own object.
  if (other && other->gameObject()->compareTag("End")) transform().setPosition(originalPos_);
}

}  // namespace game
