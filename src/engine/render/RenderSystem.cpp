#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/mesh/SkinnedMeshRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace eng {

RenderSystem::RenderSystem() : backend_(std::make_unique<RenderBackend>()) {
    if (!current_) current_ = this;
    Screen::SetSize(width_, height_);
}

RenderSystem::~RenderSystem() {
    if (usesOpenGL()) UiSystem::SetListsDrawn(false);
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
    UiSystem::SetListsDrawn(true);
    return true;
}

void RenderSystem::SetPresenter(std::function<void()> present) {
    presenter_ = std::move(present);
    presentPending_ = false;
}

void RenderSystem::Present() {
    if (!presentPending_) return;
    presentPending_ = false;
    if (presenter_) presenter_();
}

void RenderSystem::ReleaseGraphics() {
    presentPending_ = false;
    if (backend_) backend_->Release();
    backend_ = std::make_unique<RenderBackend>();
    UiSystem::SetListsDrawn(false);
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

namespace {
void SortSprites(std::vector<SpriteDrawItem>& sprites) {
    std::stable_sort(sprites.begin(), sprites.end(), [](const SpriteDrawItem& a, const SpriteDrawItem& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.viewDepth > b.viewDepth;
    });
}

void CollectSprites(Engine& engine, const Camera& camera, const Matrix4x4& view, const Matrix4x4& viewProj,
                    CameraDrawList& list) {
    engine.ForEachEnabled<SpriteRenderer>([&](SpriteRenderer* r) {
        if (!r->sprite() || !camera.DrawsLayer(r->gameObject()->layer())) return;
        Bounds b = r->bounds();
        if (!InView(viewProj, b)) {
            ++list.culled;
            return;
        }
        const Sprite& sp = *r->sprite();
        SpriteDrawItem item;
        Vector3 local[4];
        r->GetLocalCorners(local);
        Matrix4x4 m = r->transform()->localToWorldMatrix();
        Vector4 uv = sp.uv();
        // Flips mirror the corners, so the texture coordinates stay with their corners.
        const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
        for (int i = 0; i < 4; ++i) item.corners[i] = {Vector3(m * Vector4(local[i], 1.0f)), uvs[i], r->color};
        item.texture = sp.texture() ? sp.texture() : Texture2D::White();
        item.material = r->sharedMaterial();
        item.sortingOrder = r->sortingOrder;
        item.viewDepth = -(view * Vector4(b.center, 1.0f)).z;
        item.renderer = r;
        list.sprites.push_back(std::move(item));
    });
    SortSprites(list.sprites);
}

void CollectWorldCanvases(const Camera& camera, const Matrix4x4& view, CameraDrawList& list) {
    UiSystem* ui = UiSystem::Get();
    if (!ui) return;
    std::vector<std::pair<const Canvas*, float>> found;
    for (const Canvas* c : ui->drawOrder()) {
        const UiDrawList& dl = c->drawList();
        if (dl.renderMode != RenderMode::WorldSpace || dl.commands.empty()) continue;
        if (!camera.DrawsLayer(c->gameObject()->layer())) continue;
        found.emplace_back(c, -(view * Vector4(c->transform()->position(), 1.0f)).z);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first->sortingOrder != b.first->sortingOrder) return a.first->sortingOrder < b.first->sortingOrder;
        return a.second > b.second;
    });
    for (const auto& [c, depth] : found) list.worldCanvases.push_back(&c->drawList());
}
}  // namespace

