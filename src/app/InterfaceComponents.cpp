/*
 * Holds the code of several independent components: drag distance, fading, platform switches,
 * sound on enable, and the audio listener. Most do their work in one engine callback. The fade
 * spans frames: Show and Hide only record a start and a target, and Update moves the alpha until
 * the time is up. The listener classes share one cached reference, which AudioListenerMover reads
 * through AudioListenerUtil::Get.
 */
#include "app/InterfaceComponents.h"

#include <cmath>

#include "app/AppServices.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"

void MobileDragTreshold::Start() {
    if (!eventSystem) eventSystem = GetComponent<eng::EventSystem>();
    SetDragThreshold();
}

void MobileDragTreshold::SetDragThreshold() {
    // Centimetres times dots per inch, divided by 2.54, gives pixels, cut to a whole number: 0.5
    // cm at 320 dpi is 62.99, so 62.
    if (eng::EventSystem* es = eventSystem.Get())
        es->pixelDragThreshold = static_cast<int>(std::trunc(dragThresholdCM * eng::Screen::dpi() / inchToCm));
}

void CanvasGroupUtil::Awake() { canvasGroup = GetComponent<eng::CanvasGroup>(); }

void CanvasGroupUtil::Show() {
    // The object must be active before the fade, because Hide leaves it inactive and Update drives
    // the alpha.
    gameObject()->SetActive(true);
    StartFade(1.0f);
}

void CanvasGroupUtil::Hide() {
    // Input is cut off at once rather than at the end of the fade, so widgets that are fading out
    // take no more clicks.
    if (eng::CanvasGroup* g = canvasGroup.Get()) g->blocksRaycasts = false;
    StartFade(0.0f);
}

void CanvasGroupUtil::StartFade(float target) {
    eng::CanvasGroup* g = canvasGroup.Get();
    // Starting from the current alpha avoids a jump when a fade is reversed: a Hide at 0.4 runs
    // from 0.4 to 0, still over the full fadeDuration.
    startAlpha = g ? g->GetAlpha() : 0.0f;
    targetAlpha = target;
    startFadeTime = eng::Time::unscaledTime();
    isSwitchingAlphaState = true;
}

void CanvasGroupUtil::Update() {
    if (!isSwitchingAlphaState) return;
    eng::CanvasGroup* g = canvasGroup.Get();
    float t = eng::Time::unscaledTime() - startFadeTime;
    // A fadeDuration of 0 never enters this branch, so the division below cannot be by zero. With
    // 0.1, a fade from 0 to 1 stands at 0.25 after 0.025 seconds.
    if (t < fadeDuration) {
        if (g) {
            g->SetAlpha(eng::Mathf::Lerp(startAlpha, targetAlpha, t / fadeDuration));
            if (targetAlpha > 0.8f && !g->blocksRaycasts) g->blocksRaycasts = true;
        }
        return;
    }
    if (g) g->SetAlpha(targetAlpha);
    isSwitchingAlphaState = false;
    // The exact comparison is sound because Hide passes the literal 0, which is stored and not
    // computed.
    if (targetAlpha == 0.0f) gameObject()->SetActive(false);
}

void PlatformSpecificObject::Awake() {
    ObjectState state = ObjectState::None;
    // The later assignment wins: default Enabled with an Android override of Disabled switches the
    // object off. If both are None, the object keeps the state it has.
    if (defaultState != ObjectState::None) state = defaultState;
    if (androidOverride != ObjectState::None) state = androidOverride;
    if (state != ObjectState::None) gameObject()->SetActive(state == ObjectState::Enabled);
}

void PlayAudio::OnEnable() {
    if (Style == PlayStyle::Effect)
        AppServices::Get().playEffect(AudioString);
    else
        AppServices::Get().playMusic(AudioString);
}

void PlayAudio::OnDisable() {
    // Without an audio system there is nothing to stop, so the app services are not called.
    if (!eng::AudioSystem::Get()) return;
    if (Style == PlayStyle::Effect)
        AppServices::Get().stopEffect(AudioString);
    else
        AppServices::Get().stopMusic();
}

// A function-local static is built on first use, so no start-up order between source files
// matters.
eng::Ref<eng::AudioListener>& AudioListenerUtil::audioListener() {
    static eng::Ref<eng::AudioListener> l;
    return l;
}

// Searches the scene only when the cached reference yields null. If no listener is found, null is
// returned and the next call searches again.
eng::AudioListener* AudioListenerUtil::Get() {
    if (eng::AudioListener* l = audioListener().Get()) return l;
    eng::Engine* engine = eng::Engine::Get();
    if (!engine) return nullptr;
    audioListener() = engine->FindObjectOfType<eng::AudioListener>();
    return audioListener().Get();
}

// Registering here spares Get the search; with several such objects the last one to awake is used.
void AudioListenerUtil::Awake() {
    if (auto* l = GetComponent<eng::AudioListener>()) audioListener() = l;
}

void AudioListenerMover::Update() {
    eng::AudioListener* l = AudioListenerUtil::Get();
    if (!l) return;
    eng::Transform* target = l->transform();
    // With only one flag set, the listener keeps its other value; with neither, it is left alone.
    if (copyPosition && copyRotation) {
        target->SetPositionAndRotation(transform()->position(), transform()->rotation());
    } else if (copyPosition) {
        target->SetPosition(transform()->position());
    } else if (copyRotation) {
        target->SetRotation(transform()->rotation());
    }
}

ENG_REFLECT {
    eng::Reflection::Enum<ObjectState>("ObjectState", rttr::value("None", ObjectState::None),
                                       rttr::value("Enabled", ObjectState::Enabled),
                                       rttr::value("Disabled", ObjectState::Disabled));
    eng::Reflection::Enum<PlayStyle>("PlayStyle", rttr::value("Effect", PlayStyle::Effect),
                                     rttr::value("Music", PlayStyle::Music));
    eng::Reflect<MobileDragTreshold>("MobileDragTreshold")
        .Field("eventSystem", &MobileDragTreshold::eventSystem)
        .Field("dragThresholdCM", &MobileDragTreshold::dragThresholdCM);
    eng::Reflect<CanvasGroupUtil>("CanvasGroupUtil")
        .Field("fadeDuration", &CanvasGroupUtil::fadeDuration)
        .Method("Show", &CanvasGroupUtil::Show)
        .Method("Hide", &CanvasGroupUtil::Hide);
    eng::Reflect<PlatformSpecificObject>("PlatformSpecificObject")
        .Field("defaultState", &PlatformSpecificObject::defaultState)
        .Field("androidOverride", &PlatformSpecificObject::androidOverride)
        .Field("iosOverrride", &PlatformSpecificObject::iosOverrride)
        .Field("tvosOverride", &PlatformSpecificObject::tvosOverride);
    eng::Reflect<PlayAudio>("PlayAudio").Field("Style", &PlayAudio::Style).Field("AudioString", &PlayAudio::AudioString);
    eng::Reflect<AudioListenerUtil>("AudioListenerUtil");
    eng::Reflect<AudioListenerMover>("AudioListenerMover")
        .Field("copyPosition", &AudioListenerMover::copyPosition)
        .Field("copyRotation", &AudioListenerMover::copyRotation);
    eng::Reflect<MakeScreenShot>("MakeScreenShot");
}
