#pragma once
// The catalogue of clips the game uses, each made by a recipe from a seeded generator.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "tools/synth/dsp.h"

namespace synth {

struct ClipRecipe {
  const char* name;  // file name without ".wav"
  bool loop;         // made to repeat seamlessly
  Buffer (*make)(Rng& rng);
};

// Every clip, in a fixed order.
const std::vector<ClipRecipe>& clipRecipes();
const ClipRecipe* findRecipe(const std::string& name);

// Runs a recipe with its own seed and converts the result to a mono 16-bit clip.
eng::AudioClipPtr renderClip(const ClipRecipe& recipe);

// The recipe groups (one file each).
void addEngineRecipes(std::vector<ClipRecipe>& out);
void addVehicleRecipes(std::vector<ClipRecipe>& out);
void addGroundRecipes(std::vector<ClipRecipe>& out);
void addImpactRecipes(std::vector<ClipRecipe>& out);
void addCabRecipes(std::vector<ClipRecipe>& out);
void addInterfaceRecipes(std::vector<ClipRecipe>& out);

}  // namespace synth
