/*
 * Draws camera views, sprites and UI with OpenGL 3.3. GPU copies of meshes, textures and shader
 * variants are made on first use, cached and refreshed when a version number changes. For a
 * camera, RenderCamera takes a snapshot with ViewOf, fills the shadow map if wanted, clears in
 * BeginCamera, makes the snapshot current in UseView, then draws opaque meshes, sky, transparent
 * meshes and world quads. HoldUnder can postpone one camera so that the next is drawn in front of
 * it with less shading. The methods share cached GL state (currentVariant_, cullState_,
 * cameraStamp_), so code that binds another program or changes culling must reset it. Init has to
 * succeed before drawing.
 */
#include "engine/render/GLRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/ClipPlanes.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Shader.h"
#include "engine/ui/Texture2D.h"
#include "engine/ui/UiDrawList.h"

namespace eng {

namespace {
// Interleaved vertex as uploaded to a mesh's vertex buffer: twelve floats, 48 bytes, with the
// fields at offsets 0, 12, 24 and 40. MeshFor and InstancedVaoFor each describe this layout to GL
// at attribute locations 0 to 3, so a new or moved field has to be changed in both.
struct MeshVertex {
    float pos[3];
    float normal[3];
    float color[4];
    float uv[2];
};

// Decides three things at once: SplitDraws puts such a material in the blended list,
// SetFaceCulling keeps both its sides, and the shadow pass leaves it out. A queue of 2000 with
// alpha 0.5 is transparent, and so is an opaque colour whose _GhostFade has dropped to 0.5. The
// 0.999 limit keeps rounding just below 1 from moving a solid material over.
bool IsTransparent(const Material& m) {
    return m.renderQueue >= 3000 || m.color.a < 0.999f || m.GetFloat("_GhostFade", 1.0f) < 0.999f;
}

// False only when the box lies beyond one clip plane by more than rounding could move it: the shader's
// own sums for the vertices inside then put them all beyond it as well.
bool RunInView(const Matrix4x4& clip, const Vector3& mn, const Vector3& mx) {
    ClipPlanes planes;
    // The three low bits of i choose min or max for x, y and z, which gives all eight corners: i =
    // 5 (binary 101) takes max x, min y, max z. One plane must have every corner beyond it, so a
    // box outside the view but past no single plane is still drawn.
    for (int i = 0; i < 8; ++i)
        planes.Add(clip * Vector4(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z, 1.0f));
    return !planes.AllBeyondOne();
}

// Triangles in one run of a long sub-mesh: a box for about a hundred.
constexpr std::uint32_t kRunIndices = 3 * 96;

// Depth is cleared with the stencil beside it, which nothing draws with: the depth-stencil buffers are
// packed, and a software rasterizer clears a part of each word by reading and rewriting it, the whole word
// by a plain fill.
constexpr GLbitfield kDepthClear = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

// Judged by the shader's name alone, with case mattering: "Unlit" anywhere, or "UI/" or
// "Particles" at the very start. Any other name, an empty one included, counts as lit.
bool IsUnlit(const std::string& shader) {
    return shader.find("Unlit") != std::string::npos || shader.find("UI/") == 0 || shader.find("Particles") == 0;
}

}  // namespace

GLRenderer::GLRenderer() = default;

GLRenderer::~GLRenderer() { Release(); }

// Builds the programs first and the buffers after, and marks the context alive only when
// everything stands. The caller must have a current GL context; a false return means nothing may
// be drawn.
bool GLRenderer::Init() {
    // epoxy gives the version as ten times the major number plus the minor one, so 3.3 is 33, and
    // the division and remainder below split it again for the message.
    if (epoxy_gl_version() < 33) {
        Log::Errorf("GLRenderer", "OpenGL 3.3 needed, have {}.{}", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return false;
    }
    // The plain and the fullest mesh variants: a driver that cannot build them cannot draw the game.
    if (!UseMeshVariant(MeshVariantKey(false, 0, 0, false)) || !UseMeshVariant(MeshVariantKey(true, 2, 3, true, true, true)) ||
        !sky_.Build("sky", GLShaderSource::kSkyVertex, GLShaderSource::kSkyFragment) ||
        !sprite_.Build("sprite", GLShaderSource::kSpriteVertex, GLShaderSource::kSpriteFragment) ||
        !depth_.Build("depth", GLShaderSource::kDepthVertex, GLShaderSource::kDepthFragment))
        return false;
    // DrawSky draws three vertices without any buffer, yet a core profile still demands a bound
    // vertex array, so an empty one is kept for it.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glGenBuffers(1, &spriteEbo_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    // The element buffer binding is stored in the bound vertex array, while the array buffer is
    // picked up by each glVertexAttribPointer call. Both must therefore be bound after spriteVao_
    // and before the pointers below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, spriteEbo_);
    // Sprites, billboards, canvases and screen textures all go through this one layout, so the
    // sprite shader's inputs at locations 0 to 2 must stay in step with UiDrawVertex.
    const GLsizei stride = sizeof(UiDrawVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiDrawVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiDrawVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiDrawVertex, color)));
    glBindVertexArray(0);
    white_ = Texture2D::White();
    particle_ = Billboards::MakeDotTexture();
    GpuResources::SetContextAlive(true);
    return true;
}

