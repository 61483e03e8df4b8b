// The random sky (see header).
#include "game/settings/sky_picker.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/render_settings.h"
#include "engine/ui/text.h"

namespace game {

using eng::field;

void ChangeSkybox::visit(eng::FieldVisitor& v) {
  field(v, "skybox", skybox);
  field(v, "skyboxNumber", skyboxNumber);
}

void ChangeSkybox::operations(eng::OperationList& ops) {
  ops.add("ChangeSB", this, &ChangeSkybox::ChangeSB);
}

void ChangeSkybox::ChangeSB() {
  // An empty list must leave here, since the draw below would have no valid index to return.
  if (skybox.empty()) {
    eng::Log::warning("ChangeSkybox: no skies to choose from; the sky stays as it is");
    return;
  }
  // The upper bound is relied on to be exclusive: with three skies the draw gives 0, 1 or 2.
  const int index = eng::Random::range(0, static_cast<int>(skybox.size()));
  const eng::AssetRef<eng::Material>& sky = skybox[static_cast<size_t>(index)];
  // Leaving before the text is written keeps the shown number matched to the sky still in place.
  if (!sky) {
    eng::Log::warning("ChangeSkybox: sky " + std::to_string(index) + " (" + sky.path +
                      ") did not load; the sky stays as it is");
    return;
  }
  eng::RenderSettings::setSkybox(sky.shared());
  if (eng::Text* text = skyboxNumber.get()) text->text = std::to_string(index);
}

}  // namespace game
