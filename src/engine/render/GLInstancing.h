#pragma once
// Many copies of one mesh in one material drawn by one call: the mesh vertex shader reads its model and
// normal matrices per instance instead of from uniforms, the rest of it unchanged.

#include <string>

namespace eng {

namespace GLInstancing {
// First attribute location of the per-instance model matrix (four columns) and of the normal matrix
// (three columns) after it.
constexpr int kModelLocation = 4;
constexpr int kNormalLocation = 8;

// What one instance reads: the model matrix and the normal matrix, column by column.
struct Instance {
    float model[16];
    float normal[9];
};

// The mesh vertex source with its two matrices read per instance; empty when the source does not declare
// them as the plain draw's uniforms.
std::string InstancedVertex(const std::string& source);
}  // namespace GLInstancing

}  // namespace eng