// Frees every GL object the renderer owns and zeroes the names. The context must still be current.
// CPU-side textures in materialTextures_ are kept; since textures_ is emptied, TextureFor would
// upload them afresh after another Init.
void GLRenderer::Release() {
    // After one full release the context is marked dead and emptyVao_ is 0, so a second call, such
    // as the destructor's after an explicit Release, stops here without touching GL.
    if (!GpuResources::contextAlive() && !emptyVao_) return;
    for (auto& [p, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        if (m.instancedVao) glDeleteVertexArrays(1, &m.instancedVao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    meshes_.clear();
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.tex);
    textures_.clear();
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (spriteVao_) glDeleteVertexArrays(1, &spriteVao_);
    if (spriteVbo_) glDeleteBuffers(1, &spriteVbo_);
    if (spriteEbo_) glDeleteBuffers(1, &spriteEbo_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    instanceVbo_ = 0;
    emptyVao_ = spriteVao_ = spriteVbo_ = spriteEbo_ = 0;
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    depth_.Release();
    // Failure flags are cleared with the programs, so a later Init may try every variant again,
    // including those the former context could not build.
    for (auto& v : meshVariants_) v.reset();
    variantFailed_.fill(false);
    variantStamp_.fill(0);
    currentVariant_ = -1;
    sky_.Release();
    sprite_.Release();
    // Render textures still alive keep CPU state only; their GPU side is gone with the context.
    GpuResources::SetContextAlive(false);
}

// Starts the counters anew and remembers the screen size, which ClearScreen and CaptureScreen use
// later. Pointers returned by MeshFor must not be kept across this call, since cache entries may
// be erased here.
void GLRenderer::BeginFrame(int width, int height) {
    counts_ = FrameCounts{};
    width_ = width;
    height_ = height;
    // Meshes whose asset is gone free their buffers.
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // The cache is keyed by raw pointer and holds only a weak owner, so it does not keep a
        // mesh alive; an expired owner is the sign that the GL buffers can go. Erasing hands back
        // the next iterator, hence no increment in this branch.
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            if (it->second.instancedVao) glDeleteVertexArrays(1, &it->second.instancedVao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
}

void GLRenderer::ClearScreen() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    // glClear obeys both the scissor box and the depth mask. A box left by a camera would clear
    // only its part of the screen, and with depth writes off the old depth would remain.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | kDepthClear);
}

// Publishes the finished counters in lastCounts_, where they stay whole while counts_ is refilled
// during the next frame.
void GLRenderer::EndFrame() {
    lastCounts_ = counts_;
    uiTrim_.EndFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
}

// Returns the GL texture for t, uploading it when it is new or its version has changed; null
// stands for the white texture. An upload binds the texture on the active unit but a cache hit
// binds nothing, so callers choose the unit first and bind the result themselves.
unsigned GLRenderer::TextureFor(const Texture2D* t) {
    if (!t) t = white_.get();
    GpuTexture& g = textures_[t->id()];
    // Filter and wrap modes are sent only along with the pixels, so changing either on the CPU
    // side has no effect in GL until the version changes as well.
    if (g.tex && g.version == t->version()) return g.tex;
    if (!g.tex) glGenTextures(1, &g.tex);
    g.version = t->version();
    g.ptr = t;
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are stored bottom to top, which is what GL expects for v = 0 at the bottom.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
    bool point = t->filterMode == FilterMode::Point;
    bool mips = t->filterMode == FilterMode::Trilinear;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    // A mipmap filter may be asked for only when the levels were generated above: a texture
    // lacking them is incomplete and does not sample its image. GL's default minifying filter uses
    // mipmaps, so this must be set for every texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    GLint wrap = t->wrapMode == TextureWrapMode::Repeat   ? GL_REPEAT
                 : t->wrapMode == TextureWrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                          : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return g.tex;
}

// Loads a material's texture once per path. A failed load is cached as null too, so a missing file
// is not looked for again at every draw; a null result makes the draw use the untextured variant.
std::shared_ptr<Texture2D> GLRenderer::MaterialTexture(const std::string& path) {
    if (path.empty()) return nullptr;
    auto it = materialTextures_.find(path);
    if (it != materialTextures_.end()) return it->second;
    auto t = Texture2D::LoadResource(path);
    // Material textures tile (water, stripes) unless the asset says otherwise.
    if (t) t->wrapMode = TextureWrapMode::Repeat;
    materialTextures_[path] = t;
    return t;
}

// Packs the options into one number, each with its own weight: lit 1, shadow 2, fog 6, probe 24,
// textured 48, colored 96, flat 192. Lit with shadow 1, fog 2 and a texture gives 1 + 2 + 12 + 48
// = 63. Shadow must be 0 to 2 and fog 0 to 3, or they would spill into the next option; keys then
// run from 0 to 383, and the instanced ones follow after kMeshVariants.
int GLRenderer::MeshVariantKey(bool lit, int shadow, int fog, bool probe, bool textured, bool colored, bool flat) {
    // Shadows, the probe and flat normals only change lit surfaces.
    if (!lit) shadow = 0, probe = false, flat = false;
    return (lit ? 1 : 0) +
           2 * (shadow + 3 * (fog + 4 * ((probe ? 1 : 0) +
                                         2 * ((textured ? 1 : 0) + 2 * ((colored ? 1 : 0) + 2 * (flat ? 1 : 0))))));
}

// Returns the program for a key, ready for per-draw uniforms: built if needed, bound, and holding
// the current camera's values. Null means the key is out of range or the variant did not build,
// and the caller must choose another way.
GLProgram* GLRenderer::UseMeshVariant(int key) {
    // A failed build is remembered, so it is not compiled again for each draw that asks for it.
    if (key < 0 || key >= 2 * kMeshVariants || variantFailed_[static_cast<size_t>(key)]) return nullptr;
    auto k = static_cast<size_t>(key);
    std::unique_ptr<GLProgram>& p = meshVariants_[k];
    if (!p) {
        const bool instanced = key >= kMeshVariants;
        const int base = key % kMeshVariants;
        // Undoes MeshVariantKey with the same weights: for 63, 63 % 2 = 1 is lit, 63 / 2 % 3 = 1
        // shadow, 63 / 6 % 4 = 2 fog, 63 / 48 % 2 = 1 texture, the rest 0. A new option has to be
        // added in both places.
        int lit = base % 2, shadow = base / 2 % 3, fog = base / 6 % 4, probe = base / 24 % 2, tex = base / 48 % 2,
            color = base / 96 % 2, flat = base / 192;
        // GLSL wants #version before anything else in the source, so it leads the generated
        // defines and the shader bodies follow them.
        std::string defines = "#version 330 core\n#define LIT " + std::to_string(lit) + "\n#define SHADOW " +
                              std::to_string(shadow) + "\n#define FOG " + std::to_string(fog) + "\n#define PROBE " +
                              std::to_string(probe) + "\n#define TEX " + std::to_string(tex) + "\n#define VCOLOR " +
                              std::to_string(color) + "\n#define FLAT " + std::to_string(flat) + "\n";
        std::string vs = defines + GLShaderSource::kMeshVertex, fs = defines + GLShaderSource::kMeshFragment;
        // InstancedVertex gives back an empty string when it cannot rewrite the source. The check
        // below counts that as a failed build, and DrawInstanced then reports false so its copies
        // are drawn one by one.
        if (instanced) vs = GLInstancing::InstancedVertex(vs);
        p = std::make_unique<GLProgram>();
        if (vs.empty() || !p->Build(("mesh " + std::to_string(key)).c_str(), vs.c_str(), fs.c_str())) {
            p.reset();
            variantFailed_[k] = true;
            return nullptr;
        }
        variantStamp_[k] = 0;
    }
    // Skips glUseProgram when the variant is already bound. This holds only while currentVariant_
    // tells the truth, so it is set to -1 after the sky program and at each UseView.
    if (currentVariant_ != key) {
        p->Use();
        ++counts_.programSwitches;
        currentVariant_ = key;
    }
    // Uniform values stay in their program object, so each variant needs the camera's set once per
    // stamp: forty draws in one variant under one camera upload it a single time.
    if (variantStamp_[k] != cameraStamp_) {
        variantStamp_[k] = cameraStamp_;
        const MeshCameraState& st = camState_;
        GLProgram& g = *p;
        glUniformMatrix4fv(g.Uniform("uView"), 1, GL_FALSE, glm::value_ptr(st.view));
        glUniformMatrix4fv(g.Uniform("uProj"), 1, GL_FALSE, glm::value_ptr(st.proj));
        // Texture units are fixed: 0 for the material's texture, bound in UseMaterial, 1 for the
        // probe and 2 for the shadow map, both bound in UseView.
        glUniform1i(g.Uniform("uMainTex"), 0);
        glUniform1i(g.Uniform("uProbeTex"), 1);
        glUniform1i(g.Uniform("uShadowMap"), 2);
        glUniform3f(g.Uniform("uLightDir"), st.lightDir.x, st.lightDir.y, st.lightDir.z);
        glUniform3f(g.Uniform("uLightColor"), st.lightColor.r, st.lightColor.g, st.lightColor.b);
        glUniform3f(g.Uniform("uAmbient"), st.ambient.r, st.ambient.g, st.ambient.b);
        glUniform4fv(g.Uniform("uGlobalColor"), 1, glm::value_ptr(st.global));
        glUniformMatrix4fv(g.Uniform("uShadowVP"), 1, GL_FALSE, glm::value_ptr(st.shadowVP));
        glUniform1f(g.Uniform("uShadowStrength"), st.shadowStrength);
        glUniform1f(g.Uniform("uShadowBias"), st.shadowBias);
        glUniform1f(g.Uniform("uShadowTexel"), st.shadowTexel);
        glUniform4fv(g.Uniform("uFogColor"), 1, glm::value_ptr(st.fogColor));
        glUniform3f(g.Uniform("uFogParams"), st.fogParams.x, st.fogParams.y, st.fogParams.z);
    }
    return p.get();
}

// Returns the GPU copy of a mesh, uploading it when it is new or its version has changed. An
// upload also works out what DrawItem needs to choose a variant (colored, flat), the index range
// of each sub-mesh and the culling boxes. It changes the bound vertex array, so callers bind
// theirs afterwards.
GLRenderer::GpuMesh* GLRenderer::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& g = meshes_[mesh.get()];
    // Compares ownership, not addresses: a new mesh may be allocated where a dead one was, and its
    // version could match by chance. Neither owner ordering before the other means they share one
    // control block, so this is the very mesh uploaded earlier.
    bool sameOwner = !g.owner.owner_before(mesh) && !mesh.owner_before(g.owner) && !g.owner.expired();
    if (g.vao && sameOwner && g.version == mesh->version()) return &g;
    // The same mesh edited (a skinned or blended one, every frame): its triangles mostly stand as they were.
    const bool again = g.vao && sameOwner;
    // When another mesh has taken over the address, its GL names are reused but the old index copy
    // must not be compared with.
    if (!again) g.keptIndices.clear();
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    g.owner = mesh;
    g.version = mesh->version();
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const auto& c = mesh->colors();
    const auto& uv = mesh->uv();
    // Scratch kept from upload to upload (one GL thread).
    static std::vector<MeshVertex> verts;
    static std::vector<std::uint32_t> indices;
    verts.resize(v.size());
    g.colored = false;
    // Flat means every vertex normal equals the first, as on a plane; an empty mesh is not flat.
    g.flat = !v.empty();
    const Vector3 firstNormal = n.empty() ? Vector3(0.0f, 1.0f, 0.0f) : n[0];
    for (size_t i = 0; i < v.size(); ++i) {
        MeshVertex& o = verts[i];
        // Attribute arrays shorter than the positions are filled up per vertex: normal up, colour
        // white, uv zero.
        Vector3 nn = i < n.size() ? n[i] : Vector3(0.0f, 1.0f, 0.0f);
        Color cc = i < c.size() ? c[i] : Color(1.0f);
        // Set by the first colour that is not white, so a mesh whose colours are all white still
        // gets the program without colour interpolation.
        g.colored = g.colored || cc != Color(1.0f);
        g.flat = g.flat && SameBits(nn, firstNormal);
        Vector2 tt = i < uv.size() ? uv[i] : Vector2(0.0f);
        o = MeshVertex{{v[i].x, v[i].y, v[i].z}, {nn.x, nn.y, nn.z}, {cc.r, cc.g, cc.b, cc.a}, {tt.x, tt.y}};
    }
    g.subMeshes.clear();
    // All sub-meshes share one index buffer. The sizes are summed first to size it once, then
    // total starts again as the write position: sub-meshes of 6 and 12 indices become the ranges
    // (0, 6) and (6, 12).
    size_t total = 0;
    for (int s = 0; s < mesh->subMeshCount(); ++s) total += mesh->GetTriangles(s).size();
    indices.resize(total);
    total = 0;
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        const auto& tris = mesh->GetTriangles(s);
        g.subMeshes.emplace_back(static_cast<std::uint32_t>(total), static_cast<std::uint32_t>(tris.size()));
        std::transform(tris.begin(), tris.end(), indices.begin() + static_cast<std::ptrdiff_t>(total),
                       [](int i) { return static_cast<std::uint32_t>(i); });
        total += tris.size();
    }
    // Runs for meshes that stay as made: one edited again (skinned, blended) would need its boxes anew.
    g.runs.clear();
    if (!again) {
        g.runs.resize(g.subMeshes.size());
        for (size_t s = 0; s < g.subMeshes.size(); ++s) {
            auto [first, count] = g.subMeshes[s];
            // Below 576 indices, or 192 triangles, a sub-mesh gets no runs and is drawn whole. One
            // of 720 is cut into runs of 288, 288 and 144.
            if (count < 2 * kRunIndices) continue;
            for (std::uint32_t r = 0; r < count; r += kRunIndices) {
                // The box starts inside out, so the first vertex sets both its ends. It stays in
                // mesh space; DrawItem brings it to clip space with the item's model matrix.
                GpuMesh::Run run{first + r, std::min<std::uint32_t>(kRunIndices, count - r), Vector3(1e30f), Vector3(-1e30f)};
                for (std::uint32_t i = run.first; i < run.first + run.count; ++i) {
                    run.min = glm::min(run.min, v[indices[i]]);
                    run.max = glm::max(run.max, v[indices[i]]);
                }
                g.runs[s].push_back(run);
            }
        }
    }
    // Bound before the element buffer below, whose binding is recorded in whichever vertex array
    // is current; otherwise another mesh's array would be pointed at these indices.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const auto vertexBytes = static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex));
    // An edit of the same size is written over the store it had: a new store each frame is fresh memory
    // for the driver to map in.
    if (again && vertexBytes == g.vertexBytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, verts.data());
    else
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, verts.data(), GL_STATIC_DRAW);
    g.vertexBytes = vertexBytes;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    // The index copy is stored only from the first edit on, so meshes that are not edited pay no
    // memory for it. That first edit normally finds the copy empty and uploads; later edits with
    // the same triangles skip this upload.
    if (!again || indices != g.keptIndices) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
        ++counts_.indexUploads;
        if (again) g.keptIndices = indices;
    }
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // With no vertex array bound, a later element buffer binding cannot alter this mesh's.
    glBindVertexArray(0);
    return &g;
}

