/*
 * Wraps widget setters in null checks, converts text for script handling, and runs count-up and
 * fill animations as routines on the widget itself. Each Play call looks in a map keyed by widget,
 * stops the routine recorded there, starts a new one and records its handle; the routine removes
 * its entry when it finishes. The animations measure unscaled time, so they do not depend on the
 * game's time scale.
 */
#include "app/GUIUtil.h"

#include <charconv>
#include <map>

#include "app/AppServices.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {
// Handles of running counts by label. The pointer serves only as a key and is not dereferenced
// through the map.
std::map<const eng::Text*, eng::RoutineHandle>& TextCounts() {
    static std::map<const eng::Text*, eng::RoutineHandle> m;
    return m;
}
std::map<const eng::Image*, eng::RoutineHandle>& Fills() {
    static std::map<const eng::Image*, eng::RoutineHandle> m;
    return m;
}

// Gives the shortest text that reads back as the same float, such as "3" or "2.5". std::to_chars
// writes no terminator, so the length comes from r.ptr.
std::string DefaultNumber(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Fraction of the duration that has passed: start 10, duration 2 and time 10.5 give 0.25. A
// duration of zero or less counts as finished, which also avoids the division.
float Progress(float start, float duration) {
    if (duration <= 0.0f) return 1.0f;
    return (eng::Time::unscaledTime() - start) / duration;
}

// The parameters are taken by value because the routine outlives the call that starts it; a
// reference to a caller's temporary would dangle after the first wait.
eng::Routine Count(eng::Ref<eng::Text> label, float from, float to, float duration,
                   std::function<std::string(float)> toText) {
    float start = eng::Time::unscaledTime();
    float end = start + duration;
    // Looks the label up on each write, since it may have been destroyed during a wait. An empty
    // toText falls back to DefaultNumber.
    auto write = [&](float v) {
        if (eng::Text* t = label.Get()) t->SetText(toText ? toText(v) : DefaultNumber(v));
    };
    while (eng::Time::unscaledTime() < end && label) {
        write(eng::Mathf::Lerp(from, to, Progress(start, duration)));
        co_await eng::NextFrame{};
    }
    // The loop stops before it reaches the end value, so the exact target is written here. With a
    // duration of zero this is the only write.
    write(to);
    TextCounts().erase(label.Get());
}

// Same scheme as Count, applied to the image's fill amount.
eng::Routine Fill(eng::Ref<eng::Image> image, float from, float to, float duration) {
    float start = eng::Time::unscaledTime();
    float end = start + duration;
    while (eng::Time::unscaledTime() < end && image) {
        image->SetFillAmount(eng::Mathf::Lerp(from, to, Progress(start, duration)));
        co_await eng::NextFrame{};
    }
    if (eng::Image* i = image.Get()) i->SetFillAmount(to);
    Fills().erase(image.Get());
}
}  // namespace

void GUIUtil::SetActive(eng::SceneObject* object, bool state) {
    if (object) object->SetActive(state);
}
void GUIUtil::SetActive(const std::vector<eng::SceneObject*>& objects, bool state) {
    for (auto* o : objects) SetActive(o, state);
}
void GUIUtil::SetActive(eng::Component* component, bool state) {
    if (component) component->gameObject()->SetActive(state);
}
// A missing image skips the resource load as well as the assignment.
void GUIUtil::LoadImageSprite(eng::Image* image, const std::string& resourcePath, ResourceType) {
    if (image) image->SetSprite(eng::Resources::Load<eng::Sprite>(resourcePath));
}
void GUIUtil::SetImageSprite(eng::Image* image, std::shared_ptr<eng::Sprite> sprite) {
    if (image) image->SetSprite(std::move(sprite));
}
void GUIUtil::SetImageFillAmount(eng::Image* image, float fillAmount) {
    if (image) image->SetFillAmount(fillAmount);
}
void GUIUtil::SetImageColor(eng::Image* image, const eng::Color& color) {
    if (image) image->SetColor(color);
}
void GUIUtil::SetText(eng::Text* label, const std::string& text) {
    if (label) label->SetText(text);
}
void GUIUtil::SetText(const std::vector<eng::Text*>& labels, const std::string& text) {
    for (auto* l : labels) SetText(l, text);
}
void GUIUtil::SetTextLocalization(eng::Text* label, const std::string& key) {
    if (label) label->SetText(AppServices::Get().getTranslation(key, false));
}
void GUIUtil::SetTextLocalization(const std::vector<eng::Text*>& labels, const std::string& key) {
    // Translates once and gives every label the same text.
    std::string text = AppServices::Get().getTranslation(key, false);
    for (auto* l : labels) SetText(l, text);
}
void GUIUtil::SetTextFontMaterial(eng::Text* label, std::shared_ptr<eng::UiMaterial> fontMaterial) {
    if (label) label->SetMaterial(std::move(fontMaterial));
}
void GUIUtil::SetTextColor(eng::Text* label, const eng::Color& color) {
    if (label) label->SetColor(color);
}
void GUIUtil::SetTextColor(const std::vector<eng::Text*>& labels, const eng::Color& color) {
    for (auto* l : labels) SetTextColor(l, color);
}

