/*
 * Runs a text entry: it takes typed characters while focused, filters them and raises events.
 * Typing, backspace, cancelling and SetText all end in Set, the one place that writes text_, so
 * the filter and the limit hold for each of them. ActivateInputField and DeactivateInputField
 * bracket an edit: the first remembers the text for Escape and the second raises onEndEdit. In
 * between, OnUpdateSelected handles the keys each time it is called.
 */
#include "engine/ui/InputField.h"

#include <SDL2/SDL.h>

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {
// Picks the byte count by the size of the code point and puts six bits in each following byte:
// U+20AC takes three bytes, E2 82 AC.
std::string EncodeUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
// Everything from U+00C0 up counts as a letter, which lets accented and non-Latin names through
// without a character table.
bool IsLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c >= 0xC0; }
}  // namespace

// Judges one character against the text before it, since a sign is valid only at the start and a
// decimal point only once. Newline is settled first by the line type alone, because the control
// character test below would reject it.
bool InputField::Accepts(char32_t c, const std::u32string& cur) const {
    if (c == U'\n') return lineType == LineType::MultiLineNewline;
    if (c < 0x20 || c == 0x7F) return false;
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Autocorrected:
        case ContentType::Password: return true;
        case ContentType::IntegerNumber: return IsDigit(c) || (c == U'-' && cur.empty());
        case ContentType::DecimalNumber:
            return IsDigit(c) || (c == U'-' && cur.empty()) || (c == U'.' && cur.find(U'.') == std::u32string::npos);
        case ContentType::Alphanumeric: return IsDigit(c) || IsLetter(c);
        case ContentType::Name: return IsLetter(c) || c == U' ' || c == U'\'' || c == U'-';
        case ContentType::EmailAddress: return c != U' ' && c != U'<' && c != U'>' && c != U'"';
        case ContentType::Pin: return IsDigit(c);
    }
    return true;
}

// Rebuilds the text character by character, testing each against what has been kept so far and not
// against the raw input. For IntegerNumber, "1-2" becomes "12", as the sign no longer comes first.
// The limit counts kept code points, so rejected characters use up no room.
void InputField::Set(const std::string& t, bool notify) {
    std::u32string in = DecodeUtf8(t), kept;
    for (char32_t c : in) {
        if (characterLimit > 0 && static_cast<int>(kept.size()) >= characterLimit) break;
        if (Accepts(c, kept)) kept.push_back(c);
    }
    std::string v = EncodeUtf8(kept);
    if (v == text_) {
        // The label is refreshed even for equal text, so a changed contentType shows, but no event
        // is raised.
        UpdateLabel();
        return;
    }
    text_ = v;
    UpdateLabel();
    // Raised last, so listeners find the text and the label already up to date.
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::Append(const std::string& utf8) { Set(text_ + utf8, true); }

void InputField::Backspace() {
    std::u32string s = DecodeUtf8(text_);
    if (s.empty()) return;
    // Removes a whole code point, which may be several bytes in text_.
    s.pop_back();
    Set(EncodeUtf8(s), true);
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent.Get()) {
        if (contentType == ContentType::Password || contentType == ContentType::Pin) {
            // One star per code point, not per byte, so an accented letter does not show as two.
            t->SetText(std::string(DecodeUtf8(text_).size(), '*'));
        } else {
            t->SetText(text_);
        }
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::Start() { UpdateLabel(); }

void InputField::ActivateInputField() {
    // A click and a selection can both arrive for one edit. The focus test makes the second call
    // do nothing, so original_ keeps the text from the start of the edit.
    if (focused_ || readOnly || !IsInteractable()) return;
    focused_ = true;
    original_ = text_;
    // Text input is touched only when SDL video is running, so the field also works without a
    // window.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that deactivates the field again returns at once and
    // onEndEdit is raised once per edit.
    focused_ = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
    // Disabling the field in the middle of an edit ends it and keeps the typed text, unlike
    // Escape.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) ActivateInputField();
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnSubmit(BaseEventData&) {
    // While the field is focused, Return belongs to OnUpdateSelected.
    if (!focused_) ActivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData& e) {
    if (!focused_) return;
    // Tested before the typed characters, so anything entered in the same frame as Escape is
    // dropped.
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // Cancelling keeps what was there before editing.
        Set(original_, true);
        DeactivateInputField();
        e.Use();
        return;
    }
    if (!Input::inputString().empty()) Append(Input::inputString());
    if (Input::GetKeyDown(KeyCode::Backspace)) Backspace();
    if (Input::GetKeyDown(KeyCode::Return)) {
        // Only MultiLineNewline keeps the focus on Return. The other line types raise onSubmit
        // first and onEndEdit after it, through DeactivateInputField.
        if (lineType == LineType::MultiLineNewline) {
            Append("\n");
        } else {
            onSubmit.Invoke(text_);
            DeactivateInputField();
        }
    }
    // The event system must not also send submit for the same key.
    e.Use();
}

ENG_REFLECT {
    Reflection::Enum<InputField::ContentType>(
        "InputField.ContentType", rttr::value("Standard", InputField::ContentType::Standard),
        rttr::value("Autocorrected", InputField::ContentType::Autocorrected),
        rttr::value("IntegerNumber", InputField::ContentType::IntegerNumber),
        rttr::value("DecimalNumber", InputField::ContentType::DecimalNumber),
        rttr::value("Alphanumeric", InputField::ContentType::Alphanumeric),
        rttr::value("Name", InputField::ContentType::Name),
        rttr::value("EmailAddress", InputField::ContentType::EmailAddress),
        rttr::value("Password", InputField::ContentType::Password), rttr::value("Pin", InputField::ContentType::Pin));
    Reflection::Enum<InputField::LineType>("InputField.LineType",
                                           rttr::value("SingleLine", InputField::LineType::SingleLine),
                                           rttr::value("MultiLineSubmit", InputField::LineType::MultiLineSubmit),
                                           rttr::value("MultiLineNewline", InputField::LineType::MultiLineNewline));
    Reflect<InputField>("InputField")
        .Base<Selectable>()
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("contentType", &InputField::contentType)
        .Field("lineType", &InputField::lineType)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("readOnly", &InputField::readOnly)
        .Property("text", &InputField::text, &InputField::SetText)
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField);
}

}  // namespace eng
