#pragma once
// A one- or multi-line text entry: typed text while focused, validation by content type,
// a character limit, change / end-edit / submit events.

#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Text;

class InputField : public Selectable, public IPointerClickHandler, public ISubmitHandler, public IUpdateSelectedHandler {
public:
    enum class ContentType { Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4,
                             Name = 5, EmailAddress = 6, Password = 7, Pin = 8 };
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    // Most code points kept; 0 means no limit.
    int characterLimit = 0;
    bool readOnly = false;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSubmit;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit, filtered by the content type) and raises onValueChanged.
    void SetText(const std::string& t) { Set(t, true); }
    void SetTextWithoutNotify(const std::string& t) { Set(t, false); }
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void Start() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

    // Whether a code point may be added at the end of the current text.
    bool Accepts(char32_t c, const std::u32string& current) const;

private:
    void Set(const std::string& t, bool notify);
    void Append(const std::string& utf8);
    void Backspace();
    void UpdateLabel();
    std::string text_;
    std::string original_;
    bool focused_ = false;
};

}  // namespace eng