std::string GUIUtil::ReverseString(const std::string& s) {
    // UTF-8 to UTF-16 units, reversed, back to UTF-8 (a reversed surrogate pair is kept as units).
    std::u16string units;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = c;
        size_t n = 1;
        // The lead byte selects the sequence length, and the index tests keep a sequence cut off
        // by the end of the string from being read past it.
        if (c >= 0xF0 && i + 3 < s.size()) { cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F); n = 4; }
        else if (c >= 0xE0 && i + 2 < s.size()) { cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F); n = 3; }
        else if (c >= 0xC0 && i + 1 < s.size()) { cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F); n = 2; }
        i += n;
        // Values above 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600, which
        // gives 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    std::string out;
    // Walks the units from last to first and encodes each one by itself: "aé" is read as 0061 00E9
    // and written as the bytes C3 A9 61. The i-- in the test lets the unsigned index stop at 0
    // without wrapping.
    for (size_t i = units.size(); i-- > 0;) {
        char32_t u = units[i];
        if (u < 0x80) out += static_cast<char>(u);
        else if (u < 0x800) { out += static_cast<char>(0xC0 | (u >> 6)); out += static_cast<char>(0x80 | (u & 0x3F)); }
        else { out += static_cast<char>(0xE0 | (u >> 12)); out += static_cast<char>(0x80 | ((u >> 6) & 0x3F)); out += static_cast<char>(0x80 | (u & 0x3F)); }
    }
    return out;
}

// Decodes the UTF-8 text one code point at a time and stops at the first one within the tested
// ranges; empty text gives false.
bool GUIUtil::HasArabicGlyphs(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp = c;
        size_t n = 1;
        // Four-byte sequences are not decoded: 0x10000 lies above all tested ranges, so it stands
        // for any of them.
        if (c >= 0xF0 && i + 3 < text.size()) { n = 4; cp = 0x10000; }
        else if (c >= 0xE0 && i + 2 < text.size()) { cp = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F); n = 3; }
        else if (c >= 0xC0 && i + 1 < text.size()) { cp = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F); n = 2; }
        i += n;
        // U+066B, the Arabic decimal separator, is left out, so a number using only that sign does
        // not count as Arabic text.
        if ((cp >= 0x0600 && cp <= 0x06FF && cp != 0x066B) || (cp >= 0x0750 && cp <= 0x077F) ||
            (cp >= 0xFB50 && cp <= 0xFC3F) || (cp >= 0xFE70 && cp <= 0xFEFC))
            return true;
    }
    return false;
}

eng::RoutineHandle GUIUtil::PlayTextCountAnimation(eng::Text* label, float from, float to, float duration,
                                                   std::function<std::string(float)> toText) {
    // Returns before touching the map, so a call on an inactive label neither stops a recorded
    // count nor changes the text.
    if (!label || !label->gameObject()->activeInHierarchy()) return {};
    auto& cache = TextCounts();
    auto it = cache.find(label);
    // Without this stop, two counts would write to the same label in turn.
    if (it != cache.end()) {
        label->StopRoutine(it->second);
        cache.erase(it);
    }
    eng::RoutineHandle h = label->StartRoutine(Count(label, from, to, duration, std::move(toText)));
    if (h) cache[label] = h;
    return h;
}

// Works like PlayTextCountAnimation, but does not test whether the image is active.
eng::RoutineHandle GUIUtil::PlayFillerAnimation(eng::Image* image, float from, float to, float duration) {
    if (!image) return {};
    auto& cache = Fills();
    auto it = cache.find(image);
    if (it != cache.end()) {
        image->StopRoutine(it->second);
        cache.erase(it);
    }
    eng::RoutineHandle h = image->StartRoutine(Fill(image, from, to, duration));
    if (h) cache[image] = h;
    return h;
}

// Coordinates run from -1 to 1 with the centre at 0, and the top row has y = -1. The final return
// covers integers cast to the enum from outside its values.
eng::Vector2 PivotEnumUtil::EnumToPivot(PivotEnum e) {
    switch (e) {
        case PivotEnum::TopLeft: return {-1, -1};
        case PivotEnum::Top: return {0, -1};
        case PivotEnum::TopRight: return {1, -1};
        case PivotEnum::Left: return {-1, 0};
        case PivotEnum::Center: return {0, 0};
        case PivotEnum::Right: return {1, 0};
        case PivotEnum::BottomLeft: return {-1, 1};
        case PivotEnum::Bottom: return {0, 1};
        case PivotEnum::BottomRight: return {1, 1};
    }
    return {0, 0};
}

// Inverts EnumToPivot by trying values 0 to 8, so the enum must stay contiguous. A pivot that
// matches none, such as (0.5, 0.5), gives Center.
PivotEnum PivotEnumUtil::PivotToEnum(eng::Vector2 p) {
    for (int i = 0; i <= 8; ++i)
        if (EnumToPivot(static_cast<PivotEnum>(i)) == p) return static_cast<PivotEnum>(i);
    return PivotEnum::Center;
}
