#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/UiSystem.h"

namespace eng {

RenderSystem::RenderSystem() : backend_(std::make_unique<RenderBackend>()) {
    if (!current_) current_ = this;
    Screen::SetSize(width_, height_);
}

RenderSystem::~RenderSystem() {
    if (current_ == this) current_ = nullptr;
}

RenderSystem& RenderSystem::Ensure() {
    if (current_) return *current_;
    Engine* e = Engine::Get();
    if (!e) {
        static RenderSystem fallback;
        return fallback;
    }
    return *e->AddOwnedSystem<RenderSystem>();
}

bool RenderSystem::UseOpenGL() {
    auto gl = std::make_unique<GLRenderer>();
    if (!gl->Init()) return false;
    backend_ = std::move(gl);
    return true;
}

void RenderSystem::ReleaseGraphics() {
    if (backend_) backend_->Release();
    backend_ = std::make_unique<RenderBackend>();
}

bool RenderSystem::usesOpenGL() const { return backend_ && backend_->isOpenGL(); }

void RenderSystem::SetScreenSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    Screen::SetSize(width_, height_);
}

namespace {
// False when the box lies wholly outside one clip plane.
bool InView(const Matrix4x4& viewProj, const Bounds& b) {
    Vector3 mn = b.min(), mx = b.max();
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        Vector4 p = viewProj * Vector4(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z, 1.0f);
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    for (int k = 0; k < 6; ++k)
        if (outside[k] == 8) return false;
    return true;
}
}  // namespace

CameraDrawList RenderSystem::Collect(Engine& engine, const Camera& camera) {
    CameraDrawList list;
    Matrix4x4 view = camera.worldToCameraMatrix();
    Matrix4x4 viewProj = camera.projectionMatrix() * view;
    for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled() || !camera.DrawsLayer(r->gameObject()->layer())) continue;
        MeshFilter* f = r->filter();
        if (!f || !f->sharedMesh() || f->sharedMesh()->vertexCount() == 0) continue;
        if (!InView(viewProj, r->bounds())) {
            ++list.culled;
            continue;
        }
        MeshDrawItem item;
        item.mesh = f->sharedMesh();
        item.materials = r->sharedMaterials();
        item.model = r->transform()->localToWorldMatrix();
        item.viewDepth = -(view * Vector4(r->bounds().center, 1.0f)).z;
        list.items.push_back(std::move(item));
    }
    for (BillboardSource* s : Billboards::sources()) {
        if (!camera.DrawsLayer(s->billboardLayer())) continue;
        BillboardBatch batch;
        batch.additive = s->billboardsAdditive();
        s->CollectBillboards(batch.quads);
        if (!batch.quads.empty()) list.billboards.push_back(std::move(batch));
    }
    return list;
}

void RenderSystem::OnRender() {
    Engine* engine = Engine::Get();
    backend_->BeginFrame(width_, height_);
    // Cameras draw in depth order; those with a texture target first, so the screen can show them.
    std::vector<Camera*> cams(Camera::allCameras().begin(), Camera::allCameras().end());
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        bool ta = a->targetTexture() != nullptr, tb = b->targetTexture() != nullptr;
        if (ta != tb) return ta;
        return a->depth() < b->depth();
    });
    bool screenDrawn = false;
    lastCameras_ = lastItems_ = lastCulled_ = 0;
    for (Camera* cam : cams) {
        Ref<Camera> alive(cam);
        if (!cam->isActiveAndEnabled()) continue;
        cam->onPreRender.Invoke(cam);
        Camera::onPreRenderAny().Invoke(cam);
        // A pre-render callback may disable or destroy the camera.
        if (!alive || !cam->isActiveAndEnabled()) continue;
        CameraDrawList list = engine ? Collect(*engine, *cam) : CameraDrawList{};
        if (!screenDrawn && !cam->targetTexture()) {
            // The first screen camera that does not clear its colour needs a cleared screen under it.
            if (cam->clearFlags() == CameraClearFlags::Depth || cam->clearFlags() == CameraClearFlags::Nothing)
                backend_->ClearScreen();
            screenDrawn = true;
        }
        backend_->RenderCamera(*cam, list);
        ++lastCameras_;
        lastItems_ += static_cast<int>(list.items.size());
        lastCulled_ += list.culled;
        if (!alive) continue;
        cam->onPostRender.Invoke(cam);
        Camera::onPostRenderAny().Invoke(cam);
    }
    if (!screenDrawn) backend_->ClearScreen();
    if (!screenDraws_.empty()) backend_->DrawScreenTextures(width_, height_, screenDraws_);
    screenDraws_.clear();
    std::vector<const UiDrawList*> lists;
    if (UiSystem* ui = UiSystem::Get()) lists = ui->DrawLists();
    backend_->RenderOverlay(width_, height_, lists);
    std::vector<Capture> captures;
    captures.swap(captures_);
    for (auto& c : captures) {
        bool ok = backend_->CaptureScreen(c.path);
        if (!ok && !backend_->isOpenGL()) Log::Warnf("RenderSystem", "no pixels to capture headless: {}", c.path);
        if (c.done) c.done(ok);
    }
    backend_->EndFrame();
    ++framesRendered_;
}

void RenderSystem::DrawTexture(float x, float y, float width, float height, std::shared_ptr<Texture2D> texture,
                               Color color) {
    if (texture) screenDraws_.push_back({x, y, width, height, std::move(texture), nullptr, color});
}

void RenderSystem::DrawTexture(float x, float y, float width, float height, std::shared_ptr<RenderTexture> texture,
                               Color color) {
    if (texture) screenDraws_.push_back({x, y, width, height, nullptr, std::move(texture), color});
}

void RenderSystem::CaptureScreenshot(std::string path, std::function<void(bool)> onCaptured) {
    captures_.push_back({std::move(path), std::move(onCaptured)});
}

void RenderSystem::OnShutdown() {}

}  // namespace eng
