#pragma once
// Telemetry columns of the player (docs/telemetry.md): `playerMode` — 0 walking, 1 driving,
// 2 neither (no scene controller, or no on-foot player and no driven vehicle) — and the
// player object's position `px`, `py`, `pz` (its feet; the last position while it is hidden
// in a vehicle, 0 without a player).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace eng {
class Scene;
}

namespace game {

class KoSceneController;

enum class PlayerMode { Walking = 0, Driving = 1, None = 2 };

// The scene's controller, found once and searched again only after a structure change.
class PlayerTelemetry {
 public:
  static const std::vector<std::string>& columnNames();
  // Value of column `column` (0 playerMode, 1 px, 2 py, 3 pz) in `scene`.
  double value(eng::Scene* scene, size_t column);
  PlayerMode mode(eng::Scene* scene);

 private:
  KoSceneController* controller(eng::Scene* scene);

  const eng::Scene* scene_ = nullptr;
  uint64_t structure_ = 0;
  eng::Handle<KoSceneController> controller_;
};

// Registers the columns with a writer that offers addColumn(name, std::function<double()>) and
// hasColumn(name); `scene` is called for each row and returns the active scene, or null.
template <class Writer, class SceneFn>
void addPlayerTelemetryColumns(Writer& writer, PlayerTelemetry& telemetry, SceneFn scene) {
  const auto& names = PlayerTelemetry::columnNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (writer.hasColumn(names[i])) continue;
    writer.addColumn(names[i], [&telemetry, scene, i]() { return telemetry.value(scene(), i); });
  }
}

}  // namespace game
