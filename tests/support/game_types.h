#pragma once
// Registration of every engine and game component type and resource loader, as the game does
// it, and the asset root at the repository's assets/. Safe to call any number of times.
namespace support {

void registerGameTypes();

}  // namespace support
