/*
 * Keeps a text component filled with the translation of a key and with the font the localization
 * gives for its size. Start finds the component, fills it and subscribes to the update event;
 * later updates run UpdateText until OnDestroy ends the subscription.
 */
#include "data/MGLabelLocalization.h"

#include "data/DataLinks.h"
#include "data/MGLocalization.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Text.h"
#include "engine/ui/Text.h"


void MGLabelLocalization::Start() {
    MGLocalization* localization = MGLocalization::Instance();
    if (!MGLocalization::IsLocalizationEnabled || !localization || !localization->isInitialized()) return;
    if (!text) text = gameObject()->GetComponent<eng::Text>();
    if (!text) {
        eng::Log::Error("MGLabelLocalization", "Could not find Text component on object named: " + gameObject()->name());
        return;
    }
    if (!key.empty()) SetText(text.Get(), key);
    if (fontIndex >= 0) SetLabelFont(text.Get());
    // Subscribing comes last, so a label that returned early above gets no updates. The lambda
    // holds this, so the subscription must end before the object does.
    subscription_ = MGLocalization::OnLocalizationUpdated().Subscribe([this] { UpdateText(); }, this);
}

void MGLabelLocalization::OnDestroy() {
    if (subscription_ >= 0) MGLocalization::OnLocalizationUpdated().Unsubscribe(subscription_);
    // -1 marks that there is no subscription, so a second call does not unsubscribe again.
    subscription_ = -1;
}

void MGLabelLocalization::UpdateText() {
    if (!MGLocalization::IsLocalizationEnabled) return;
    SetLabelFont(text.Get());
    if (text && !key.empty()) SetText(text.Get(), key);
}

std::string MGLabelLocalization::TranslatedText(const std::string& translationKey) const {
    std::string t = MGLocalization::GetTranslation(translationKey);
    // The whole text, umlauts and accents included, not only its ASCII letters.
    return forceUppercase ? eng::Str::ToUpper(t) : t;
}

void MGLabelLocalization::SetText(eng::Text* label, const std::string& translationKey) {
    if (!localizeAutomatically || !label) return;
    label->SetText(TranslatedText(translationKey));
}

void MGLabelLocalization::SetLabelFont(eng::Text* label) {
    // UpdateText calls this before it tests the component itself, so a null label must be accepted
    // here.
    if (!label) return;
    MGLocalization* localization = MGLocalization::Exists() ? MGLocalization::Instance() : nullptr;
    if (!localization) return;
    // If there is no font for this size, the label keeps the one it has.
    if (auto font = localization->GetFont(label->fontSize)) label->font = font;
}

void MGLabelLocalizationCustomData::SetText(eng::Text* label, const std::string& translationKey) {
    if (!localizeAutomatically || !label) return;
    std::string pattern = TranslatedText(translationKey);
    if (customDataType == CustomDataType::VERSION) {
        // Only the first "{0}" is replaced, and 3 is its length: "v{0}" with version "1.2" becomes
        // "v1.2". A translation without it is shown unchanged.
        size_t at = pattern.find("{0}");
        if (at != std::string::npos) pattern.replace(at, 3, DataLinks::Get().appVersion());
    }
    label->SetText(pattern);
}
