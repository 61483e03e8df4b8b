/*
 * Builds the recipe table once, on first use, finds recipes by exact name and renders one to
 * 16-bit samples, seeding the generator from the clip's own name so that rendering other clips
 * doesn't change its sound.
 */
#include "tools/synth/clip_recipes.h"

#include <algorithm>
#include <cmath>

namespace synth {

const std::vector<ClipRecipe>& clipRecipes() {
  static const std::vector<ClipRecipe> all = [] {
    std::vector<ClipRecipe> v;
    addEngineRecipes(v);
    addVehicleRecipes(v);
    addGroundRecipes(v);
    addImpactRecipes(v);
    addCabRecipes(v);
    addInterfaceRecipes(v);
    return v;
  }();
  return all;
}

const ClipRecipe* findRecipe(const std::string& name) {
  for (const ClipRecipe& r : clipRecipes()) {
    if (name == r.name) return &r;
  }
  return nullptr;
}

eng::AudioClipPtr renderClip(const ClipRecipe& recipe) {
  Rng rng = Rng::forName(recipe.name);
  const Buffer b = recipe.make(rng);
  std::vector<int16_t> pcm(b.size());
  for (size_t i = 0; i < b.size(); ++i) {
    // Clamping first keeps the scaled value within ±32767, so the cast to int16_t can't overflow.
    const float v = std::clamp(b[i], -1.0f, 1.0f);
    pcm[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
  }
  return std::make_shared<const eng::AudioClip>(recipe.name, kSampleRate, 1, std::move(pcm));
}

}  // namespace synth
