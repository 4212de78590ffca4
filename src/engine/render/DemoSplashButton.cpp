/*
 * Subscribes to the Button on the same object at Start, and on each click raises the count,
 * rewrites the label and tints the Image. Label, Button and Image may each be missing; that step
 * is then skipped.
 */
#include "engine/render/DemoSplashButton.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace eng {

void DemoSplashButton::Start() {
    // Subscribed with `this` as owner, the key OnDestroy uses to remove the lambda that captures
    // it.
    if (auto* b = GetComponent<Button>()) b->onClick.Subscribe([this] { OnClick(); }, this);
}

void DemoSplashButton::OnDestroy() {
    if (auto* b = GetComponent<Button>()) b->onClick.UnsubscribeOwner(this);
}

void DemoSplashButton::OnClick() {
    ++clicks_;
    if (Text* t = label.Get()) {
        // Works on a copy so that the placeholder survives for the next click: the third one shows
        // "Splashes: 3".
        std::string s = format;
        auto at = s.find("{0}");
        if (at != std::string::npos) s.replace(at, 3, std::to_string(clicks_));
        t->SetText(s);
    }
    if (auto* img = GetComponent<Image>()) img->SetColor(pressedColor);
}

ENG_REFLECT {
    Reflect<DemoSplashButton>("DemoSplashButton")
        .Field("label", &DemoSplashButton::label)
        .Field("format", &DemoSplashButton::format)
        .Field("pressedColor", &DemoSplashButton::pressedColor)
        .Method("OnClick", &DemoSplashButton::OnClick);
}

}  // namespace eng
