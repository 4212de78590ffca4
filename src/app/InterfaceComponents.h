#pragma once
// Small components that adjust input, visibility and sound without code of their own.

#include <string>

#include "app/Singleton.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace eng {
class AudioListener;
}

// Sets the pointer distance that starts a drag in centimetres, the same on every screen density.
class MobileDragTreshold : public eng::Component {
public:
    eng::Ref<eng::EventSystem> eventSystem;
    float dragThresholdCM = 0.5f;
    static constexpr float inchToCm = 2.54f;
    void SetDragThreshold();
    void Start() override;
};

// A quick fade in or out of a group of widgets, on real time.
class CanvasGroupUtil : public eng::Component {
public:
    CanvasGroupUtil() { SetFrameCallbacks(eng::kUpdate); }
    float fadeDuration = 0.1f;
    void Show();
    void Hide();
    bool IsSwitching() const { return isSwitchingAlphaState; }
    void Awake() override;
    void Update() override;

private:
    void StartFade(float target);
    eng::Ref<eng::CanvasGroup> canvasGroup;
    bool isSwitchingAlphaState = false;
    float startAlpha = 0.0f, targetAlpha = 0.0f, startFadeTime = 0.0f;
};

enum class ObjectState { None = 0, Enabled = 1, Disabled = 2 };

// Switches an object on or off for the platform (this build applies the Android override).
class PlatformSpecificObject : public eng::Component {
public:
    ObjectState defaultState = ObjectState::Enabled;
    ObjectState androidOverride = ObjectState::None;
    ObjectState iosOverrride = ObjectState::None;
    ObjectState tvosOverride = ObjectState::None;
    void Awake() override;
};

enum class PlayStyle { Effect = 0, Music = 1 };

// Plays a named sound effect or music while its object is enabled.
class PlayAudio : public eng::Component {
public:
    PlayStyle Style = PlayStyle::Effect;
    std::string AudioString;
    void OnEnable() override;
    void OnDisable() override;
};

// Finds the scene's audio listener (the race start and reward sounds play at it).
class AudioListenerUtil : public eng::Component {
public:
    static eng::AudioListener* Get();
    void Awake() override;

private:
    static eng::Ref<eng::AudioListener>& audioListener();
};

// Makes the audio listener follow this object.
class AudioListenerMover : public eng::Component {
public:
    AudioListenerMover() { SetFrameCallbacks(eng::kUpdate); }
    bool copyPosition = true;
    bool copyRotation = true;
    void Update() override;
};

// An app-wide component with no behaviour of its own.
class MakeScreenShot : public Singleton<MakeScreenShot> {};
