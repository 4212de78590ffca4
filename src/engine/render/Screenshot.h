#pragma once
// PNG output of pixels and of the current OpenGL framebuffer.

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Writes RGBA8 pixels, rows top to bottom. False (logged) when the file cannot be written.
bool WritePng(const std::string& path, const std::uint8_t* rgba, int width, int height);
// Reads the bound framebuffer's RGBA8 pixels, rows top to bottom.
std::vector<std::uint8_t> ReadFramebuffer(int width, int height);
bool WriteFramebufferPng(const std::string& path, int width, int height);

}  // namespace eng
