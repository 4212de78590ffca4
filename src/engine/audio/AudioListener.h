#pragma once
// Where the player hears from; its static volume scales every sound (0 mutes, as ads do).

#include "engine/core/Component.h"

namespace eng {

class AudioListener : public Component {
public:
    AudioListener();
    ~AudioListener() override;
    // The first enabled listener, or null.
    static AudioListener* main();
    static inline float volume = 1.0f;
    static inline bool pause = false;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
