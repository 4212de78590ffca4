#include "app/UnderLine.h"

#include <cmath>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void UnderLine::Awake() {
    if (!textComponent) textComponent = GetComponent<eng::Text>();
    if (!parentCanvas) parentCanvas = gameObject()->GetComponentInParent<eng::Canvas>(true);
    if (!lineImage || !lineRectTransform) {
        for (eng::Transform* child : transform()->children()) {
            if (child->gameObject()->name() != C_UNDERLINE_GAMEOBJECT_NAME) continue;
            if (!lineImage) lineImage = child->gameObject()->GetComponent<eng::Image>();
            if (!lineRectTransform) lineRectTransform = dynamic_cast<eng::RectTransform*>(child);
            break;
        }
    }
}

void UnderLine::OnEnable() { UpdateUnderline(); }

void UnderLine::Update() {
    eng::Text* label = textComponent.Get();
    if (Underline && label && underlineStart >= 0 && label->text() != lastSetText_) UpdateUnderline();
}

void UnderLine::UpdateUnderline() {
    eng::Text* label = textComponent.Get();
    eng::Image* line = lineImage.Get();
    eng::RectTransform* lineRect = lineRectTransform.Get();
    if (!label || !line || !lineRect || !parentCanvas || !Underline || label->text() == lastSetText_) return;
    currentUnderlineState_ = Underline;

    const eng::TextLayoutResult& layout = label->cachedTextGenerator();
    // The layout holds one entry per code point; the cursor after the last one closes the text,
    // so there is one cursor position more than characters.
    std::vector<eng::Vector2> cursors;
    cursors.reserve(layout.characters.size() + 1);
    for (const auto& c : layout.characters) cursors.push_back(c.cursorPos);
    if (!layout.characters.empty()) {
        const auto& last = layout.characters.back();
        cursors.push_back(eng::Vector2(last.cursorPos.x + last.charWidth, last.cursorPos.y));
    }
    underlineEnd_ = static_cast<int>(layout.characters.size());
    line->SetColor(label->color());
    if (underlineStart >= underlineEnd_ || underlineEnd_ >= static_cast<int>(cursors.size()) || layout.lines.empty())
        return;

    // The engine lays text out in the label's own units, so the canvas scale is already applied.
    // Cursor heights are taken at the top of the start character's line, as the line is drawn
    // one line height below it.
    const float h = layout.lines.front().height;
    float top = layout.lines.front().topY;
    for (const auto& l : layout.lines)
        if (l.startCharIdx <= underlineStart) top = l.topY;
    const float xStart = cursors[static_cast<size_t>(underlineStart)].x;
    const float xEnd = cursors[static_cast<size_t>(underlineEnd_)].x;
    lineRect->SetAnchoredPosition(eng::Vector2((xStart + xEnd) * 0.5f, top - h));
    lineRect->SetSizeDelta(eng::Vector2(std::fabs(xStart - xEnd), h / heightDivisionFactor));
    lastSetText_ = label->text();
}

ENG_REFLECT {
    eng::Reflect<UnderLine>("UnderLine")
        .Field("underlineStart", &UnderLine::underlineStart)
        .Field("Underline", &UnderLine::Underline)
        .Field("heightDivisionFactor", &UnderLine::heightDivisionFactor)
        .Field("parentCanvas", &UnderLine::parentCanvas)
        .Field("textComponent", &UnderLine::textComponent)
        .Field("lineImage", &UnderLine::lineImage)
        .Field("lineRectTransform", &UnderLine::lineRectTransform)
        .Method("UpdateUnderline", &UnderLine::UpdateUnderline);
}
