// The destination sign and the line choice (see header).
#include "game/bus/route_sign.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/onscreen_controls.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"

namespace game {

using eng::field;

namespace {
// Compares with the object's own active flag first, so callers may run this every frame and
// setActive is called only on a real change. An unset reference is skipped.
void show(eng::Handle<eng::GameObject>& object, bool shown) {
  if (eng::GameObject* o = object.get(); o && o->activeSelf() != shown) o->setActive(shown);
}
}  // namespace

int TrocaItinerario::indexAt(double seconds, float interval, int count) {
  if (count <= 0) return -1;
  // Written as negated comparisons so that a NaN interval or time also lands here and gives the
  // first texture.
  if (!(interval > 0) || !(seconds >= 0)) return 0;
  const double steps = std::floor(seconds / static_cast<double>(interval));
  // The wrap is done in double before the cast, so a very large step number cannot overflow int.
  // With 3 textures and an interval of 2.33 s, second 10 is in step 4, which gives index 1.
  return static_cast<int>(std::fmod(steps, static_cast<double>(count)));
}

void TrocaItinerario::visit(eng::FieldVisitor& v) {
  field(v, "textures", textures);
  field(v, "changeInterval", changeInterval);
  field(v, "Acender", Acender);
}

void TrocaItinerario::start() {
  rend_ = eng::Handle<eng::MeshRenderer>(getComponent<eng::MeshRenderer>());
}

void TrocaItinerario::update() {
  const int index =
      indexAt(eng::Time::realtimeSinceStartup(), changeInterval, static_cast<int>(textures.size()));
  eng::MeshRenderer* r = rend_.get();
  // shown_ starts at -1, so the first valid index always gets past this test. After that the
  // material is touched only when the index changes.
  if (index < 0 || !r || index == shown_) return;
  eng::Material* m = r->material();
  if (!m) return;
  const auto& texture = textures[static_cast<size_t>(index)];
  m->setMainTexture(texture.shared());
  m->setTexture("_EmissionMap", texture.shared());
  // Recorded only after the textures are set: while the renderer or its material is missing,
  // shown_ keeps its old value and the next frame tries again.
  shown_ = index;
}

void TrocaTexto::visit(eng::FieldVisitor& v) {
  field(v, "Texto", Texto);
}

void TrocaTexto::update() {
  if (Texto.empty() || !eng::OnScreenControls::getKeyDown("P")) return;
  eng::MeshRenderer* r = getComponent<eng::MeshRenderer>();
  const int count = static_cast<int>(Texto.size());
  // Indice_ holds the entry for the next press and may equal count, which wraps to 0 here. With 3
  // materials the presses show 1, 2, 0 and leave Indice_ at 2, 3, 1; with a single material entry
  // 0 is used from the first press.
  const int next = Indice_ < count ? Indice_ : 0;
  if (r && Texto[static_cast<size_t>(next)])
    r->setSharedMaterial(Texto[static_cast<size_t>(next)].shared());
  // Advances even when the renderer or the entry is unset, so an empty entry costs one press
  // without a change and does not block the cycle.
  Indice_ = next + 1;
}

float BotaoLinha::gearBox = 0;

void BotaoLinha::visit(eng::FieldVisitor& v) {
  field(v, "ImagemFundo", ImagemFundo);
  field(v, "Botoes", Botoes);
  field(v, "Texto1", Texto1);
  field(v, "CuboFinalLinha", CuboFinalLinha);
  field(v, "SetasIndicandooLocal", SetasIndicandooLocal);
}

bool BotaoLinha::handles(eng::PointerEventType type) const {
  return type == eng::PointerEventType::PointerDown;
}

void BotaoLinha::press() {
  if (gearBox == 0) {
    gearBox = 1;
    show(ImagemFundo, false);
    show(Botoes, false);
    show(Texto1, false);
    show(CuboFinalLinha, true);
    show(SetasIndicandooLocal, true);
  } else {
    gearBox = 0;
  }
}

void OffCanvas::visit(eng::FieldVisitor& v) {
  field(v, "ToDentro", ToDentro);
  field(v, "Canvas1", Canvas1);
}

void OffCanvas::update() {
  // The trigger callbacks only set the flag; the panel itself follows here on the next update.
  show(Canvas1, ToDentro);
}

void OffCanvas::onTriggerEnter(eng::Collider* other) {
  // tag() is virtual, which is how OffCanvasBusao reuses both trigger callbacks with another tag.
  if (other && other->gameObject()->compareTag(tag())) ToDentro = true;
}

void OffCanvas::onTriggerExit(eng::Collider* other) {
  if (other && other->gameObject()->compareTag(tag())) ToDentro = false;
}

}  // namespace game
