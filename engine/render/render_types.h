#pragma once
// Plain data the frame API takes: the camera of a view, the lights, the draw items and the
// scene-wide environment (sky, fog, ambient light, shadows, bloom).
#include <array>
#include <cstdint>

#include "engine/math/bounds.h"
#include "engine/math/types.h"

namespace eng {

class Mesh;
class Material;
class Texture;

// Object layers as the renderer sees them (named apart from the physics' layer constants, so
// that code including both compiles).
inline constexpr int kRenderLayerCount = 32;
inline constexpr uint32_t kAllRenderLayers = 0xffffffffu;

enum class ClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

struct RenderCamera {
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};  // looks along its local +z, up is local +y
  bool orthographic = false;
  float fieldOfView = 60.0f;      // vertical, degrees (perspective)
  float orthographicSize = 5.0f;  // half the view height, metres (orthographic)
  float nearClip = 0.3f;          // metres
  float farClip = 1000.0f;        // metres
  Rect viewport{0, 0, 1, 1};      // fraction of the target, origin bottom-left
  ClearFlags clearFlags = ClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  uint32_t cullingMask = kAllRenderLayers;  // bit n draws layer n
  // Per-layer cull distances in metres; 0 uses the far plane.
  std::array<float, kRenderLayerCount> layerCullDistances{};
  Texture* target = nullptr;  // a render target, or null for the screen
  bool bloom = false;         // post effect: bright parts glow
};

enum class LightType { Spot, Directional, Point };

struct RenderLight {
  LightType type = LightType::Point;
  Vec3 position{0.0f};
  Vec3 direction{0, 0, 1};  // where it shines (spot, directional), unit length
  Color color = Color::white;
  float intensity = 1.0f;
  float range = 10.0f;          // metres (spot, point): no light beyond it
  float spotAngle = 30.0f;      // full cone angle, degrees
  bool castsShadows = false;    // only the brightest shadowing directional light casts
  float shadowStrength = 1.0f;  // 0 … 1
  uint32_t cullingMask = kAllRenderLayers;
};

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Mat4 model{1.0f};  // local to world
  int subMesh = 0;
  int layer = 0;  // 0 … 31
  bool castShadows = true;
  bool receiveShadows = true;
  // Camera-facing quads (particles): each vertex's normal holds its corner offset (x right,
  // y up, metres) in the view plane of whichever camera draws it.
  bool billboard = false;
  // Both faces drawn whatever the material says (flat ribbons, seen from either side).
  bool doubleSided = false;
  // Drawn after everything else without depth testing (debug overlay lines).
  bool overlay = false;
  // Drawn into the shadow maps only (merged casters of static objects).
  bool shadowOnly = false;
  // A skinned mesh: one matrix per bone, from the mesh's bind space to its current pose in the
  // mesh's own space (bone pose times the mesh's bind pose); must stay valid until drawn.
  const Mat4* skinMatrices = nullptr;
  int skinMatrixCount = 0;
  // Bounds in the item's own space that culling uses instead of the mesh's (a skinned mesh's
  // current pose); null for the mesh's. Must stay valid until drawn.
  const Bounds* poseBounds = nullptr;
};

// The world-space box culling tests for an item: its pose bounds or its mesh's, placed by its
// matrix.
Bounds worldBounds(const DrawItem& item);

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct FogSettings {
  bool enabled = false;
  FogMode mode = FogMode::ExponentialSquared;
  Color color{0.5f, 0.5f, 0.5f, 1.0f};
  float density = 0.01f;       // per metre (exponential modes)
  float startDistance = 0.0f;  // metres (linear)
  float endDistance = 300.0f;  // metres (linear)
};

enum class AmbientMode { Flat, Gradient };

struct AmbientSettings {
  AmbientMode mode = AmbientMode::Flat;
  Color skyColor{0.21f, 0.23f, 0.26f, 1.0f};  // the flat colour, or the sky end of the gradient
  Color equatorColor{0.11f, 0.12f, 0.13f, 1.0f};
  Color groundColor{0.05f, 0.04f, 0.04f, 1.0f};
  float intensity = 1.0f;
  float reflectionIntensity = 1.0f;  // how much metallic and glossy surfaces mirror the sky
};

enum class ShadowProjection { StableFit, CloseFit };

struct ShadowSettings {
  bool enabled = true;
  float distance = 150.0f;  // metres from the camera that receive sun shadows
  // Cascades along the view: 0 or 1 one map, 2 or 4 (3 counts as 2) maps of `resolution`
  // texels each, near ones covering less ground and so sharper.
  int cascades = 1;
  ShadowProjection projection = ShadowProjection::StableFit;
  // Texels per side of the whole shadow atlas: one map, or the tiles of every cascade
  // (2 × 1 or 2 × 2 of them) together. Capped at 4096 (64 MiB of depth).
  int resolution = 2048;
  // Objects farther than this from the camera cast no shadow (metres; 0 = the shadow
  // distance). Their shadows would land where shadows fade out anyway.
  float casterDistance = 0.0f;
};

struct BloomSettings {
  float threshold = 0.9f;  // brightness where glow starts
  float intensity = 0.6f;
};

// What the quality level asks of the renderer beyond shadows.
struct RenderQuality {
  // Spot and point lights shading one pixel, strongest first (directional lights always
  // shade); 0 leaves only the directional ones.
  int pixelLightCount = 8;
  int antiAliasing = 0;  // samples per pixel of the camera passes: 0 (off), 2, 4 or 8
  int textureLimit = 0;  // textures drawn at 1 / 2^limit of their size: 0 full … 3 eighth
};

struct RenderEnvironment {
  FogSettings fog;
  AmbientSettings ambient;
  const Material* sky = nullptr;  // a sky material; null draws the default gradient sky
  ShadowSettings shadows;
  BloomSettings bloom;
  RenderQuality quality;
};

// Counters of the last frame, for tests, the frame-statistics overlay, the run report and
// benchmarks. `drawCalls` counts every draw of the frame (camera passes, shadow maps, the
// interface); `shadowDrawCalls` is the shadow maps' part of it.
struct FrameStats {
  int views = 0;
  int itemsSubmitted = 0;
  int drawCalls = 0;
  int shadowDrawCalls = 0;
  int instancedDrawCalls = 0;  // draws that drew more than one object
  int itemsCulled = 0;
  int triangles = 0;        // camera passes
  int shadowTriangles = 0;  // shadow maps
  int shadowCasters = 0;    // objects drawn into the shadow maps, over all cascades
  int meshUploads = 0;
  int textureUploads = 0;
};

}  // namespace eng
