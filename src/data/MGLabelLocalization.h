#pragma once
// Binds a text label to a translation key and shows the key's text, again whenever a language loads.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Text;
}

class MGLabelLocalization : public eng::Component {
public:
    std::string key;
    int fontIndex = 0;
    int maxCharacters = 0;  // kept for the scenes; the label is not cut to it
    bool localizeAutomatically = true;
    bool forceUppercase = false;
    bool automagicallyGetTextComponent = true;
    eng::Ref<eng::Text> text;

    virtual void SetText(eng::Text* label, const std::string& translationKey);
    void UpdateText();
    void SetLabelFont(eng::Text* label);

    void Start() override;
    void OnDestroy() override;

protected:
    std::string TranslatedText(const std::string& translationKey) const;

private:
    int subscription_ = -1;
};

enum class CustomDataType { VERSION = 0 };

// A label whose translated pattern takes the app's version for "{0}".
class MGLabelLocalizationCustomData : public MGLabelLocalization {
public:
    CustomDataType customDataType = CustomDataType::VERSION;
    void SetText(eng::Text* label, const std::string& translationKey) override;
};
