#pragma once

namespace game {

// The engine-sound mixer, its vehicle bridges and the exterior/interior switch.
void registerEngineSoundTypes();

}  // namespace game
