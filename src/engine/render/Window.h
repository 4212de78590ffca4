#pragma once
// An SDL2 window with an OpenGL 3.3 core context.

#include <string>

struct SDL_Window;

namespace eng {

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current; false (logged) when no display or GL 3.3.
    bool Open(const std::string& title, int width, int height, bool visible = true);
    void Close();
    bool isOpen() const { return window_ != nullptr; }
    void SwapBuffers();
    // Drawable size in pixels (may differ from the window size on high-dpi screens).
    int width() const { return width_; }
    int height() const { return height_; }
    void RefreshSize();
    SDL_Window* sdlWindow() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool ownsVideo_ = false;
};

}  // namespace eng
