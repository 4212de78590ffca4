#include "menus/settings/SystemClipboard.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"

namespace {
std::string& Last() {
    static std::string text;
    return text;
}
}  // namespace

void SystemClipboard::SetText(const std::string& text) {
    Last() = text;
    // SDL's clipboard needs its video subsystem: a headless run has none.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) != 0)
        eng::Log::Warn("SystemClipboard", std::string("The clipboard took no text: ") + SDL_GetError());
}

const std::string& SystemClipboard::LastText() { return Last(); }
