#pragma once
// A lightning flasher with thunder (`Lightning`). While enabled it runs, in scaled game time:
// a dark pause of `offMin` … `offMax` s; the flash object shown; after 0.25 … 2 s one of the
// `Thunder` clips, chosen at random, played once on the object's own audio source; after
// `onMin` … `onMax` s more the flash hidden; a dark pause; and again from the flash. Disabling
// stops it; enabling again starts afresh with a dark pause. Without thunder clips the flashes
// run silent; without a flash object only the thunder sounds.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class Lightning : public eng::Component {
  ENG_COMPONENT(Lightning, eng::Component)

 public:
  static constexpr float kThunderAfterMin = 0.25f;  // s from the flash to the thunder
  static constexpr float kThunderAfterMax = 2.0f;

  float offMin = 5, offMax = 30;      // dark pause, s
  float onMin = 0.05f, onMax = 0.1f;  // flash after the thunder, s
  eng::Handle<eng::GameObject> lightning;
  std::vector<eng::AssetRef<eng::AudioClip>> Thunder;

  void visit(eng::FieldVisitor& v) override;
  void onEnable() override;

  int flashes() const { return flashes_; }
  int thunders() const { return thunders_; }

 private:
  eng::Sequence run();
  void show(bool on);
  void thunder();
  int flashes_ = 0;
  int thunders_ = 0;
};

}  // namespace game
