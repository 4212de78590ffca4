/*
 * Holds the GLSL text of the mesh, sky, depth and sprite programs and turns a vertex and fragment
 * pair into a linked GL program. The mesh pair carries no #version line, so its caller must put
 * one, with the defines, in front of both stages; the other sources are complete. Build compiles,
 * links and logs, after which Use binds the result and Uniform looks up locations in it through a
 * cache. Release drops the program and that cache together. Calls that reach GL need the context
 * current.
 */
#include "engine/render/GLShaders.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace eng {

namespace GLShaderSource {

// The mesh program comes in variants: the renderer prepends the #defines of what a draw needs
// (LIT, SHADOW 1 hard or 2 soft, FOG 1 linear, 2 exp, 3 exp2, PROBE, TEX the main texture, VCOLOR vertex
// colours other than white, FLAT every normal of the mesh the same). A software rasterizer runs
// both sides of a branch for every pixel, so a feature left to a uniform would cost everywhere.
// What is the same for every pixel of a draw (a flat mesh's lighting of either side) or linear in the
// vertex data (linear fog before its clamp) is worked out per vertex: the pixels get the same values.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProj;
uniform mat3 uNormalMat;
uniform vec4 uMainST;
uniform mat4 uShadowVP;
#if LIT && FLAT
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#if PROBE
uniform sampler2D uProbeTex;
#endif
// Either side's light: the ambient, the sun's share and whether the side faces the sun.
flat out vec3 vAmbientF, vAmbientB, vSunF, vSunB;
#if SHADOW
flat out float vTowardF, vTowardB;
#endif
#elif LIT
out vec3 vNormal;
#endif
#if VCOLOR
out vec4 vColor;
#endif
#if TEX
out vec2 vUV;
#endif
#if FOG == 1
uniform vec3 uFogParams;
out float vFog;
#elif FOG
out float vDist;
#endif
#if SHADOW
out vec4 vShadowPos;
#endif
#if LIT && FLAT
void SideLight(vec3 n, out vec3 ambient, out vec3 sun, out float toward) {
    float diffuse = abs(dot(n, -uLightDir)) * 0.35 + max(dot(n, -uLightDir), 0.0) * 0.65;
    ambient = uAmbient;
#if PROBE
    ambient *= textureLod(uProbeTex, n.xy * 0.5 + 0.5, 0.0).rgb * 2.0;
#endif
    sun = uLightColor * diffuse;
    toward = dot(n, -uLightDir);
}
#endif
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
#if SHADOW
    vShadowPos = uShadowVP * world;
#endif
    vec4 view = uView * world;
    gl_Position = uProj * view;
#if LIT && FLAT
    vec3 n = normalize(uNormalMat * aNormal);
    float towardF, towardB;
    SideLight(n, vAmbientF, vSunF, towardF);
    SideLight(-n, vAmbientB, vSunB, towardB);
#if SHADOW
    vTowardF = towardF;
    vTowardB = towardB;
#endif
#elif LIT
    vNormal = uNormalMat * aNormal;
#endif
#if VCOLOR
    vColor = aColor;
#endif
#if TEX
    vUV = aUV * uMainST.xy + uMainST.zw;
#endif
#if FOG == 1
    vFog = (uFogParams.y - length(view.xyz)) / max(uFogParams.y - uFogParams.x, 1e-4);
#elif FOG
    vDist = length(view.xyz);
#endif
}
)";

// Needs the same defines as the vertex stage, or an input here can lack its matching output, which
// is a link error. Diffuse mixes a two-sided and a one-sided term: a side facing the sun squarely
// gets 0.35 + 0.65 = 1, one facing straight away 0.35, one edge-on 0. The probe is looked up by
// the normal's x and y and doubled, so a texel of 0.5 leaves the ambient unchanged. Points past
// the shadow map's sides or far end count as lit. Emission is added before fog, and fog leaves
// alpha alone.
const char* const kMeshFragment = R"(
#if LIT && FLAT
flat in vec3 vAmbientF, vAmbientB, vSunF, vSunB;
#if SHADOW
flat in float vTowardF, vTowardB;
#endif
#elif LIT
in vec3 vNormal;
#endif
#if VCOLOR
in vec4 vColor;
#endif
#if TEX
in vec2 vUV;
#endif
#if FOG == 1
in float vFog;
#elif FOG
in float vDist;
#endif
#if SHADOW
in vec4 vShadowPos;
#endif
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform float uShadowTexel;
uniform sampler2D uProbeTex;
uniform vec4 uColor;
uniform vec4 uGlobalColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEmission;
uniform vec4 uFogColor;
uniform vec3 uFogParams;
out vec4 fragColor;
#if SHADOW
// 1 where the light reaches the surface, 0 in full shadow.
float LightVisibility() {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    p.z -= uShadowBias;
    float lit;
#if SHADOW == 2
    float d = uShadowTexel * 1.5;
    lit = (texture(uShadowMap, p + vec3(-d, -d, 0.0)) + texture(uShadowMap, p + vec3(d, -d, 0.0)) +
           texture(uShadowMap, p + vec3(-d, d, 0.0)) + texture(uShadowMap, p + vec3(d, d, 0.0))) * 0.25;
#else
    lit = texture(uShadowMap, p);
#endif
    return mix(1.0, lit, uShadowStrength);
}
#endif
void main() {
    vec4 base = uColor;
#if TEX
    base = texture(uMainTex, vUV) * base;
#endif
#if VCOLOR
    base *= vColor;
#endif
    base *= uGlobalColor;
    vec3 c = base.rgb;
#if LIT && FLAT
    vec3 ambient = gl_FrontFacing ? vAmbientF : vAmbientB;
    vec3 sun = gl_FrontFacing ? vSunF : vSunB;
#if SHADOW
    float visible = (gl_FrontFacing ? vTowardF : vTowardB) > 0.0 ? LightVisibility() : 1.0;
    c = base.rgb * (ambient + sun * visible) + uEmission;
#else
    c = base.rgb * (ambient + sun) + uEmission;
#endif
#elif LIT
    vec3 n = normalize(vNormal);
    // Meshes are drawn from both sides: light the side facing the viewer.
    if (!gl_FrontFacing) n = -n;
    float diffuse = abs(dot(n, -uLightDir)) * 0.35 + max(dot(n, -uLightDir), 0.0) * 0.65;
    vec3 ambient = uAmbient;
#if PROBE
    ambient *= texture(uProbeTex, n.xy * 0.5 + 0.5).rgb * 2.0;
#endif
#if SHADOW
    // A side turned away from the light is dark already; looking it up would only add speckles.
    float visible = dot(n, -uLightDir) > 0.0 ? LightVisibility() : 1.0;
    c = base.rgb * (ambient + uLightColor * diffuse * visible) + uEmission;
#else
    c = base.rgb * (ambient + uLightColor * diffuse) + uEmission;
#endif
#endif
#if FOG == 1
    float f = clamp(vFog, 0.0, 1.0);
#elif FOG == 2
    float f = clamp(exp(-uFogParams.z * vDist), 0.0, 1.0);
#elif FOG == 3
    float x = uFogParams.z * vDist;
    float f = clamp(exp(-x * x), 0.0, 1.0);
#endif
#if FOG
    fragColor = vec4(mix(uFogColor.rgb, c, f), base.a);
#else
    fragColor = vec4(c, base.a);
#endif
}
)";