CameraDrawList RenderSystem::Collect(Engine& engine, const Camera& camera, SkinnedThisFrame* skinned, bool meshesOnly) {
    CameraDrawList list;
    Matrix4x4 view = camera.worldToCameraMatrix();
    Matrix4x4 viewProj = camera.projectionMatrix() * view;
    Light* light = Light::MainDirectional();
    ShadowPass& shadow = list.shadow;
    bool shadows = light && light->shadows != LightShadows::None && light->shadowStrength > 0.0f;
    Vector3 eye = camera.transform()->position();
    float range2 = RenderSettings::shadowDistance * RenderSettings::shadowDistance;
    bool anyReceiver = false;
    // `meshOf` gives the mesh as drawn; it is asked only for a renderer that is drawn or casts a
    // drawn shadow, so an unseen skinned mesh is never skinned.
    auto add = [&](Renderer* r, auto&& meshOf) {
        MeshDrawItem item;
        item.bounds = r->bounds();
        item.castShadows = r->castShadows;
        item.receiveShadows = r->receiveShadows;
        item.renderer = r;
        bool inRange = shadows && item.bounds.SqrDistance(eye) <= range2;
        bool visible = InView(viewProj, item.bounds);
        if (!visible && !(inRange && item.castShadows)) {
            ++list.culled;
            return;
        }
        item.mesh = meshOf();
        if (!item.mesh) return;
        item.materials = r->sharedMaterials();
        item.model = r->transform()->localToWorldMatrix();
        item.viewDepth = -(view * Vector4(item.bounds.center, 1.0f)).z;
        if (inRange && item.castShadows) shadow.casters.push_back(item);
        if (!visible) {
            ++list.culled;
            return;
        }
        if (inRange && item.receiveShadows) {
            if (!anyReceiver) shadow.receivers = item.bounds;
            else shadow.receivers.Encapsulate(item.bounds);
            anyReceiver = true;
        }
        list.items.push_back(std::move(item));
    };
    engine.ForEachEnabled<MeshRenderer>([&](MeshRenderer* r) {
        if (!camera.DrawsLayer(r->gameObject()->layer())) return;
        // The drawn mesh (blended or not) has the source's vertices; it is asked for only when drawn.
        MeshFilter* f = r->filter();
        const Mesh* source = f ? f->sharedMesh().get() : nullptr;
        if (!source || source->vertexCount() == 0) return;
        add(r, [&] { return r->drawnMesh(); });
    });
    engine.ForEachEnabled<SkinnedMeshRenderer>([&](SkinnedMeshRenderer* r) {
        if (!camera.DrawsLayer(r->gameObject()->layer())) return;
        const std::shared_ptr<Mesh>& source = r->sharedMesh();
        if (!source || source->vertexCount() == 0) return;
        add(r, [&]() -> std::shared_ptr<Mesh> {
            if (!skinned) return r->drawnMesh();
            // Once a frame, whichever cameras draw it.
            auto [it, fresh] = skinned->try_emplace(r);
            if (fresh) it->second = r->drawnMesh();
            return it->second;
        });
    });
    if (shadows && anyReceiver && !shadow.casters.empty()) {
        // A huge ground would spread the shadow map thin: keep only the part within range.
        Vector3 reach(RenderSettings::shadowDistance);
        shadow.receivers.SetMinMax(glm::max(shadow.receivers.min(), eye - reach),
                                   glm::min(shadow.receivers.max(), eye + reach));
        shadow.enabled = true;
        shadow.soft = light->shadows == LightShadows::Soft;
        shadow.direction = light->transform()->forward();
        shadow.strength = Mathf::Clamp01(light->shadowStrength);
        shadow.bias = light->shadowBias;
    } else {
        shadow.casters.clear();
    }
    if (meshesOnly) return list;
    CollectSprites(engine, camera, view, viewProj, list);
    for (BillboardSource* s : Billboards::sources()) {
        if (!camera.DrawsLayer(s->billboardLayer())) continue;
        BillboardBatch batch;
        batch.additive = s->billboardsAdditive();
        s->CollectBillboards(batch.quads);
        if (!batch.quads.empty()) list.billboards.push_back(std::move(batch));
    }
    CollectWorldCanvases(camera, view, list);
    return list;
}

void RenderSystem::FinishCaptures() {
    std::vector<Capture> captures;
    captures.swap(captures_);
    for (auto& c : captures) {
        bool ok = backend_->CaptureScreen(c.path);
        if (!ok && !backend_->isOpenGL()) Log::Warnf("RenderSystem", "no pixels to capture headless: {}", c.path);
        if (c.done) c.done(ok);
    }
}

