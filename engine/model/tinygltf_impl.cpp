// The one translation unit that compiles tinygltf's implementation. Its image decoding and
// external image reading are left out: images go through the engine's image loader (formats
// checked by signature, size limits), external files through the model reader's own file
// access, which stays inside the model's folder.
#define TINYGLTF_IMPLEMENTATION
#include "engine/model/gltf_document.h"
