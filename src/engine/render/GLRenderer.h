#pragma once
// The OpenGL 3.3 core renderer: lit meshes with fog, gradient sky, billboards, UI overlays,
// render-texture targets. GPU copies of meshes and textures are made on first use.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/GLInstancing.h"
#include "engine/render/GLShaders.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/UiQuadTrim.h"

namespace eng {

class Texture2D;
class RenderTexture;

class GLRenderer : public RenderBackend {
public:
    GLRenderer();
    ~GLRenderer() override;
    // Compiles shaders; false (logged) when the context lacks what they need.
    bool Init();
    bool isOpenGL() const override { return true; }
    void BeginFrame(int width, int height) override;
    void RenderCamera(Camera& camera, const CameraDrawList& list) override;
    bool HoldUnder(Camera& camera, CameraDrawList&& list) override;
    void DrawHeld() override;
    void Flush() override;
    void ClearScreen() override;
    void RenderOverlay(int width, int height, const std::vector<const UiDrawList*>& lists) override;
    void DrawScreenTextures(int width, int height, const std::vector<ScreenTextureDraw>& draws) override;
    bool CaptureScreen(const std::string& path) override;
    void EndFrame() override;
    void Release() override;

    // The GL texture of a CPU texture, uploaded on first use and again when its version changes.
    unsigned TextureFor(const Texture2D* t);
    int uploadedMeshes() const { return static_cast<int>(meshes_.size()); }
    // What the last frame handed to GL, counted as it went (benchmarks, tests).
    struct FrameCounts {
        int meshDraws = 0;     // lit or unlit mesh draws into a camera's target
        int instancedItems = 0;  // sub-meshes drawn as copies within them
        int shadowDraws = 0;   // caster draws into the shadow map
        int quadDraws = 0;     // sprites, billboards, canvases
        int programSwitches = 0;
        int textureBinds = 0;
        int meshBinds = 0;     // vertex arrays bound for mesh draws
        int indexUploads = 0;  // index buffers filled
        int culledRuns = 0;    // runs of long sub-meshes left out of their draws, outside the view
        long long meshIndices = 0;    // indices drawn by the mesh draws
        long long shadowIndices = 0;  // and by the caster draws
    };
    const FrameCounts& lastFrameCounts() const { return lastCounts_; }
    // Screen canvases' quads cut to where their texture shows (on by default; off to compare).
    void SetUiTrimming(bool on) { uiTrimming_ = on; }
    // A camera under the next one drawn behind that one's opaque meshes (on by default; off to compare).
    void SetStacking(bool on) { stacking_ = on; }
    // Opaque copies of one mesh in one material drawn by one call (on by default; off to compare).
    void SetInstancing(bool on) { instancing_ = on; }
    // Runs of a long sub-mesh wholly outside the view left out of its draw (on by default; off to compare).
    void SetRunCulling(bool on) { runCulling_ = on; }

private:
    struct GpuMesh {
        std::weak_ptr<Mesh> owner;
        std::uint64_t version = 0;
        unsigned vao = 0, vbo = 0, ebo = 0;
        unsigned instancedVao = 0;  // the same arrays with the instance matrices, made on first use
        // The indices uploaded last, kept once the mesh is edited after its first upload: an edit that moves
        // only vertices leaves the index buffer as it is.
        std::vector<std::uint32_t> keptIndices;
        long long vertexBytes = 0;  // the size of the vertex store
        // A long sub-mesh of a mesh uploaded once, in runs of consecutive triangles with their boxes (mesh
        // space), so a draw can leave out the runs wholly outside the view; empty for the others.
        struct Run {
            std::uint32_t first, count;
            Vector3 min, max;
        };
        std::vector<std::vector<Run>> runs;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> subMeshes;  // first index, count
        bool colored = false;  // some vertex colour other than white
        bool flat = false;     // every normal the same (lit per vertex)
    };
    struct GpuTexture {
        unsigned tex = 0;
        std::uint64_t version = 0;
        const Texture2D* ptr = nullptr;
    };
    // What every mesh variant reads the same within one camera's draw.
    struct MeshCameraState {
        Matrix4x4 view{1.0f}, proj{1.0f}, shadowVP{1.0f};
        Vector3 lightDir{0.0f, -1.0f, 0.0f};
        Color lightColor{0.0f}, ambient{0.0f}, global{1.0f}, fogColor{0.0f};
        Vector3 fogParams{0.0f};
        float shadowStrength = 1.0f, shadowBias = 0.0f, shadowTexel = 0.0f;
        int fog = 0;           // 0 off, 1 linear, 2 exponential, 3 squared exponential
        int shadow = 0;        // 0 none, 1 hard, 2 soft
        bool probe = false;
    };
    // lit x shadow (3) x fog (4) x probe x main texture x vertex colours x flat; each also instanced, at
    // key + kMeshVariants
    static constexpr int kMeshVariants = 2 * 3 * 4 * 2 * 2 * 2 * 2;
    static int MeshVariantKey(bool lit, int shadow, int fog, bool probe, bool textured = true, bool colored = true,
                              bool flat = false);
    // The mesh program of a variant, built on first use and given this camera's uniforms; null when it
    // does not build.
    GLProgram* UseMeshVariant(int key);
    GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh);
    std::shared_ptr<Texture2D> MaterialTexture(const std::string& path);
    struct Draw {
        const MeshDrawItem* item;
        int sub;
        const Material* mat;
        int queue;
    };
    // A list's sub-meshes as drawn: opaque front to back, transparent back to front.
    static void SplitDraws(const CameraDrawList& list, std::vector<Draw>& opaque, std::vector<Draw>& transparent);
    // What a camera's draw reads of the camera and of the scene's settings, taken when its draw list is.
    struct CameraView {
        Camera* camera = nullptr;
        Matrix4x4 view{1.0f}, proj{1.0f}, cameraToWorld{1.0f};
        Vector3 position{0.0f};
        Rect pixelRect;
        CameraClearFlags clear = CameraClearFlags::Skybox;
        Color background{0.0f};
        bool skybox = false;
        SkyGradient sky;
        MeshCameraState state;
        std::shared_ptr<Texture2D> probe;
    };
    CameraView ViewOf(Camera& camera) const;
    // Binds the target, clears it as the camera says, draws its backdrop; true when the sky is to be
    // drawn behind the opaque meshes.
    bool BeginCamera(Camera& camera, const CameraView& v);
    // Makes the view's state the one the mesh variants take.
    void UseView(const CameraView& v);
    void DrawOpaque(const CameraView& v, const std::vector<Draw>& opaque, bool sky);
    void DrawRest(const CameraView& v, const CameraDrawList& list, const std::vector<Draw>& transparent);
    void BindTarget(Camera& camera);
    void DrawSky(const CameraView& v);
    void DrawItem(const MeshDrawItem& item, int subMesh, const Material* mat);
    // What a draw with `mat` and `tex` takes of its material: colour, emission, texture and its placement.
    void UseMaterial(GLProgram& prog, const Material& mat, const std::shared_ptr<Texture2D>& tex);
    // The opaque draws `group` (of one mesh, sub-mesh, material, shadow and winding) in one call; false
    // when the instanced program does not build (nothing drawn).
    bool DrawInstanced(const std::vector<const Draw*>& group);
    unsigned InstancedVaoFor(GpuMesh& g);
    // Culls the side the material's "_Cull" names (0 none, 1 front, 2 back) for a draw with `model`;
    // a mirroring model turns its triangles over, so the front is the other winding then. See-through
    // materials keep both sides.
    void SetFaceCulling(const Material& mat, const Matrix4x4& model);
    // Both sides again (the sky, sprites and canvases).
    void NoFaceCulling();
    void DrawBillboards(const CameraView& v, const CameraDrawList& list);
    // Renders the casters' depth from the light; false when there is nothing to shadow.
    bool RenderShadowMap(const ShadowPass& pass);
    void BeginWorldQuads(const CameraView& v);
    void DrawSprites(const CameraView& v, const CameraDrawList& list);
    void DrawWorldCanvases(const CameraView& v, const CameraDrawList& list);
    // One canvas list's commands with the sprite program bound; scissor clips only when `clip`.
    void DrawUiList(const UiDrawList& list, bool clip);
    void UsePixelSpace(int width, int height);
    void DrawSpriteBatch(const void* vertices, size_t vertexCount, const std::uint32_t* indices, size_t indexCount);

