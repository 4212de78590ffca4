#pragma once
// Frees and reads GPU objects only while a GL renderer is alive, so CPU-side assets can outlive it.

#include <cstdint>
#include <vector>

#include "engine/render/RenderTexture.h"

namespace eng {

namespace GpuResources {
// Set by the GL renderer while its context is current.
void SetContextAlive(bool alive);
bool contextAlive();
void ReleaseRenderTarget(RenderTexture::Gpu& gpu);
std::vector<std::uint8_t> ReadRenderTarget(const RenderTexture::Gpu& gpu);
// Deletes a texture name (0 ignored).
void ReleaseTexture(unsigned& texture);
}  // namespace GpuResources

}  // namespace eng