// Binds the camera's render texture or the screen and limits drawing to the camera's pixel rect.
// The render texture's GL side is made on first use and remade when its size has changed.
void GLRenderer::BindTarget(Camera& camera) {
    RenderTexture* rt = camera.targetTexture().get();
    if (rt) {
        RenderTexture::Gpu& g = rt->gpu();
        if (!g.fbo || g.width != rt->width() || g.height != rt->height()) {
            // The old objects are freed before their names are overwritten by the new ones below.
            GpuResources::ReleaseRenderTarget(g);
            g.width = rt->width();
            g.height = rt->height();
            glGenFramebuffers(1, &g.fbo);
            glGenTextures(1, &g.color);
            glBindTexture(GL_TEXTURE_2D, g.color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glGenRenderbuffers(1, &g.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
            // Depth and stencil share one packed buffer, which is what kDepthClear counts on when
            // it clears both together.
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, g.width, g.height);
            glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.depth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                Log::Error("GLRenderer", "render texture framebuffer is incomplete");
        }
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    Rect r = camera.pixelRect();
    GLint x = static_cast<GLint>(r.x), y = static_cast<GLint>(r.y);
    GLsizei w = static_cast<GLsizei>(r.width), h = static_cast<GLsizei>(r.height);
    glViewport(x, y, w, h);
    // The viewport does not limit glClear; the scissor box does, and keeps BeginCamera's clears
    // inside this camera's rect. The test stays on until the camera is finished.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
}

// Fills the background with one triangle from the empty vertex array, giving the shader the
// inverse view-projection and the camera position. It binds its own program, so DrawOpaque forgets
// the current mesh variant afterwards.
void GLRenderer::DrawSky(const CameraView& v) {
    const SkyGradient& s = v.sky;
    sky_.Use();
    Matrix4x4 vp = v.proj * v.view;
    glUniformMatrix4fv(sky_.Uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(vp)));
    Vector3 cp = v.position;
    glUniform3f(sky_.Uniform("uCamPos"), cp.x, cp.y, cp.z);
    glUniform4fv(sky_.Uniform("uZenith"), 1, glm::value_ptr(s.zenith));
    glUniform4fv(sky_.Uniform("uHorizon"), 1, glm::value_ptr(s.horizon));
    glUniform4fv(sky_.Uniform("uGround"), 1, glm::value_ptr(s.ground));
    // Drawn after the opaque meshes on the far plane: only the pixels they left uncovered are shaded.
    glEnable(GL_DEPTH_TEST);
    // Cleared depth equals the far plane's, so the test must accept equal values; a strict
    // less-than would reject the sky everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

// Draws one sub-mesh of an item, using a default material when mat is null. Blending and depth
// writes are the caller's to set, which lets the opaque and transparent passes share it. A
// sub-mesh out of range or without indices draws nothing.
void GLRenderer::DrawItem(const MeshDrawItem& item, int subMesh, const Material* mat) {
    GpuMesh* g = MeshFor(item.mesh);
    if (subMesh >= static_cast<int>(g->subMeshes.size())) return;
    auto [first, count] = g->subMeshes[static_cast<size_t>(subMesh)];
    if (count == 0) return;
    static const Material fallback("Default-Material");
    if (!mat) mat = &fallback;
    const bool lit = !IsUnlit(mat->shader);
    const int shadow = lit && item.receiveShadows ? camState_.shadow : 0;
    // Without a texture or vertex colours the program leaves out their lookup and interpolation (white).
    auto tex = MaterialTexture(mat->mainTexture);
    auto variant = [&](bool flat) {
        return MeshVariantKey(lit, shadow, camState_.fog, lit && camState_.probe, tex != nullptr, g->colored, flat);
    };
    GLProgram* prog = UseMeshVariant(variant(g->flat));
    // A flat mesh can still be lit per pixel if its own variant does not build.
    if (!prog && g->flat && lit) prog = UseMeshVariant(variant(false));
    if (!prog) return;
    glUniformMatrix4fv(prog->Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(item.model));
    // The inverse transpose keeps normals perpendicular to a surface scaled unevenly: a scale of
    // (2, 1, 1) multiplies a normal's x by 0.5, where the model matrix itself would tilt it the
    // wrong way.
    glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix3fv(prog->Uniform("uNormalMat"), 1, GL_FALSE, glm::value_ptr(normalMat));
    UseMaterial(*prog, *mat, tex);
    SetFaceCulling(*mat, item.model);
    glBindVertexArray(g->vao);
    ++counts_.meshBinds;
    ++counts_.meshDraws;
    const auto s = static_cast<size_t>(subMesh);
    if (runCulling_ && s < g->runs.size() && !g->runs[s].empty()) {
        // Triangles wholly outside one side of the view make no pixel: the runs whose boxes are are left out,
        // the rest drawn in their order.
        const Matrix4x4 clip = camState_.proj * camState_.view * item.model;
        runCounts_.clear();
        runOffsets_.clear();
        // Runs in view that follow one another are joined into one span, with open its first index
        // and openCount its length. With three runs of 288 and only the middle one culled, the
        // spans are 288 indices at 0 and 288 at 576.
        std::uint32_t open = 0, openCount = 0;
        auto close = [&] {
            if (!openCount) return;
            runCounts_.push_back(static_cast<int>(openCount));
            // GL takes the offset in bytes and an index has four: a span starting at index 576
            // begins at byte 2304.
            runOffsets_.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(open) * 4));
            counts_.meshIndices += openCount;
            openCount = 0;
        };
        for (const GpuMesh::Run& r : g->runs[s]) {
            if (!RunInView(clip, r.min, r.max)) {
                close();
                ++counts_.culledRuns;
                continue;
            }
            if (!openCount) open = r.first;
            openCount += r.count;
        }
        // The last span has no culled run after it to end it, so it is closed here.
        close();
        // One span needs only the plain call, several go out in one multi-draw, and when every run
        // is culled nothing is drawn at all.
        if (runCounts_.size() == 1)
            glDrawElements(GL_TRIANGLES, runCounts_[0], GL_UNSIGNED_INT, runOffsets_[0]);
        else if (!runCounts_.empty())
            glMultiDrawElements(GL_TRIANGLES, runCounts_.data(), GL_UNSIGNED_INT, runOffsets_.data(),
                                static_cast<GLsizei>(runCounts_.size()));
        return;
    }
    counts_.meshIndices += count;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(first) * 4));
}