    int width_ = 0;
    int height_ = 0;
    GLProgram sky_, sprite_, depth_;
    std::array<std::unique_ptr<GLProgram>, 2 * kMeshVariants> meshVariants_;
    std::array<bool, 2 * kMeshVariants> variantFailed_{};
    // A variant's uniforms are this camera's when its stamp is the camera's.
    std::array<std::uint64_t, 2 * kMeshVariants> variantStamp_{};
    std::uint64_t cameraStamp_ = 0;
    int currentVariant_ = -1;
    // The culling state set last within this camera's draws: -1 unknown, else GL_FRONT/GL_BACK x winding.
    int cullState_ = -1;
    MeshCameraState camState_;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 1024;
    bool shadowActive_ = false;
    Matrix4x4 shadowVP_{1.0f};
    float shadowDepthBias_ = 0.0f;
    unsigned emptyVao_ = 0;
    unsigned spriteVao_ = 0, spriteVbo_ = 0, spriteEbo_ = 0;
    std::shared_ptr<Texture2D> white_, particle_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    std::map<std::string, std::shared_ptr<Texture2D>> materialTextures_;
    // A screen camera under the next one, kept to be drawn behind that one's opaque meshes.
    struct Held {
        bool active = false;
        CameraView view;
        CameraDrawList list;
        std::vector<Draw> opaque, transparent;
    };
    Held held_;
    UiQuadTrimmer uiTrim_;
    bool uiTrimming_ = true;
    bool stacking_ = true;
    bool instancing_ = true;
    bool runCulling_ = true;
    std::vector<int> runCounts_;
    std::vector<const void*> runOffsets_;
    unsigned instanceVbo_ = 0;
    // Reused from draw to draw: the opaque draws by group, and one group's instance matrices.
    std::vector<std::vector<const Draw*>> groups_;
    std::vector<int> groupOf_;
    std::vector<GLInstancing::Instance> instances_;
    FrameCounts counts_, lastCounts_;
};

}  // namespace eng
