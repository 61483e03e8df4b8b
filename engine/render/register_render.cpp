/*
 * Makes the renderer's component types known to the component registry, then has RenderAssets hook
 * up its resource loaders.
 */
#include "engine/render/register_render.h"

#include "engine/core/type_info.h"
#include "engine/render/camera.h"
#include "engine/render/dusk_switch.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/terrain_renderer.h"

namespace eng {

void registerRenderTypes() {
  ComponentRegistry::add<Camera>();
  ComponentRegistry::add<Light>();
  ComponentRegistry::add<MeshFilter>();
  ComponentRegistry::add<MeshRenderer>();
  ComponentRegistry::add<ParticleSystem>();
  ComponentRegistry::add<LineRenderer>();
  ComponentRegistry::add<TerrainRenderer>();
  ComponentRegistry::add<SpriteRenderer>();
  ComponentRegistry::add<SceneRenderSettings>();
  ComponentRegistry::add<DuskSwitch>();
  // This also adds the "renderTextures" section to the scene loader, so it has to run before a
  // scene that declares such textures is loaded.
  RenderAssets::registerLoaders();
}

}  // namespace eng