// Sets the uniforms that depend on the material, for single and instanced draws alike, so both
// look the same. The program p must already be bound by UseMeshVariant.
void GLRenderer::UseMaterial(GLProgram& p, const Material& m, const std::shared_ptr<Texture2D>& tex) {
    GLProgram* prog = &p;
    const Material* mat = &m;
    Color color = mat->color;
    // The material's own tint replaces the global one; the two are not multiplied together.
    if (mat->HasProperty("_TintColor")) color *= mat->GetColor("_TintColor");
    else if (Shader::HasGlobalColor("_TintColor")) color *= Shader::GetGlobalColor("_TintColor");
    color.a *= mat->GetFloat("_GhostFade", 1.0f);
    glUniform4fv(prog->Uniform("uColor"), 1, glm::value_ptr(color));
    Color em = mat->HasProperty("_EmissionColor") ? mat->GetColor("_EmissionColor") : Color(0.0f);
    glUniform3f(prog->Uniform("uEmission"), em.r, em.g, em.b);
    if (tex) {
        // The offset is asked for at the current time, so it can differ from frame to frame for an
        // unchanged material.
        Vector2 sc = mat->GetTextureScale("_MainTex"), off = mat->DrawnTextureOffset("_MainTex", Time::timeAsDouble());
        glUniform4f(prog->Uniform("uMainST"), sc.x, sc.y, off.x, off.y);
        // The unit is chosen before TextureFor, which may bind the texture to upload it; on
        // another unit that would push out the probe or the shadow map.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(tex.get()));
        ++counts_.textureBinds;
    }
}

// Makes a second vertex array for a mesh, reading the same buffers plus the matrices of each
// instance. It is made once and stays valid through later uploads, because it records buffer names
// and those do not change when their contents do. All meshes share instanceVbo_, so its contents
// belong to the latest group only.
unsigned GLRenderer::InstancedVaoFor(GpuMesh& g) {
    if (g.instancedVao) return g.instancedVao;
    if (!instanceVbo_) glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &g.instancedVao);
    glBindVertexArray(g.instancedVao);
    // The mesh's own arrays, laid out as in its plain vertex array; they are refilled in place on an edit.
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei istride = sizeof(GLInstancing::Instance);
    // A matrix attribute takes one location per column: the model uses 4 to 7 and the normal
    // matrix 8 to 10, clear of the mesh's own 0 to 3. Columns lie 16 bytes apart in the model and
    // 12 apart in the normal matrix.
    for (int c = 0; c < 4; ++c) {
        const GLuint loc = static_cast<GLuint>(GLInstancing::kModelLocation + c);
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<void*>(offsetof(GLInstancing::Instance, model) + sizeof(float) * 4 * c));
        // A divisor of 1 moves on once per instance; without it each vertex would read another
        // matrix.
        glVertexAttribDivisor(loc, 1);
    }
    for (int c = 0; c < 3; ++c) {
        const GLuint loc = static_cast<GLuint>(GLInstancing::kNormalLocation + c);
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 3, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<void*>(offsetof(GLInstancing::Instance, normal) + sizeof(float) * 3 * c));
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
    return g.instancedVao;
}

// Draws a group of copies in one call. The group must not be empty, and its draws must agree on
// everything in DrawOpaque's Key, since the first one stands for all of them except in their
// matrices. False means no program could be had and nothing was drawn.
bool GLRenderer::DrawInstanced(const std::vector<const Draw*>& group) {
    const Draw& head = *group.front();
    const MeshDrawItem& item = *head.item;
    GpuMesh* g = MeshFor(item.mesh);
    // Nothing to draw counts as done: the caller would only find the same for each copy by itself.
    if (head.sub >= static_cast<int>(g->subMeshes.size())) return true;
    auto [first, count] = g->subMeshes[static_cast<size_t>(head.sub)];
    if (count == 0) return true;
    static const Material fallback("Default-Material");
    const Material* mat = head.mat ? head.mat : &fallback;
    const bool lit = !IsUnlit(mat->shader);
    const int shadow = lit && item.receiveShadows ? camState_.shadow : 0;
    auto tex = MaterialTexture(mat->mainTexture);
    // The key is worked out as in DrawItem, then moved up by kMeshVariants into the instanced half
    // of the range.
    auto variant = [&](bool flat) {
        return MeshVariantKey(lit, shadow, camState_.fog, lit && camState_.probe, tex != nullptr, g->colored, flat) +
               kMeshVariants;
    };
    // As a single draw picks it: a flat mesh lit per vertex, per pixel if that variant does not build.
    GLProgram* prog = UseMeshVariant(variant(g->flat));
    if (!prog && g->flat && lit) prog = UseMeshVariant(variant(false));
    if (!prog) return false;
    // The matrices as a single draw hands them over, bit for bit.
    instances_.resize(group.size());
    for (size_t i = 0; i < group.size(); ++i) {
        const Matrix4x4& model = group[i]->item->model;
        glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
        // glm stores matrices column by column, the order Instance declares and the attributes
        // read, so the floats are copied straight across.
        std::memcpy(instances_[i].model, glm::value_ptr(model), sizeof instances_[i].model);
        std::memcpy(instances_[i].normal, glm::value_ptr(normalMat), sizeof instances_[i].normal);
    }
    // Comes before the upload because the first call creates instanceVbo_. It may also leave no
    // vertex array bound, which is why the array is bound only just before the draw.
    const unsigned vao = InstancedVaoFor(*g);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(GLInstancing::Instance)),
                 instances_.data(), GL_STREAM_DRAW);
    UseMaterial(*prog, *mat, tex);
    // The first item's matrix can decide the winding for all, as mirrored and plain copies are put
    // in different groups.
    SetFaceCulling(*mat, item.model);
    glBindVertexArray(vao);
    ++counts_.meshBinds;
    // A group counts as one draw but with the indices of every copy: three copies of a 36-index
    // mesh add 1 to meshDraws and 108 to meshIndices.
    ++counts_.meshDraws;
    counts_.instancedItems += static_cast<int>(group.size());
    counts_.meshIndices += static_cast<long long>(count) * static_cast<long long>(group.size());
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(first) * 4),
                            static_cast<GLsizei>(group.size()));
    return true;
}