// Reads no vertex attributes: a draw of three vertices gives the corners (-1,-1), (3,-1) and
// (-1,3) from gl_VertexID 0, 1 and 2. With z equal to w the depth is 1.0 under the default depth
// range, so over a buffer cleared to 1 the sky passes only if the depth comparison accepts equal
// values or the test is off.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec4 vFar;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    // The far-plane point behind a pixel is linear in the pixel's position, so its corners' values carry.
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane, behind everything drawn
}
)";

// The divide by w has to happen per pixel, because only the undivided vFar is linear across the
// triangle. The abs keeps pow defined below the horizon. At y = 0 the colour is exactly the
// horizon's; at y = 0.25 the mix is about 0.44 towards the zenith, while at y = -0.25 it is
// already about 0.57 towards the ground.
const char* const kSkyFragment = R"(#version 330 core
in vec4 vFar;
uniform vec3 uCamPos;
uniform vec4 uZenith;
uniform vec4 uHorizon;
uniform vec4 uGround;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - uCamPos);
    float y = dir.y;
    // One power and one mix for either half: every pixel would pay for both sides of a choice.
    bool above = y >= 0.0;
    vec3 c = mix(uHorizon.rgb, above ? uZenith.rgb : uGround.rgb, pow(abs(y), above ? 0.6 : 0.4));
    fragColor = vec4(c, 1.0);
}
)";

// Shadow casters: depth only, from the light.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uLightVP;
uniform mat4 uModel;
void main() {
    gl_Position = uLightVP * uModel * vec4(aPos, 1.0);
}
)";

// Has no outputs: the depth written comes from the rasterized position, so the target needs no
// colour attachment for this program.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// UI and billboards: textured, vertex-coloured triangles under one matrix.
const char* const kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
uniform vec4 uTint;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    // The tint is one colour for the draw: folded into the vertex colour, not multiplied per pixel.
    vColor = aColor * uTint;
    gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";

const char* const kSpriteFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUV) * vColor;
}
)";

}  // namespace GLShaderSource

namespace {
// Returns a shader the caller must delete, or 0 once the failure is logged and the shader already
// deleted. The source must be null-terminated, as no length is passed.
GLuint Compile(const char* name, GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Errorf("GLRenderer", "{} {} shader: {}", name, type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLProgram::~GLProgram() { Release(); }

// Releasing first lets the same object be rebuilt without leaking the old program or keeping its
// uniform locations. Both stages are compiled before either is checked, so errors in both reach
// the log in one run. After a failure the object holds program 0.
bool GLProgram::Build(const char* name, const char* vertex, const char* fragment) {
    Release();
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders are only flagged for deletion here; GL frees them when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        Log::Errorf("GLRenderer", "{} program: {}", name, log);
        Release();
        return false;
    }
    return true;
}

void GLProgram::Use() const { glUseProgram(program_); }

// A name the program does not use is cached too, as -1, which glUniform calls silently ignore;
// this covers uniforms that a variant compiles out. Call it after a successful Build: a lookup
// made earlier would also store -1, which stays until Release.
int GLProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    int loc = glGetUniformLocation(program_, name);
    uniforms_.emplace(name, loc);
    return loc;
}

// Locations belong to one linked program, so the cache must not survive it. A second call finds 0
// and makes no GL call.
void GLProgram::Release() {
    if (program_) glDeleteProgram(program_);
    program_ = 0;
    uniforms_.clear();
}

}  // namespace eng
