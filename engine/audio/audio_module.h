#pragma once
// The audio engine module. It owns the AudioSystem and, once per frame after the game's
// updates and GUI callbacks (the present hook), brings it up to date from the components:
// every enabled AudioSource's fields and world position, the active AudioListener's pose, the
// filters on the listener's object, the reverb zones, the global listener volume and pause.
// The audio clock runs on unscaled time: sounds keep playing at time scale 0.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/engine_module.h"
#include "engine/core/run_report.h"

namespace eng {

class AudioListener;
class AudioReverbZone;
class AudioSource;

// Moving objects faster than this are treated as teleported (no Doppler spike), m/s.
inline constexpr float kMaxDopplerSpeed = 150.0f;

class AudioModule : public EngineModule {
 public:
  explicit AudioModule(std::unique_ptr<AudioBackend> backend);
  ~AudioModule() override;
  AudioModule(const AudioModule&) = delete;
  AudioModule& operator=(const AudioModule&) = delete;

  // The live module, or null (components then stay silent).
  static AudioModule* current();
  // Changes whenever a module is created, so components can tell a module they registered
  // with from a later one.
  uint64_t serial() const { return serial_; }

  const char* moduleName() const override { return "audio"; }
  void present(Scene& scene) override;
  void applicationPaused(bool paused) override;

  AudioSystem& system() { return system_; }
  // The listener sounds are heard from: the most recently enabled active one.
  AudioListener* activeListener() const;

  // Called by the components from onEnable / onDisable.
  void addSource(AudioSource* source);
  void removeSource(AudioSource* source);
  void addListener(AudioListener* listener);
  void removeListener(AudioListener* listener);
  void addZone(AudioReverbZone* zone);
  void removeZone(AudioReverbZone* zone);

  // Runs the per-frame work with an explicit elapsed time (the present hook passes the
  // frame's unscaled time).
  void step(float dt);

 private:
  void syncListener(float dt);
  void fillReport(ReportSection& s) const;

  AudioSystem system_;
  uint64_t serial_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;  // in enable order; the last is active
  std::vector<AudioReverbZone*> zones_;
  bool applicationPaused_ = false;
  const AudioListener* lastListener_ = nullptr;
  Vec3 lastListenerPosition_{0};
  size_t sourcesMax_ = 0;  // the most sources alive at one time
  size_t voicesMax_ = 0;   // the most voices the backend played at one time
  // Last: its final fill reads the counters above.
  ReportRegistration report_;
};

}  // namespace eng