// Sets culling from the material's _Cull: 1 drops front faces, 2 drops back faces, anything else
// keeps both. cullState_ holds 0 for no culling, 1 and 2 for those modes, and 3 and 4 for the same
// on a mirrored model, so _Cull 2 with a mirrored matrix is state 4.
void GLRenderer::SetFaceCulling(const Material& mat, const Matrix4x4& model) {
    // Most content is seen from both sides; only what says so loses the side nobody sees. A see-through
    // draw (a fading ghost) shows its far side through its near one, so it keeps both.
    const float mode = mat.GetFloat("_Cull", 0.0f);
    int state = 0;
    if ((mode == 1.0f || mode == 2.0f) && !IsTransparent(mat)) {
        // A negative determinant means the matrix mirrors, as a scale of (-1, 1, 1) does. That
        // turns each triangle's winding round on screen, so the front-face direction has to be
        // swapped or the wrong side would vanish.
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        state = (mode == 1.0f ? 1 : 2) + (mirrored ? 2 : 0);
    }
    // Draws that follow one another with the same state make no GL calls here.
    if (state == cullState_) return;
    if (state == 0) {
        glDisable(GL_CULL_FACE);
        // Both sides are lit by which one faces the camera, so the winding must be the plain one again
        // after a mirrored draw.
        if (cullState_ < 0 || cullState_ >= 3) glFrontFace(GL_CW);
    } else {
        if (cullState_ <= 0) glEnable(GL_CULL_FACE);
        glCullFace(state == 1 || state == 3 ? GL_FRONT : GL_BACK);
        glFrontFace(state >= 3 ? GL_CCW : GL_CW);
    }
    cullState_ = state;
}

// Returns to both sides shown and clockwise fronts, ahead of draws that do not go through
// SetFaceCulling.
void GLRenderer::NoFaceCulling() {
    if (cullState_ != 0) glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    cullState_ = 0;
}

// Copies everything drawing needs from the camera, the main light and the global settings, so a
// held camera is later drawn with the values of the moment it was held. The camera itself is kept
// as a plain pointer and must live until then. Shadow fields are filled in later by RenderCamera
// and UseView.
GLRenderer::CameraView GLRenderer::ViewOf(Camera& camera) const {
    CameraView v;
    v.camera = &camera;
    v.view = camera.worldToCameraMatrix();
    v.proj = camera.projectionMatrix();
    v.cameraToWorld = camera.cameraToWorldMatrix();
    v.position = camera.transform()->position();
    v.pixelRect = camera.pixelRect();
    v.clear = camera.clearFlags();
    v.background = camera.backgroundColor();
    v.skybox = RenderSettings::hasSkybox;
    v.sky = RenderSettings::skybox;
    MeshCameraState& st = v.state;
    st.view = v.view;
    st.proj = v.proj;
    Light* light = Light::MainDirectional();
    // With no directional light the direction points down and the colour is black.
    st.lightDir = light ? light->transform()->forward() : Vector3(0.0f, -1.0f, 0.0f);
    st.lightColor = light ? light->color * light->intensity : Color(0.0f);
    st.ambient = RenderSettings::ambientLight;
    st.global = Shader::HasGlobalColor("_GLOBAL_COLOR") ? Shader::GetGlobalColor("_GLOBAL_COLOR") : Color(1.0f);
    v.probe = Shader::GetGlobalTexture("_PROBE_TEXTURE");
    st.probe = v.probe != nullptr;
    int fogMode = RenderSettings::fog ? static_cast<int>(RenderSettings::fogMode) : 0;
    // Any other fog mode becomes 0, which keeps the value inside the four places MeshVariantKey
    // gives it.
    st.fog = fogMode >= 1 && fogMode <= 3 ? fogMode : 0;
    st.fogColor = RenderSettings::fogColor;
    st.fogParams = Vector3(RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fogDensity);
    return v;
}

// Binds the camera's target, clears it as the camera asks and draws its backdrop. Returns true
// when the sky is still to be drawn; that waits until DrawOpaque has laid down the depth.
bool GLRenderer::BeginCamera(Camera& camera, const CameraView& v) {
    BindTarget(camera);
    glDepthMask(GL_TRUE);
    bool sky = false;
    switch (v.clear) {
        case CameraClearFlags::Skybox:
            // Colour is left uncleared because the sky will fill each pixel the opaque meshes
            // leave open. With no skybox set, the case falls through to the solid colour.
            if (v.skybox) {
                glClear(kDepthClear);
                sky = true;
                break;
            }
            [[fallthrough]];
        case CameraClearFlags::SolidColor: {
            Color b = v.background;
            glClearColor(b.r, b.g, b.b, b.a);
            glClear(GL_COLOR_BUFFER_BIT | kDepthClear);
            break;
        }
        case CameraClearFlags::Depth: glClear(kDepthClear); break;
        case CameraClearFlags::Nothing: break;
    }
    if (camera.backdrop()) {
        // Drawn in the camera's pixel rect without depth, so everything after covers it.
        Vector2 size = camera.targetSize();
        ScreenTextureDraw d;
        d.width = size.x;
        d.height = size.y;
        d.texture = camera.backdrop();
        DrawScreenTextures(static_cast<int>(size.x), static_cast<int>(size.y), {d});
        // DrawScreenTextures has set the viewport to the whole target size and bound the default
        // framebuffer, so the camera's own are put back.
        BindTarget(camera);
        // The depth buffer holds no trace of the backdrop, so a sky drawn later would cover it.
        sky = false;
    }
    return sky;
}

// Makes a view current for the mesh programs: known depth and culling state, probe and shadow
// textures on their units, and the uniforms' source in camState_. It must run after
// RenderShadowMap, whose matrix, bias and success it reads, and again whenever drawing changes
// from one camera to the other.
void GLRenderer::UseView(const CameraView& v) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Meshes of either winding show: the lit shader lights whichever side faces the camera.
    // Front faces wind clockwise on screen, as left-handed meshes are authored.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    cullState_ = 0;
    camState_ = v.state;
    MeshCameraState& st = camState_;
    if (v.probe) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, TextureFor(v.probe.get()));
        glActiveTexture(GL_TEXTURE0);
    }
    st.shadowVP = shadowVP_;
    // 0 is no shadow, 1 hard, 2 soft. An active map gives at least 1, whatever the view holds.
    st.shadow = shadowActive_ ? (v.state.shadow == 2 ? 2 : 1) : 0;
    if (shadowActive_) {
        st.shadowBias = shadowDepthBias_;
        // The size of one texel in the map's 0 to 1 coordinates; for a map 2048 wide that is about
        // 0.00049.
        st.shadowTexel = 1.0f / static_cast<float>(shadowSize_);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glActiveTexture(GL_TEXTURE0);
    }
    // Each variant takes these uniforms when it is first used for this camera.
    ++cameraStamp_;
    // The depth or sprite program may have been bound since the last mesh draw, so the next one
    // must bind its own again.
    currentVariant_ = -1;
}

