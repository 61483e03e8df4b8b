#pragma once
// Camera configuration records of the vehicle (field `_cameras` of KoVehicleController). The
// camera behaviour lives in cameras.cpp; the records are here because the vehicle holds them
// by value. visit() bodies are in records.cpp.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/types.h"

namespace eng {
class Camera;
class GameObject;
}  // namespace eng

namespace game {

struct CameraTypeClass {
  enum RotType {
    LookAtThePlayer = 0,
    FirstPerson = 1,
    FollowPlayer = 2,
    Orbital = 3,
    Stop = 4,
    StraightStop = 5,
    OrbitalThatFollows = 6,
    ETS_StyleCamera = 7,
    FixedCamera = 8,
  };
  eng::Handle<eng::Camera> _camera;        // the camera; created when missing
  RotType rotationType = LookAtThePlayer;  // the camera style
  float volume = 1;                        // listener volume while live (0.0001..1)
  bool internalCamera = false;             // inside the cab: muffling filters are added
  void visit(eng::FieldVisitor& v);
};

struct ETSStyleCameraCameraSettingsClass {
  float sensibility = 7;          // degrees of turn per unit of look input (1..20)
  float ETS_CameraShift = 0.55f;  // largest sideways lean, m (0.5..3)
  bool enableAutomaticMovement = true;
  float displacementSpeed = 2;        // (0.1..3)
  int maxHorizontalDisplacement = 4;  // (3..15)
  int maxVerticalDisplacement = 7;    // (3..15)
  void visit(eng::FieldVisitor& v);
};

struct FirstPersonCameraSettingsClass {
  float sensibility = 10;      // (1..20)
  float horizontalAngle = 65;  // largest yaw either side, degrees (0..160)
  float verticalAngle = 20;    // largest pitch either side, degrees (0..85)
  bool enableAutomaticMovement = true;
  float displacementSpeed = 2;  // (0.1..3)
  int maxHorizontalDisplacement = 4;
  int maxVerticalDisplacement = 7;
  void visit(eng::FieldVisitor& v);
};

struct FollowPlayerCameraSettingsClass {
  float displacementSpeed = 12;  // (1..20)
  bool customLookAt = false;     // turn smoothly instead of at once
  void visit(eng::FieldVisitor& v);
};

struct OrbitalCameraSettingsClass {
  float sensibility = 0.8f;            // (0.01..2)
  float speedScrool = 1;               // (0.01..2)
  float speedYAxis = 0.5f;             // (0.01..2)
  float minDistance = 5;               // m (3..20)
  float maxDistance = 500;             // m (20..1000)
  bool invertRotationJoystick = true;  // invert both look axes under touch controls
  void visit(eng::FieldVisitor& v);
};

struct LimitsMoveFixedCameraClass {
  bool useLimits = false;
  float minPosX = -5000, maxPosX = 5000;  // world m
  float minPosY = -1000, maxPosY = 1000;
  float minPosZ = -5000, maxPosZ = 5000;
  void visit(eng::FieldVisitor& v);
};

struct FixedCameraSettingsClass {
  enum RotType { LookAtThePlayer = 0, FixedWithinTheLimits = 1, FixedInTheInitialRotation = 2 };
  float moveSpeed = 5;  // (0.5..10)
  bool freezeMovX = false;
  bool freezeMovY = true;
  bool freezeMovZ = false;
  LimitsMoveFixedCameraClass limits;
  RotType rotationType = FixedInTheInitialRotation;
  float fixRotationX = 30;  // degrees (-180..180)
  float fixRotationY = 0;
  float fixRotationZ = 0;
  void visit(eng::FieldVisitor& v);
};

struct CameraSettingsClass {
  enum CollisionDetectionMode { NotDetect = 0, Linecast = 1, RayCastAll = 2 };
  eng::Handle<eng::GameObject> optionalTarget;  // point the cameras look at; created if missing
  bool setNearByCode = true;                    // set each camera's near plane at set-up
  float near = 0.03f;                           // near plane for close-up styles, m (0.01..0.5)
  float impactTremor = 0.1f;                    // shake strength on impacts; 0 disables (0..0.5)
  CollisionDetectionMode collilsionDetection = RayCastAll;
  bool setLayersAutomatically = true;  // with Linecast, move the vehicle to layer 2
  ETSStyleCameraCameraSettingsClass ETS_StyleCamera;
  FollowPlayerCameraSettingsClass followPlayerCamera;
  FirstPersonCameraSettingsClass firstPersonCamera;
  OrbitalCameraSettingsClass orbitalCamera;
  FixedCameraSettingsClass fixedCamera;
  void visit(eng::FieldVisitor& v);
};

struct VehicleCamerasClass {
  std::vector<CameraTypeClass> vehicleCameras;  // in switching order
  CameraSettingsClass cameraSettings;
  void visit(eng::FieldVisitor& v);
};

}  // namespace game
