#pragma once
// GLSL 3.30 sources of the renderer's programs and a small compile/link helper.

#include <string>
#include <unordered_map>

namespace eng {

class GLProgram {
public:
    GLProgram() = default;
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;
    // False (logged with the driver's message) on a compile or link error.
    bool Build(const char* name, const char* vertex, const char* fragment);
    void Use() const;
    int Uniform(const char* name);
    void Release();
    unsigned id() const { return program_; }

private:
    unsigned program_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

namespace GLShaderSource {
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
}  // namespace GLShaderSource

}  // namespace eng