// Draws the opaque list, joining copies into instanced calls when that is on, then the sky if
// asked. A first pass puts every draw in a group; a second walks the list in order and draws each
// group where its first member stands.
void GLRenderer::DrawOpaque(const CameraView& v, const std::vector<Draw>& opaque, bool sky) {
    glDisable(GL_BLEND);
    if (!instancing_ || opaque.size() < 2) {
        for (const Draw& d : opaque) DrawItem(*d.item, d.sub, d.mat);
    } else {
        // Copies of one sub-mesh in one material, the same shadow and winding, go out together where the
        // nearest of them comes. Opaque draws cover each other by depth, not by order.
        struct Key {
            // What one call cannot vary: mesh, material, sub-mesh, the shadow choice that picks
            // the program, and the winding. Materials compare by address, so two objects with
            // equal values make two groups.
            const Mesh* mesh;
            const Material* mat;
            int sub;
            bool receive, mirrored;
            bool operator==(const Key&) const = default;
        };
        std::vector<std::pair<Key, int>> keys;
        keys.reserve(opaque.size());
        groupOf_.assign(opaque.size(), -1);
        size_t used = 0;
        for (size_t i = 0; i < opaque.size(); ++i) {
            const Draw& d = opaque[i];
            Key k{d.item->mesh.get(), d.mat, d.sub, d.item->receiveShadows,
                  glm::determinant(glm::mat3(d.item->model)) < 0.0f};
            auto it = std::find_if(keys.begin(), keys.end(), [&](const auto& e) { return e.first == k; });
            int gi;
            if (it == keys.end()) {
                gi = static_cast<int>(used++);
                keys.emplace_back(k, gi);
                // groups_ is kept from call to call so its inner vectors keep their memory; one
                // reused from an earlier camera is emptied before it is filled.
                if (groups_.size() < used) groups_.emplace_back();
                groups_[static_cast<size_t>(gi)].clear();
            } else {
                gi = it->second;
            }
            groupOf_[i] = gi;
            groups_[static_cast<size_t>(gi)].push_back(&d);
        }
        // For draws A B A C the groups are 0, 1, 0, 2, and the order of drawing is both As, then
        // B, then C.
        for (size_t i = 0; i < opaque.size(); ++i) {
            std::vector<const Draw*>& group = groups_[static_cast<size_t>(groupOf_[i])];
            if (group.empty()) continue;  // drawn with the first of its group
            // A group of one takes the plain path, which can also leave out runs beyond the view;
            // so does a group whose instanced program is not to be had.
            if (group.size() == 1 || !DrawInstanced(group))
                for (const Draw* d : group) DrawItem(*d->item, d->sub, d->mat);
            group.clear();
        }
    }
    // The last mesh may have left culling on, which could drop the sky's triangle.
    NoFaceCulling();
    if (sky) {
        DrawSky(v);
        currentVariant_ = -1;
        glDepthMask(GL_TRUE);
    }
}

// Draws all that blends: transparent meshes, sprites, billboards, then world canvases, each over
// what came before. Meshes go out one by one here, since joining copies would break their
// back-to-front order.
void GLRenderer::DrawRest(const CameraView& v, const CameraDrawList& list, const std::vector<Draw>& transparent) {
    // Transparent back to front with blending and no depth writes.
    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        // Alpha has factors of its own so that coverage adds up in the target: 0.5 over 0.5 gives
        // 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Draw& d : transparent) DrawItem(*d.item, d.sub, d.mat);
        glDepthMask(GL_TRUE);
    }
    // Sprites, billboards and canvases face the camera either way round.
    NoFaceCulling();
    DrawSprites(v, list);
    DrawBillboards(v, list);
    DrawWorldCanvases(v, list);
}

// Draws one camera's list. If a camera is held, either both are drawn interleaved or the held one
// is finished first, so it ends up behind this one in both cases.
void GLRenderer::RenderCamera(Camera& camera, const CameraDrawList& list) {
    CameraView v = ViewOf(camera);
    if (held_.active) {
        // The held camera goes behind this one's opaque meshes, each in its own half of the depth range,
        // this one nearer: the pixels they cover fail the depth test before any shading. It needs the same
        // pixels, a depth-only clear, and neither camera's shadow map (there is one for both).
        const bool stack = !camera.targetTexture() && v.clear == CameraClearFlags::Depth && !camera.backdrop() &&
                           v.pixelRect == held_.view.pixelRect && !list.shadow.enabled;
        if (!stack) {
            DrawHeld();
        } else {
            // These draws point into list.items, as the held ones point into held_.list, so
            // neither list may change before the block is done.
            std::vector<Draw> opaque, transparent;
            SplitDraws(list, opaque, transparent);
            shadowActive_ = false;
            Camera& back = *held_.view.camera;
            // The held camera's clear serves both. This camera's own depth clear is not needed,
            // because the split depth range already puts it in front.
            const bool sky = BeginCamera(back, held_.view);
            // Window depth 0.9 of this camera becomes 0.45, while the nearest the held camera can
            // reach is 0.5, so anything drawn here hides the held camera's meshes.
            glDepthRange(0.0, 0.5);
            UseView(v);
            DrawOpaque(v, opaque, false);
            Flush();
            glDepthRange(0.5, 1.0);
            UseView(held_.view);
            DrawOpaque(held_.view, held_.opaque, sky);
            DrawRest(held_.view, held_.list, held_.transparent);
            // Blended parts come last: they must mix with the held camera's finished picture, its
            // own transparent draws included.
            glDepthRange(0.0, 0.5);
            UseView(v);
            DrawRest(v, list, transparent);
            // Everything outside this block expects the full range.
            glDepthRange(0.0, 1.0);
            held_ = Held{};
            glDisable(GL_SCISSOR_TEST);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return;
        }
    }
    // Comes before BeginCamera because it binds its own framebuffer and viewport, and before
    // UseView, which reads its results. If the map cannot be made the camera is drawn without
    // shadows.
    shadowActive_ = list.shadow.enabled && RenderShadowMap(list.shadow);
    if (shadowActive_) {
        v.state.shadow = list.shadow.soft ? 2 : 1;
        v.state.shadowStrength = list.shadow.strength;
    }
    const bool sky = BeginCamera(camera, v);
    UseView(v);
    // Opaque first, front to back; then transparent back to front.
    std::vector<Draw> opaque, transparent;
    SplitDraws(list, opaque, transparent);
    DrawOpaque(v, opaque, sky);
    DrawRest(v, list, transparent);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Keeps a camera back so that the next one can be drawn in front of it. When true, the list has
// been moved from and the drawing happens later, in RenderCamera, DrawHeld or the next HoldUnder.
// When false, the list is untouched and the caller has to draw it now.
bool GLRenderer::HoldUnder(Camera& camera, CameraDrawList&& list) {
    // Only one camera is held at a time. An earlier one is drawn even if this one is then refused,
    // so the cameras keep their order.
    if (held_.active) DrawHeld();
    // A backdrop covers everything drawn before it, a shadow map would be the front camera's too, and a
    // camera that clears nothing tests against depth the front camera's clear would have wiped.
    if (!stacking_ || camera.targetTexture() || camera.backdrop() || list.shadow.enabled ||
        camera.clearFlags() == CameraClearFlags::Nothing)
        return false;
    held_.active = true;
    held_.view = ViewOf(camera);
    // Stored before it is split, because the draws made by SplitDraws hold pointers to the items
    // of the list they were given.
    held_.list = std::move(list);
    held_.opaque.clear();
    held_.transparent.clear();
    SplitDraws(held_.list, held_.opaque, held_.transparent);
    return true;
}

// Draws the held camera by itself, without shadows; with none held it does nothing.
void GLRenderer::DrawHeld() {
    if (!held_.active) return;
    Held h = std::move(held_);
    // Moving leaves the active flag as it was, so a fresh value is what marks the place as empty.
    held_ = Held{};
    // Its draws point into its own list, which moved with it.
    shadowActive_ = false;
    const bool sky = BeginCamera(*h.view.camera, h.view);
    UseView(h.view);
    DrawOpaque(h.view, h.opaque, sky);
    DrawRest(h.view, h.list, h.transparent);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Not after every camera: each flush makes a software rasterizer store and reload the whole screen.
void GLRenderer::Flush() { glFlush(); }

// Turns each item into one draw per sub-mesh and sorts the two lists by queue, then by depth:
// opaque nearest first so hidden pixels fail the depth test, transparent farthest first so they
// blend rightly. The draws point into list, which must outlive them.
void GLRenderer::SplitDraws(const CameraDrawList& list, std::vector<Draw>& opaque, std::vector<Draw>& transparent) {
    for (const MeshDrawItem& item : list.items) {
        // A mesh without sub-meshes still gives one draw, which DrawItem drops when it finds no
        // such range.
        int subs = std::max(1, item.mesh->subMeshCount());
        for (int s = 0; s < subs; ++s) {
            // Extra sub-meshes without a material reuse the last one, as the platform draws them.
            const Material* m = item.materials.empty() ? nullptr
                                : item.materials[std::min<size_t>(static_cast<size_t>(s), item.materials.size() - 1)].get();
            // When the item has materials, sub-meshes past the last one are passed over: four
            // sub-meshes with two materials give draws for 0 and 1. An item with no materials
            // gives a draw for each, opaque, in queue 2000, with a null material that DrawItem
            // replaces.
            if (s >= static_cast<int>(item.materials.size()) && !item.materials.empty()) continue;
            bool t = m && IsTransparent(*m);
            (t ? transparent : opaque).push_back({&item, s, m, m ? m->renderQueue : 2000});
        }
    }
    // Stable, so draws equal in queue and depth, such as the sub-meshes of one item, keep the
    // list's order.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Draw& a, const Draw& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.item->viewDepth < b.item->viewDepth;
    });
    std::stable_sort(transparent.begin(), transparent.end(), [](const Draw& a, const Draw& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.item->viewDepth > b.item->viewDepth;
    });
}

