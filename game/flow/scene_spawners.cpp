// Spawners, followers and movers (see header).
#include "game/flow/scene_spawners.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"
#include "engine/ui/button.h"

namespace game {

using eng::field;

// Static, so all Instanciador components share one choice, each applying it as an index into its
// own Players list.
int Instanciador::PersonagemAInstanciar = 0;

void Instancia::visit(eng::FieldVisitor& v) {
  field(v, "objeto", objeto);
  field(v, "pos", pos);
}

void Instancia::start() {
  // The quaternion is written w first, so these values are the identity rotation.
  if (objeto) eng::instantiate(*objeto.get(), pos, eng::Quat(1, 0, 0, 0));
}

void Instanciador::visit(eng::FieldVisitor& v) {
  field(v, "PosicaoParaInstanciar", PosicaoParaInstanciar);
  field(v, "RotacaoEmX", RotacaoEmX);
  field(v, "RotacaoEmY", RotacaoEmY);
  field(v, "RotacaoEmZ", RotacaoEmZ);
  field(v, "Players", Players);
}

void Instanciador::start() {
  const int i = PersonagemAInstanciar;
  // The range tests must come before the element access. An empty list fails the second test, and
  // an unset entry the third.
  if (i < 0 || i >= static_cast<int>(Players.size()) || !Players[static_cast<size_t>(i)]) {
    eng::Log::warning("Instanciador on \"" + gameObject()->path() + "\": no character " +
                      std::to_string(i) + " to create");
    return;
  }
  // The fields hold degrees while the quaternion constructor expects Euler angles in radians, so
  // 90 becomes about 1.571.
  const eng::Quat rotation(glm::radians(eng::Vec3(RotacaoEmX, RotacaoEmY, RotacaoEmZ)));
  eng::instantiate(*Players[static_cast<size_t>(i)].get(), PosicaoParaInstanciar, rotation);
}

void Criar::visit(eng::FieldVisitor& v) {
  field(v, "tempoPorInstancia", tempoPorInstancia);
  field(v, "vidaDoObjeto", vidaDoObjeto);
}

namespace {
// Drops the first cube at once, then one after each wait, and ends when the source cube is gone.
// With the defaults, a life of 5 s and an interval of 0.5 s, about ten copies exist at a time.
eng::Sequence dropCubes(Criar* self, eng::Handle<eng::GameObject> source, float every, float life) {
  while (true) {
    eng::GameObject* cube = source.get();
    if (!cube) co_return;
    // The pose is read for each copy, so a moving spawner drops cubes along its path.
    eng::GameObject* copy =
        eng::instantiate(cube, self->transform().position(), self->transform().rotation());
    // The source is kept inactive, so the copy is switched on explicitly.
    copy->setActive(true);
    copy->scene()->destroy(copy, life);
    co_await eng::wait(every);
  }
}
}  // namespace

void Criar::start() {
  // The cube that is copied: a unit box with a body, kept hidden.
  eng::GameObject* cube = gameObject()->scene()->createObject("Cube");
  cube->setActive(false);
  cube->addComponent<eng::MeshFilter>()->setSharedMesh(eng::PrimitiveMesh::box());
  cube->addComponent<eng::MeshRenderer>();
  cube->addComponent<eng::BoxCollider>();
  cube->addComponent<eng::Rigidbody>();
  objetoInst_ = cube;
  // The lower limit of 0.01 s keeps a zero or negative interval from asking for cubes with no
  // pause between them.
  startSequence(dropCubes(this, objetoInst_, std::max(tempoPorInstancia, 0.01f), vidaDoObjeto));
}

void Criar::onDestroy() {
  // The source cube was created in the scene as a separate object, so it is removed here
  // explicitly. Copies already dropped keep their own timed removal.
  if (eng::GameObject* cube = objetoInst_.get()) cube->scene()->destroy(cube);
}

void CameraFix::visit(eng::FieldVisitor& v) {
  field(v, "target", target);
}

void CameraFix::lateUpdate() {
  // Copying in update() could pick up the target's pose before it has moved this frame and trail
  // behind it. No offset is kept.
  if (eng::GameObject* t = target.get())
    transform().setPositionAndRotation(t->transform().position(), t->transform().rotation());
}

void Rotacao::visit(eng::FieldVisitor& v) {
  field(v, "velocidade", velocidade);
}

void Rotacao::update() {
  // Scaling by the frame time makes the speed independent of frame rate: the default 20 gives 200
  // degrees per second, or 4 degrees in a 0.02 s frame.
  transform().rotate(eng::Vec3(0, 0, eng::Time::deltaTime() * 10.0f * velocidade));
}

void MoveButton::visit(eng::FieldVisitor& v) {
  field(v, "INI", INI);
  field(v, "FIM", FIM);
  field(v, "BotaoMove", BotaoMove);
  field(v, "PosINI", PosINI);
  field(v, "PosFIM", PosFIM);
}

void MoveButton::start() {
  // The listeners hold a handle instead of a bare pointer because the buttons may outlive this
  // component; a click then does nothing.
  eng::Handle<MoveButton> self(this);
  if (INI)
    INI->onClick.addListener([self] {
      if (self && self->BotaoMove) self->BotaoMove->transform().setPosition(self->PosINI);
    });
  if (FIM)
    FIM->onClick.addListener([self] {
      if (self && self->BotaoMove) self->BotaoMove->transform().setPosition(self->PosFIM);
    });
}

}  // namespace game
