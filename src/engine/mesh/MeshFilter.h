#pragma once
// Holds the mesh an object shows; the MeshRenderer beside it draws it.

#include <memory>

#include "engine/core/Component.h"
#include "engine/mesh/Mesh.h"

namespace eng {

class MeshFilter : public Component {
public:
    // The shared asset; edits show on every object that uses it.
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(const std::shared_ptr<Mesh>& m) { mesh_ = m; }
    // This object's own mesh: the first call copies a shared mesh (named "<name> Instance") and keeps
    // the copy; an empty filter gets a new empty mesh.
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        owned_ = true;
    }

private:
    std::shared_ptr<Mesh> mesh_;
    bool owned_ = false;
};

}  // namespace eng