// Renders the casters' depth as the light sees them, and leaves the matrix and bias for UseView.
// False means no map was drawn, because the direction is zero or the framebuffer could not be
// used.
bool GLRenderer::RenderShadowMap(const ShadowPass& pass) {
    // An orthographic light view around the receivers, deep enough to hold every caster in front.
    Vector3 dir = Vec::Normalize(pass.direction);
    // A zero direction would put the light's eye on its own target, from which lookAt can make no
    // view.
    if (dir == Vector3(0.0f)) return false;
    Vector3 center = pass.receivers.center;
    // The length of the extents reaches the box's corners, and 1 more keeps the eye clear of them:
    // extents (3, 4, 0) put it 5 + 1 = 6 away from the centre.
    float radius = glm::length(pass.receivers.extents) + 1.0f;
    // lookAt needs an up vector not parallel to the view, so a light shining nearly straight up or
    // down takes z instead of y.
    Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 1.0f, 0.0f);
    Matrix4x4 view = glm::lookAt(center - dir * radius, center, up);
    auto corners = [&view](const Bounds& b, auto&& fn) {
        Vector3 mn = b.min(), mx = b.max();
        for (int i = 0; i < 8; ++i)
            fn(Vector3(view * Vector4(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z, 1.0f)));
    };
    // Light-space bounds of the receivers set the map's width and height, so its resolution is not
    // spent on casters beside them. The view looks along negative z, which makes hi.z the side
    // nearest the light.
    Vector3 lo(1e30f), hi(-1e30f);
    corners(pass.receivers, [&](const Vector3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    });
    // Casters between the light and the receivers widen the depth range towards the light only.
    float nearZ = hi.z;
    for (const MeshDrawItem& c : pass.casters)
        corners(c.bounds, [&](const Vector3& p) {
            if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) nearZ = std::max(nearZ, p.z);
        });
    // ortho takes distances along the view, so z changes sign, with half a unit to spare at each
    // end. For receivers from z -11 to -1 and a caster corner at 4, the range is -4.5 to 11.5; an
    // orthographic near plane may lie behind the eye.
    float zNear = -nearZ - 0.5f, zFar = -lo.z + 0.5f;
    Matrix4x4 proj = glm::ortho(lo.x, hi.x, lo.y, hi.y, zNear, zFar);
    shadowVP_ = proj * view;
    // Turns the bias from light-space units into the map's 0 to 1 depth: 0.05 over a range of 16
    // becomes 0.003125.
    shadowDepthBias_ = pass.bias / std::max(zFar - zNear, 1e-3f);

    if (!shadowFbo_) {
        glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A lookup now compares a reference depth with the stored one and returns the outcome, so
        // linear filtering softens the shadow's edge instead of mixing depths.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        // There is no colour attachment, and in GL 3.3 the framebuffer is incomplete unless its
        // draw and read buffers are turned off.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("GLRenderer", "shadow map framebuffer is incomplete; shadows are off");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &shadowFbo_);
            glDeleteTextures(1, &shadowTex_);
            shadowFbo_ = shadowTex_ = 0;
            shadowSize_ = 0;
            return false;
        }
    }
    if (shadowSize_ <= 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Casters of either winding leave their depth. cullState_ is not updated for this; the UseView
    // that follows sets culling and its record anew.
    glDisable(GL_CULL_FACE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Slope-scaled offset: surfaces at a grazing angle to the light would shadow themselves in stripes.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    depth_.Use();
    glUniformMatrix4fv(depth_.Uniform("uLightVP"), 1, GL_FALSE, glm::value_ptr(shadowVP_));
    for (const MeshDrawItem& c : pass.casters) {
        // Called before the vertex array is bound, since an upload inside it leaves none bound.
        GpuMesh* g = MeshFor(c.mesh);
        glUniformMatrix4fv(depth_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(c.model));
        glBindVertexArray(g->vao);
        for (size_t s = 0; s < g->subMeshes.size(); ++s) {
            // Transparent sub-meshes cast nothing.
            const Material* m = s < c.materials.size() ? c.materials[s].get() : nullptr;
            if (m && IsTransparent(*m)) continue;
            auto [first, count] = g->subMeshes[s];
            if (!count) continue;
            ++counts_.shadowDraws;
            counts_.shadowIndices += count;
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(first) * 4));
        }
    }
    glBindVertexArray(0);
    // Left on, the offset would push back the depth of the camera's own meshes too.
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

