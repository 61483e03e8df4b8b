#pragma once
// The vehicle cameras' run-time state and behaviour. The vehicle's `_cameras` records say which
// cameras it has and how each behaves; this class sets them up on the vehicle's first frame,
// switches the live camera, moves it each frame while the player drives (by its style, with
// obstacle handling between the camera and the vehicle) and shakes it on impacts.
#include <cstddef>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/math/types.h"
#include "game/vehicle/camera_records.h"

namespace eng {
class FieldVisitor;
class GameObject;
class Transform;
}  // namespace eng

namespace game {

class KoVehicleController;

class VehicleCameras {
 public:
  // The working state, by the names the camera documentation uses. Read-only outside.
  struct State {
    int cameraTypeIndice = -1;  // group of the live style (cameraGroup), -1 right after a switch
    int indexCamera = 0;        // the live camera in `vehicleCameras`
    bool changeTypeCamera = false;  // switched: the next update re-initialises
    bool changeDistance = false;    // cab camera near its seat (muffled)
    bool orbitalOn = false;         // orbit-that-follows is orbiting
    bool orbitalOnTempFactor = false;
    float rotationX = 0;  // first-person look, degrees
    float rotationY = 0;
    float orbitTime = 0;     // s since the last look input (orbit-that-follows)
    float rotationXETS = 0;  // cab look, degrees
    float rotationYETS = 0;
    float speedLerpFollowOBTS = 0;
    float speedLerpOrbitOBTS = 0;
    // Per camera, in the order of `vehicleCameras`.
    std::vector<eng::Handle<eng::GameObject>> objStraightStopCameras;  // aim points
    std::vector<eng::Quat> startRotationCameras;
    std::vector<eng::Handle<eng::GameObject>> startPositionCameras;  // follow anchors
    std::vector<float> xOrbit;                                       // orbit yaw, degrees
    std::vector<float> yOrbit;                                       // orbit pitch, degrees
    std::vector<float> distanceOrbitCamera;                          // m
    std::vector<float> distanceFollowCam;                            // m
    std::vector<eng::Vec3> startCamerasPosition_Vector3;
    std::vector<eng::Vec3> startOffsetCameras;
    eng::Vec3 refVelocitySmoothDamp{0, 0, 0};
    eng::Vec3 lastRBVelocityForCameras{0, 0, 0};
    eng::Vec3 lastRBAngularVelocityForCameras{0, 0, 0};
    float XIncrementFrstPerson = 0;  // head movement, degrees
    float yIncrementFrstPerson = 0;
  };

  // First frame: the camera target, the per-style anchors and angles, listeners and the cab
  // muffling; a missing camera becomes an orbital one (with a message).
  void setUp(KoVehicleController& vehicle);
  // -1 turns every camera off; otherwise camera `nextIndex` on and the others off. The live
  // index is not changed (see select).
  void enable(KoVehicleController& vehicle, int nextIndex);
  // Makes camera `index` the live one and turns it on.
  void select(KoVehicleController& vehicle, int index);
  // Back to the first camera: on when the player drives (`live`), every camera off otherwise.
  void reset(KoVehicleController& vehicle, bool live);
  // The next camera, wrapping to the first.
  void next(KoVehicleController& vehicle);
  // Each frame while the player drives and the game is not paused.
  void update(KoVehicleController& vehicle);
  // The impact shake of the live camera: three random offsets of up to `shakeValue` m, put back
  // afterwards when `returnStartPosition`.
  void shake(KoVehicleController& vehicle, float shakeValue, bool returnStartPosition);
  // The shake an impact gives the live camera, by its style and the settings' `impactTremor`.
  void shakeForImpact(KoVehicleController& vehicle);

  int liveIndex() const { return s_.indexCamera; }
  // Group of the live style as the touch controls read it (VehicleCameraMath::cameraGroup).
  int group() const { return s_.cameraTypeIndice; }
  const State& state() const { return s_; }
  // "indexCamera" for dumps and traces.
  void visit(eng::FieldVisitor& v);

 private:
  eng::Vec3 followGoal(const KoVehicleController& v, size_t i, eng::Vec3 anchorPos);
  eng::Vec3 fixedGoal(const KoVehicleController& v, size_t i);
  void takeOrbitAngles(KoVehicleController& v, size_t i, eng::Transform& cam);
  void headMovement(KoVehicleController& v, const eng::Transform& cam, bool enabled,
                    float displacementSpeed, int maxHorizontal, int maxVertical, float dt);
  void updateFirstPerson(KoVehicleController& v, eng::Transform& cam, size_t i, float dt, float s);
  void updateFollow(KoVehicleController& v, eng::Transform& cam, size_t i, float dt, float s,
                    float displacementSpeed);
  void updateOrbital(KoVehicleController& v, eng::Transform& cam, size_t i, float dt, float s,
                     float positionRate);
  void updateOrbitalThatFollows(KoVehicleController& v, eng::Transform& cam, size_t i, float dt,
                                float s);
  void updateStraightStop(KoVehicleController& v, eng::Transform& cam, size_t i, float dt, float s);
  void updateFixed(KoVehicleController& v, eng::Transform& cam, size_t i, float dt);
  void updateEts(KoVehicleController& v, CameraTypeClass& entry, eng::Transform& cam, size_t i,
                 float dt, float s);
  void reinitialiseCameras(KoVehicleController& v);
  eng::Sequence shakeSequence(KoVehicleController* v, float shakeValue, bool returnStartPosition);

  State s_;
};

}  // namespace game
