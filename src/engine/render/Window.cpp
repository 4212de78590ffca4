/*
 * Holds one SDL window and its OpenGL context from creation to teardown. Open starts from a closed
 * state, brings up SDL video if it is not running yet, then makes the window and the context; a
 * failure at either of the last two goes through Close, so nothing half made stays behind.
 * SwapBuffers and RefreshSize do nothing while no window is open.
 */
#include "engine/render/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace eng {

Window::~Window() { Close(); }

bool Window::Open(const std::string& title, int width, int height, bool visible) {
    Close();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Errorf("Window", "no video device: {}", SDL_GetError());
            return false;
        }
        // Video that was already running is not quit by Close; only a start made here is undone.
        ownsVideo_ = true;
    }
    // SDL reads these attributes while creating the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        Log::Errorf("Window", "cannot open a window: {}", SDL_GetError());
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Log::Errorf("Window", "no OpenGL 3.3 core context: {}", SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Vsync where the driver allows it; the loop measures real time either way.
    SDL_GL_SetSwapInterval(1);
    // The game never lets the screen sleep while it runs.
    SDL_DisableScreenSaver();
    RefreshSize();
    Log::Infof("Window", "OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

void Window::RefreshSize() {
    if (window_) SDL_GL_GetDrawableSize(window_, &width_, &height_);
}

void Window::SwapBuffers() {
    if (window_) SDL_GL_SwapWindow(window_);
}

// The context goes before its window, the video subsystem last. Each handle is reset, so the
// destructor may follow an explicit Close.
void Window::Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

}  // namespace eng
