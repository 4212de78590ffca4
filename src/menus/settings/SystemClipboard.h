#pragma once
// Writes text to the system clipboard: the window's clipboard when the game has a window; the text
// last written is kept so a run without one (headless, tests) can read it back.

#include <string>

struct SystemClipboard {
    static void SetText(const std::string& text);
    static const std::string& LastText();
};