void RenderSystem::OnRender() {
    Engine* engine = Engine::Get();
    const bool draws = backend_->isOpenGL();
    if (!draws) {
        // Nothing is drawn, so there is no draw for a camera's callbacks to come before or after, and
        // nothing to gather or skin; the cameras that would draw are still counted.
        lastCameras_ = lastItems_ = lastCulled_ = 0;
        for (Camera* cam : Camera::allCameras()) lastCameras_ += cam->isActiveAndEnabled();
        screenDraws_.clear();
        if (!captures_.empty()) FinishCaptures();
        ++framesRendered_;
        return;
    }
    // The last frame is shown before this one draws into the same buffer.
    Present();
    skinnedThisFrame_.clear();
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
    std::vector<const UiDrawList*> lists;
    if (UiSystem* ui = UiSystem::Get()) lists = ui->DrawLists();
    // Camera canvases are drawn right after their camera, so later cameras draw over them.
    // The canvas names its camera by any component of the camera's object.
    auto cameraObject = [](const UiDrawList* l) -> const SceneObject* {
        return l->renderMode == RenderMode::ScreenSpaceCamera && l->worldCamera ? l->worldCamera->gameObject()
                                                                                 : nullptr;
    };
    std::vector<const SceneObject*> drewCanvasesOf;
    for (size_t ci = 0; ci < cams.size(); ++ci) {
        Camera* cam = cams[ci];
        Ref<Camera> alive(cam);
        // A camera kept to go under this one is drawn alone when this one does not draw.
        if (!cam->isActiveAndEnabled()) {
            backend_->DrawHeld();
            continue;
        }
        cam->onPreRender.Invoke(cam);
        Camera::onPreRenderAny().Invoke(cam);
        // A pre-render callback may disable or destroy the camera.
        if (!alive || !cam->isActiveAndEnabled()) {
            backend_->DrawHeld();
            continue;
        }
        // Without a graphics backend nothing is drawn, so nothing is gathered or skinned either.
        CameraDrawList list = engine ? Collect(*engine, *cam, &skinnedThisFrame_) : CameraDrawList{};
        if (!screenDrawn && !cam->targetTexture()) {
            // The first screen camera that does not clear its colour needs a cleared screen under it.
            if (cam->clearFlags() == CameraClearFlags::Depth || cam->clearFlags() == CameraClearFlags::Nothing)
                backend_->ClearScreen();
            screenDrawn = true;
        }
        // A screen camera drawn next over this one that clears depth only: this camera's pixels can be
        // rasterized while that one's draws are prepared.
        bool under = false;
        if (!cam->targetTexture()) {
            Camera* front = nullptr;
            for (size_t k = ci + 1; k < cams.size() && !front; ++k)
                if (cams[k]->isActiveAndEnabled()) front = cams[k];
            under = front && !front->targetTexture() && front->clearFlags() == CameraClearFlags::Depth &&
                    front->pixelRect() == cam->pixelRect();
        }
        std::vector<const UiDrawList*> own;
        if (!cam->targetTexture())
            for (const UiDrawList* l : lists)
                if (cameraObject(l) == cam->gameObject()) own.push_back(l);
        ++lastCameras_;
        lastItems_ += static_cast<int>(list.items.size());
        lastCulled_ += list.culled;
        // Without canvases of its own over it, the camera under another can wait to be drawn behind that
        // one's opaque meshes; otherwise its pixels can be rasterized while the front camera's draws are
        // prepared.
        if (!(under && own.empty() && backend_->HoldUnder(*cam, std::move(list)))) {
            backend_->RenderCamera(*cam, list);
            if (under) backend_->Flush();
        }
        if (!cam->targetTexture()) {
            if (!own.empty()) backend_->RenderOverlay(width_, height_, own);
            drewCanvasesOf.push_back(cam->gameObject());
        }
        if (!alive) continue;
        cam->onPostRender.Invoke(cam);
        Camera::onPostRenderAny().Invoke(cam);
    }
    backend_->DrawHeld();
    if (!screenDrawn) backend_->ClearScreen();
    if (!screenDraws_.empty()) backend_->DrawScreenTextures(width_, height_, screenDraws_);
    screenDraws_.clear();
    // World-space canvases were drawn by the cameras, and camera canvases by theirs; a camera canvas without
    // a drawn camera shows as an overlay.
    std::erase_if(lists, [&](const UiDrawList* l) {
        if (l->renderMode == RenderMode::WorldSpace) return true;
        const SceneObject* o = cameraObject(l);
        return o && std::find(drewCanvasesOf.begin(), drewCanvasesOf.end(), o) != drewCanvasesOf.end();
    });
    backend_->RenderOverlay(width_, height_, lists);
    FinishCaptures();
    backend_->EndFrame();
    if (presenter_) {
        // The rasterizer starts on what is left now; the presenter waits for it.
        backend_->Flush();
        presentPending_ = true;
    }
    skinnedThisFrame_.clear();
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
