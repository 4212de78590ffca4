#include "tracks/Backdrop.h"

#include "engine/core/Reflection.h"

void Backdrop::OnEnable() {
    eng::Camera* cam = GetComponent<eng::Camera>();
    if (!cam) return;
    // Set just before each draw, so a texture changed at run time shows at once.
    cam->onPreRender.Subscribe([this](eng::Camera* c) { c->SetBackdrop(Texture); }, this);
    cam->onPostRender.Subscribe([](eng::Camera* c) { c->SetBackdrop(nullptr); }, this);
}

void Backdrop::OnDisable() {
    if (eng::Camera* cam = GetComponent<eng::Camera>()) {
        cam->onPreRender.UnsubscribeOwner(this);
        cam->onPostRender.UnsubscribeOwner(this);
        cam->SetBackdrop(nullptr);
    }
}

ENG_REFLECT { eng::Reflect<Backdrop>("Backdrop").Field("Texture", &Backdrop::Texture); }
