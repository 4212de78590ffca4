#pragma once
// Fills its object's MeshFilter and MeshRenderer with a generated shape and material, so scenes can
// place simple lit geometry (water planes, balls, towers) without mesh files.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Mesh;
class Material;

class PrimitiveMesh : public Component {
public:
    enum class Shape { Plane = 0, Cube = 1, Sphere = 2, Cylinder = 3 };

    Shape shape = Shape::Cube;
    Vector3 size{1.0f};  // plane: x by z; sphere: diameters
    int segments = 16;   // plane grid cells per side, sphere and cylinder slices
    Color color{1.0f};
    std::string shader = "Standard";
    std::string texture;  // resource path of the main texture
    Vector2 textureScale{1.0f};
    Vector2 scrollSpeed{0.0f};  // texture offset per second (flowing water)
    // Height of the plane's gentle swell, for a lit surface that is not flat.
    float waveHeight = 0.0f;

    static std::shared_ptr<Mesh> Build(Shape shape, const Vector3& size, int segments, float waveHeight = 0.0f);

    void Awake() override;
    void Start() override;

private:
    Routine Scroll();
};

}  // namespace eng
