#pragma once
// How a character sits on a ride: the pose it plays, ride anchors its hands and feet follow, and how
// strongly the spring follower's lag moves its body and limbs (per body type slot).

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// The value's name is also the animator state the character plays.
enum class CharacterPose {
    TPose = 0, SwimmingTube = 1, BananaBoat = 2, Dolphin = 3, Jetski = 4, Whale = 5, Surfboard = 6,
    Windsurfboard = 7, Jetpack = 8, Bathtub = 9, Shark = 10, Hovercraft = 11, AirMattress = 12,
    LifeguardSurfboard = 13, Speedboat = 14, Idle = 15, VintageCar = 16, Sleigh = 17, Rudolph = 18, Unicorn = 19,
    RaceCar = 20, SuperHero = 21, Car = 22, SkateBoard = 23, Scooter = 24, Tank = 25, RaceCarHarbour = 26,
    VintageCarHarbour = 27, SleighHarbour = 28, Tricycle = 29, BMX = 30, Bicycle = 31, AirPlane = 32,
    ArcadeCar = 33, MotorCycle = 34, MonsterTruck = 35, USATruck = 36, HarbourAmbulance = 37, Schoolbus = 38,
    Nascar = 39
};

class RideIKController : public eng::Component {
public:
    // Slots: left foot, right foot, left hand, right hand; 0..3 for other bodies, 4..7 for the male body.
    std::vector<eng::Vector3> IKDynamics;
    eng::Ref<eng::Transform> IKCenterOfMass;
    CharacterPose Pose = CharacterPose::TPose;
    // Slot 0 for other bodies, 1 for the male body.
    std::vector<eng::Vector3> BodyDynamics;
    std::vector<eng::Ref<eng::Transform>> DynamicIKAnchors;

    // The value's name; a number outside the list as its decimal text.
    static std::string GetCharacterPoseFromEnum(CharacterPose enumPose);
};
