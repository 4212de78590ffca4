// Input, visibility and audio components: drag threshold, platform switch, group fades, sounds
// while enabled, the audio listener look-up.

#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/InterfaceComponents.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace {

class InputComponents : public AppFixture {};

// The threshold is dpi times centimetres divided by 2.54, with the fraction cut off. For 320 dpi
// and 0.5 cm that is 62.99, which gives 62, and for 96 dpi it is 18.9, which gives 18. A distance
// of 0 gives 0.
TEST_F(InputComponents, DragThresholdInCentimetres) {
    struct Case {
        float dpi, cm;
        int pixels;
    };
    const Case cases[] = {{320, 0.5f, 62}, {96, 0.5f, 18}, {480, 1.0f, 188}, {160, 0.0f, 0}};
    for (const Case& c : cases) {
        eng::Screen::SetDpi(c.dpi);
        eng::SceneObject* o = engine->CreateObject("Events");
        auto* es = o->AddComponent<eng::EventSystem>();
        auto* drag = o->AddComponent<MobileDragTreshold>();
        drag->dragThresholdCM = c.cm;
        engine->RunFrames(1);  // Start takes the event system on its own object
        EXPECT_EQ(es->pixelDragThreshold, c.pixels) << c.dpi << " dpi";
        // Each round makes its own event system, so the old one is removed before the next is
        // created.
        engine->DestroyImmediate(o);
    }
    // The dpi is a global setting, so it is put back for the code that runs afterwards.
    eng::Screen::SetDpi(96.0f);
}

TEST_F(InputComponents, PlatformSpecificObjectAppliesTheAndroidOverride) {
    using S = ObjectState;
    struct Case {
        S def, android, ios;
        bool active;
    };
    // The object starts active; only the default and the Android override count.
    const Case cases[] = {
        {S::Disabled, S::Enabled, S::None, true}, {S::Enabled, S::Disabled, S::None, false},
        {S::None, S::None, S::Disabled, true},    {S::Disabled, S::None, S::Enabled, false},
        {S::Enabled, S::None, S::None, true},     {S::None, S::Disabled, S::Enabled, false},
    };
    // An Android override other than None wins over the default, and with None the default
    // decides. If both are None the object stays as it was, so None, None, Disabled remains
    // active.
    for (const Case& c : cases) {
        engine->BeginConstruction();
        eng::SceneObject* o = engine->CreateObject("Object");
        auto* p = o->AddComponent<PlatformSpecificObject>();
        p->defaultState = c.def;
        p->androidOverride = c.android;
        p->iosOverrride = c.ios;
        engine->EndConstruction();
        // The state is read without running a frame, so it must be settled by the time
        // construction ends.
        EXPECT_EQ(o->activeSelf(), c.active) << int(c.def) << int(c.android) << int(c.ios);
        engine->DestroyImmediate(o);
    }
}

TEST_F(InputComponents, HideThenQuickShowTurnsTheFadeAround) {
    eng::SceneObject* o = engine->CreateObject("Panel");
    auto* group = o->AddComponent<eng::CanvasGroup>();
    auto* util = o->AddComponent<CanvasGroupUtil>();
    util->Hide();
    EXPECT_FALSE(group->blocksRaycasts);  // at once
    engine->RunFrames(3);                 // 0.05 s of 0.1
    // The alpha is caught in the middle of the fade. Show has to carry on from this value, because
    // a restart from 0 would make the panel flicker.
    float turned = group->GetAlpha();
    EXPECT_GT(turned, 0.0f);
    EXPECT_LT(turned, 1.0f);
    util->Show();
    engine->RunFrames(1);
    EXPECT_TRUE(o->activeSelf());
    EXPECT_GE(group->GetAlpha(), turned);
    // Ten frames are about 0.17 s, longer than the whole 0.1 s fade, so the alpha must have
    // reached exactly 1.
    engine->RunFrames(10);
    EXPECT_EQ(group->GetAlpha(), 1.0f);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_TRUE(o->activeSelf());
    EXPECT_FALSE(util->IsSwitching());

    eng::Time::SetTimeScale(0.0f);  // a hide completes while paused and switches the object off
    util->Hide();
    engine->RunFrames(10);
    EXPECT_EQ(group->GetAlpha(), 0.0f);
    EXPECT_FALSE(o->activeSelf());
}

TEST_F(InputComponents, PlayAudioWhileEnabled) {
    std::vector<std::string> calls;
    AppServices::Get().playEffect = [&](const std::string& n) { calls.push_back("play " + n); };
    AppServices::Get().stopEffect = [&](const std::string& n) { calls.push_back("stop " + n); };
    AppServices::Get().playMusic = [&](const std::string& n) { calls.push_back("music " + n); };
    AppServices::Get().stopMusic = [&] { calls.push_back("stop music"); };
    eng::AudioSystem::Ensure();
    eng::SceneObject* fx = engine->CreateObject("Fx");
    // The object is switched off before the component is added, so the name and style are in place
    // when it is first enabled. Otherwise it would start with its fields unset.
    fx->SetActive(false);
    auto* a = fx->AddComponent<PlayAudio>();
    a->AudioString = "sfx_gui_popup";
    eng::SceneObject* music = engine->CreateObject("Music");
    music->SetActive(false);
    auto* m = music->AddComponent<PlayAudio>();
    // The first object leaves Style alone and plays as an effect, so only the music one has to set
    // it.
    m->Style = PlayStyle::Music;
    m->AudioString = "music_MainTheme";
    fx->SetActive(true);
    music->SetActive(true);
    fx->SetActive(false);
    music->SetActive(false);
    // Enabling plays and disabling stops, in the order the objects are switched. Stopping an
    // effect passes its name, while stopping music takes none.
    EXPECT_EQ(calls, (std::vector<std::string>{"play sfx_gui_popup", "music music_MainTheme", "stop sfx_gui_popup",
                                               "stop music"}));
}

TEST_F(InputComponents, ListenerLookUpFindsTheNewSceneAfterAnUnload) {
    eng::Scene* first = engine->CreateScene("First");
    auto* l1 = Create("Listener", first)->AddComponent<eng::AudioListener>();
    EXPECT_EQ(AudioListenerUtil::Get(), l1);
    eng::Scene* second = engine->CreateScene("Second");
    engine->UnloadSceneNow(first);
    // The remembered listener went away with its scene, so the look-up has to return null and not
    // the old pointer. The null is not kept either, as the listener created next is found.
    EXPECT_EQ(AudioListenerUtil::Get(), nullptr);
    auto* l2 = Create("Listener", second)->AddComponent<eng::AudioListener>();
    EXPECT_EQ(AudioListenerUtil::Get(), l2);

    // A util on a listener's object remembers that one; the mover makes it follow.
    eng::SceneObject* other = Create("Other", second);
    auto* l3 = other->AddComponent<eng::AudioListener>();
    other->AddComponent<AudioListenerUtil>();
    // The second scene now has two listeners, and the one that shares its object with the util is
    // preferred over the one found before.
    EXPECT_EQ(AudioListenerUtil::Get(), l3);
    eng::SceneObject* rider = Create("Rider", second);
    rider->transform()->SetPosition({1, 2, 3});
    auto* mover = rider->AddComponent<AudioListenerMover>();
    mover->copyRotation = false;
    engine->RunFrames(1);
    // The mover sits on the rider and moves the object of the listener that the look-up returns,
    // so the position is read from the other object.
    EXPECT_EQ(other->transform()->position(), eng::Vector3(1, 2, 3));
}

}  // namespace