// Textured quads placed in the world (sprites, world-space canvases): depth-tested, not depth-writing,
// alpha-blended, through the sprite shader with the camera's view-projection.
void GLRenderer::BeginWorldQuads(const CameraView& v) {
    // Leaves depth writes off and blending on, so each user turns them back when done. Texture
    // unit 0 is made active because the users bind their textures without choosing one.
    Matrix4x4 vp = v.proj * v.view;
    sprite_.Use();
    glUniformMatrix4fv(sprite_.Uniform("uMatrix"), 1, GL_FALSE, glm::value_ptr(vp));
    glUniform1i(sprite_.Uniform("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Draws sprites in list order. Only neighbours are joined: textures A A B A make three draws, as
// moving the last A ahead of B would change what blends over what.
void GLRenderer::DrawSprites(const CameraView& v, const CameraDrawList& list) {
    if (list.sprites.empty()) return;
    BeginWorldQuads(v);
    std::vector<UiDrawVertex> verts;
    std::vector<std::uint32_t> idx;
    // Neighbours in drawing order that share texture and tint go out in one draw.
    size_t i = 0;
    while (i < list.sprites.size()) {
        const SpriteDrawItem& head = list.sprites[i];
        Color tint = head.material ? head.material->color : Color(1.0f);
        verts.clear();
        idx.clear();
        size_t j = i;
        for (; j < list.sprites.size(); ++j) {
            const SpriteDrawItem& s = list.sprites[j];
            Color t = s.material ? s.material->color : Color(1.0f);
            if (s.texture != head.texture || t != tint) break;
            // Corners are numbered from the batch's start: the second sprite has base 4 and adds
            // indices 4, 5, 6, 4, 6, 7, two triangles sharing a diagonal.
            auto base = static_cast<std::uint32_t>(verts.size());
            verts.insert(verts.end(), std::begin(s.corners), std::end(s.corners));
            for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + k);
        }
        glUniform4fv(sprite_.Uniform("uTint"), 1, glm::value_ptr(tint));
        glBindTexture(GL_TEXTURE_2D, TextureFor(head.texture.get()));
        DrawSpriteBatch(verts.data(), verts.size(), idx.data(), idx.size());
        // A null pointer here is byte offset 0 in the index buffer DrawSpriteBatch has just
        // filled.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, nullptr);
        ++counts_.quadDraws;
        i = j;
    }
    glUniform4f(sprite_.Uniform("uTint"), 1.0f, 1.0f, 1.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws the canvases without their clip rects, which are in screen pixels; the camera's own
// scissor box stays in force instead.
void GLRenderer::DrawWorldCanvases(const CameraView& v, const CameraDrawList& list) {
    if (list.worldCanvases.empty()) return;
    BeginWorldQuads(v);
    // In the world: hidden behind nearer geometry, never hiding what is drawn after.
    glDepthFunc(GL_LEQUAL);
    for (const UiDrawList* l : list.worldCanvases)
        if (l) DrawUiList(*l, false);
    glUniform4f(sprite_.Uniform("uTint"), 1.0f, 1.0f, 1.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Uploads a list's vertices and indices once, then draws one index range per command. The sprite
// program, its matrix and blending must already be set by BeginWorldQuads or UsePixelSpace. The
// scissor test may be left on, and RenderOverlay turns it off.
void GLRenderer::DrawUiList(const UiDrawList& l, bool clip) {
    if (l.commands.empty() || l.vertices.empty()) return;
    // On the screen, quads shrink to where their texture shows; a world canvas is drawn as it is.
    const bool trim = uiTrimming_ && l.renderMode != RenderMode::WorldSpace;
    // The list's own indices are used either way, so the trimmed vertices must keep the count and
    // order of the originals.
    const std::vector<UiDrawVertex>& verts = trim ? uiTrim_.Trim(l) : l.vertices;
    DrawSpriteBatch(verts.data(), verts.size(), l.indices.data(), l.indices.size());
    for (const UiDrawCommand& c : l.commands) {
        // A command reaching past the end of the index array is skipped, because GL would read
        // beyond the buffer.
        if (c.indexCount == 0 || c.firstIndex + c.indexCount > l.indices.size()) continue;
        const Texture2D* tex = c.texture;
        Color tint(1.0f);
        if (c.material) {
            // A material's texture takes the place of the command's; if both are missing,
            // TextureFor gives white and the quad shows its plain colours.
            if (c.material->texture) tex = c.material->texture.get();
            tint = c.material->color;
        }
        glUniform4fv(sprite_.Uniform("uTint"), 1, glm::value_ptr(tint));
        glBindTexture(GL_TEXTURE_2D, TextureFor(tex));
        if (clip && c.clip.enabled) {
            glEnable(GL_SCISSOR_TEST);
            // Rounded outwards so partly covered pixels stay: 10.4 to 20.2 becomes 10 to 21, a
            // width of 11. An inverted rect becomes zero wide, as glScissor refuses negative
            // sizes.
            auto x0 = static_cast<GLint>(std::floor(c.clip.xMin)), y0 = static_cast<GLint>(std::floor(c.clip.yMin));
            auto x1 = static_cast<GLint>(std::ceil(c.clip.xMax)), y1 = static_cast<GLint>(std::ceil(c.clip.yMax));
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else if (clip) {
            // Otherwise an unclipped command would inherit the box of the one before.
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * 4));
        ++counts_.quadDraws;
    }
}

// Uploads only: it leaves spriteVao_ bound with the new data, and the caller issues glDrawElements
// itself, once or for several ranges. The vertex array is bound first because it records the
// element buffer.
void GLRenderer::DrawSpriteBatch(const void* vertices, size_t vertexCount, const std::uint32_t* indices,
                                 size_t indexCount) {
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(UiDrawVertex)), vertices, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, spriteEbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * 4), indices, GL_STREAM_DRAW);
}

// Builds quads facing the camera from its right and up axes, the first two columns of its
// camera-to-world matrix; normalizing them keeps a scaled camera from resizing particles. Each
// batch is one draw with the shared dot texture.
void GLRenderer::DrawBillboards(const CameraView& v, const CameraDrawList& list) {
    if (list.billboards.empty()) return;
    const Matrix4x4& c2w = v.cameraToWorld;
    Vector3 right = Vec::Normalize(Vector3(c2w[0])), up = Vec::Normalize(Vector3(c2w[1]));
    Matrix4x4 vp = v.proj * v.view;
    sprite_.Use();
    glUniformMatrix4fv(sprite_.Uniform("uMatrix"), 1, GL_FALSE, glm::value_ptr(vp));
    glUniform4f(sprite_.Uniform("uTint"), 1.0f, 1.0f, 1.0f, 1.0f);
    glUniform1i(sprite_.Uniform("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(particle_.get()));
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    std::vector<UiDrawVertex> verts;
    std::vector<std::uint32_t> idx;
    for (const BillboardBatch& b : list.billboards) {
        verts.clear();
        idx.clear();
        // Most particle systems of a level are out of view at any moment.
        for (const Billboard& q : b.quads) Billboards::AppendQuadInView(q, right, up, vp, verts, idx);
        if (idx.empty()) continue;
        // Set per batch, as additive and ordinary ones may alternate. Additive light only adds to
        // the picture, so those quads need no order among themselves.
        if (b.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        DrawSpriteBatch(verts.data(), verts.size(), idx.data(), idx.size());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, nullptr);
        ++counts_.quadDraws;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Sets up flat drawing on the screen, with positions in pixels, no depth and blending on. It
// leaves the scissor test as it was, which keeps a camera's backdrop inside the camera's rect.
void GLRenderer::UsePixelSpace(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    sprite_.Use();
    // Pixels, origin bottom-left, as the draw lists give them.
    Matrix4x4 ortho(1.0f);
    // Scales pixels to a span of 2 and moves them by -1: with a width of 1920, x = 960 becomes 960
    // * 2 / 1920 - 1 = 0, the middle. glm indexes by column, so column 3 is the translation.
    ortho[0][0] = 2.0f / static_cast<float>(width);
    ortho[1][1] = 2.0f / static_cast<float>(height);
    ortho[3][0] = -1.0f;
    ortho[3][1] = -1.0f;
    glUniformMatrix4fv(sprite_.Uniform("uMatrix"), 1, GL_FALSE, glm::value_ptr(ortho));
    glUniform1i(sprite_.Uniform("uTex"), 0);
    glUniform4f(sprite_.Uniform("uTint"), 1.0f, 1.0f, 1.0f, 1.0f);
    glActiveTexture(GL_TEXTURE0);
}

// Draws textures as pixel-space rectangles in the order given, later ones over earlier ones. A
// render texture is used by its GL colour texture directly; others go through TextureFor.
void GLRenderer::DrawScreenTextures(int width, int height, const std::vector<ScreenTextureDraw>& draws) {
    UsePixelSpace(width, height);
    for (const ScreenTextureDraw& d : draws) {
        unsigned tex = 0;
        if (d.renderTexture) tex = d.renderTexture->gpu().color;
        else tex = TextureFor(d.texture.get());
        if (!tex) continue;  // a render texture no camera has drawn into yet
        // Corners run from the bottom left, where v is 0. Uploaded and rendered textures both have
        // their bottom row there, so neither needs turning over.
        UiDrawVertex v[4] = {{{d.x, d.y, 0.0f}, {0.0f, 0.0f}, d.color},
                             {{d.x + d.width, d.y, 0.0f}, {1.0f, 0.0f}, d.color},
                             {{d.x + d.width, d.y + d.height, 0.0f}, {1.0f, 1.0f}, d.color},
                             {{d.x, d.y + d.height, 0.0f}, {0.0f, 1.0f}, d.color}};
        const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
        glBindTexture(GL_TEXTURE_2D, tex);
        DrawSpriteBatch(v, 4, idx, 6);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// The default framebuffer is bound first so that the screen is captured and not a render texture
// bound earlier; the size is the one last given to BeginFrame.
bool GLRenderer::CaptureScreen(const std::string& path) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return WriteFramebufferPng(path, width_, height_);
}

// Draws the screen-space lists in order with their clip rects. World-space lists are left out
// here, since they belong to a camera's DrawWorldCanvases.
void GLRenderer::RenderOverlay(int width, int height, const std::vector<const UiDrawList*>& lists) {
    if (lists.empty()) return;
    UsePixelSpace(width, height);
    for (const UiDrawList* l : lists)
        if (l && l->renderMode != RenderMode::WorldSpace) DrawUiList(*l, true);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace eng
