/*
 * Holds the GLSL 3.30 core text of the renderer's programs as C strings. The surface pair poses,
 * places and shades meshes: sun and grid lights, shadow cascades, terrain layers, then fog. The
 * shadow pair writes the depth that the surface fragment shader compares against through its
 * sampler2DShadow, so both must move vertices alike. One bufferless triangle at the far plane
 * feeds the sky shader and the bloom steps (bright pass, blur, composite), and the last pair draws
 * the 2D interface. Attribute locations, uniform names and data texture layouts are the contract
 * with the C++ side; changing one here means changing the code that fills it.
 */
#include "engine/render/gl/gl_shader_sources.h"

#include <string>

namespace eng::gl {

namespace {
// The pose matrix of a vertex of a skinned mesh: its bones' matrices blended by their weights
// (identity for unskinned meshes, and for vertices without weights). Shared by the surface and
// the shadow programs, so that a character's shadow moves with it.
const char* const kSkinMatrix = R"(
mat4 skinMatrix() {
  if (uBoneCount <= 0) return mat4(1.0);
  float total = dot(aBoneWeights, vec4(1.0));
  if (total < 1e-4) return mat4(1.0);
  ivec4 b = clamp(ivec4(aBones + 0.5), ivec4(0), ivec4(uBoneCount - 1));
  vec4 w = aBoneWeights / total;
  return uBones[b.x] * w.x + uBones[b.y] * w.y + uBones[b.z] * w.z + uBones[b.w] * w.w;
}
)";

// The first piece is wrapped in std::string because raw char pointers cannot be added, and
// kSkinMatrix goes in after the declarations it reads. The #version line must stay the very first
// text. A mat4 attribute takes four locations (4 to 7) and a mat3 three (8 to 10), so the bones at
// 14 and 15 use the last of the 16 locations GL guarantees. Skinning happens in mesh space, before
// aModel. Billboard corners are added after aModel, so the instance's rotation and scale move only
// the pivot and never turn or stretch the quad. vRawUv stays unscaled for the terrain maps.
const std::string kSurfaceVertexSource = std::string(R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;         // per instance: local to world
layout(location = 8) in mat3 aNormalMatrix;  // per instance: its inverse transpose
layout(location = 14) in vec4 aBones;
layout(location = 15) in vec4 aBoneWeights;
uniform mat4 uViewProj;
uniform int uBoneCount;  // > 0: a skinned mesh, posed by uBones
uniform mat4 uBones[64];
uniform vec4 uMainTexST;
uniform int uBillboard;   // 1: aNormal.xy is the corner offset in the view plane (m)
uniform vec3 uViewRight;  // camera axes in world space
uniform vec3 uViewUp;
uniform vec3 uViewForward;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec2 vRawUv;
out vec4 vColor;
)") + kSkinMatrix + R"(
void main() {
  mat4 skin = skinMatrix();
  vec4 wp = aModel * (skin * vec4(aPos, 1.0));
  if (uBillboard == 1) {
    wp.xyz += uViewRight * aNormal.x + uViewUp * aNormal.y;
    vNormal = -uViewForward;
  } else {
    vNormal = aNormalMatrix * (mat3(skin) * aNormal);
  }
  vWorldPos = wp.xyz;
  vRawUv = aUv;
  vUv = aUv * uMainTexST.xy + uMainTexST.zw;
  vColor = aColor;
  gl_Position = uViewProj * wp;
}
)";

// Uses the same locations as the surface program for position, instance matrix and bones, so one
// vertex layout can serve both. The order of transforms must match too (bones, then aModel, then
// uViewProj), or shadows drift away from their casters. Weights are divided by their sum in
// skinMatrix, so (2, 1, 1, 0) acts as (0.5, 0.25, 0.25, 0), and weights that are all zero leave
// the vertex unposed.
const std::string kShadowVertexSource = std::string(R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 aModel;  // per instance
layout(location = 14) in vec4 aBones;
layout(location = 15) in vec4 aBoneWeights;
uniform mat4 uViewProj;
uniform int uBoneCount;
uniform mat4 uBones[64];
)") + kSkinMatrix + R"(
void main() { gl_Position = uViewProj * aModel * (skinMatrix() * vec4(aPos, 1.0)); }
)";
}  // namespace

// These pointers look into the strings above, which must stay unmodified and live as long as the
// pointers are used. Within one source file globals are initialised in order of definition, so the
// strings have to remain above this point. Unlike the plain literals below, both pointers are
// filled at run time during static initialisation, so initialisers of globals in other source
// files must not rely on them.
const char* const kSurfaceVertex = kSurfaceVertexSource.c_str();
const char* const kShadowVertex = kShadowVertexSource.c_str();

const char* const kSurfaceFragment = R"(#version 330 core
#define MAX_LIGHTS 16
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec2 vRawUv;
in vec4 vColor;
out vec4 fragColor;

uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform int uLit;
uniform int uVertexColor;
uniform float uIntensity;
uniform vec3 uEmission;
uniform sampler2D uEmissionMap;
uniform sampler2D uNormalMap;
uniform int uHasNormalMap;
uniform float uNormFactor;
uniform float uGlossiness;
uniform float uMetallic;
uniform float uCutoff;
uniform int uAdditive;
uniform vec3 uCameraPos;
uniform vec3 uViewForward;

uniform int uLightCount;
uniform vec4 uLightPos[MAX_LIGHTS];    // xyz: position, or direction towards a sun; w: 0 sun, 1 point, 2 spot
uniform vec4 uLightColor[MAX_LIGHTS];  // rgb: colour times intensity; w: range (m)
uniform vec4 uLightSpot[MAX_LIGHTS];   // xyz: spot direction; w: cosine of the half cone

uniform int uShadowLight;  // index of the shadowing sun in the light arrays, -1 for none
uniform sampler2DShadow uShadowMap;  // the cascade atlas
uniform mat4 uShadowMatrix[4];  // world to each cascade's tile of the atlas
uniform vec4 uCascadeRect[4];   // atlas uv rectangle of each cascade (x0, y0, x1, y1)
uniform vec4 uCascadeFar;       // view depth (m) where each cascade ends
uniform vec4 uCascadeTexel;     // metres per texel in each cascade
uniform int uCascadeCount;
uniform float uShadowStrength;
uniform float uShadowDistance;
uniform int uReceiveShadows;

// Spot and point lights come from a grid over the ground around the camera: each cell lists
// the strongest lights reaching it (the quality's pixel light count), so that a merged mesh
// spanning many lamps is lit by the right ones everywhere.
uniform int uGridSlots;         // texels per cell (4 light numbers each); 0: no local lights
uniform usampler2D uLightGrid;  // light number + 1 per channel, 0 = none
uniform sampler2D uLightData;   // 4 texels per light: position and type, colour and range,
                                // spot direction and cone, culling mask (two 16-bit halves)
uniform vec4 uGrid;             // x and z of the grid's corner (m), cells per metre, cells a side
uniform int uLayerBit;          // 1 << the drawn object's layer

uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform int uAmbientGradient;
uniform float uReflection;

uniform int uTerrain;     // 1: albedo from the terrain layers
uniform sampler2D uControl0;  // weights of layers 0 … 3 (RGBA)
uniform sampler2D uControl1;  // weights of layers 4 … 7
uniform sampler2D uLayer0;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
uniform sampler2D uLayer4;
uniform sampler2D uLayer5;
uniform sampler2D uLayer6;
uniform sampler2D uLayer7;
uniform vec4 uLayerST[8];     // uv scale and offset of each layer over the terrain
uniform vec4 uLayerColor[8];
uniform int uLayerCount;

uniform int uFogMode;     // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // density, start, end

float shadowFactor(vec3 n, vec3 l) {
  float camDist = length(uCameraPos - vWorldPos);
  float depth = dot(vWorldPos - uCameraPos, uViewForward);
  if (camDist > uShadowDistance || depth > uShadowDistance) return 1.0;
  // The nearest cascade that reaches this depth.
  int c = uCascadeCount - 1;
  for (int i = uCascadeCount - 2; i >= 0; --i)
    if (depth <= uCascadeFar[i]) c = i;
  // Offsetting along the normal keeps lit faces from shadowing themselves.
  float slope = clamp(1.0 - dot(n, l), 0.0, 1.0);
  vec4 sp = uShadowMatrix[c] * vec4(vWorldPos + n * uCascadeTexel[c] * (1.5 + 2.0 * slope), 1.0);
  vec3 p = sp.xyz / sp.w;
  vec4 r = uCascadeRect[c];
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  if (p.x <= r.x + texel.x || p.x >= r.z - texel.x || p.y <= r.y + texel.y ||
      p.y >= r.w - texel.y || p.z >= 1.0)
    return 1.0;
  float s = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      s += texture(uShadowMap, vec3(clamp(p.xy + vec2(x, y) * texel, r.xy, r.zw), p.z - 0.0015));
  s /= 9.0;
  // Fade out towards the end of the shadow distance instead of a hard edge.
  float fade = clamp((uShadowDistance - max(camDist, depth)) / (0.1 * uShadowDistance), 0.0, 1.0);
  return mix(1.0, s, uShadowStrength * fade);
}

// Tangent frame from screen-space derivatives, so meshes need no tangents.
mat3 cotangentFrame(vec3 n, vec3 p, vec2 uv) {
  vec3 dp1 = dFdx(p);
  vec3 dp2 = dFdy(p);
  vec2 duv1 = dFdx(uv);
  vec2 duv2 = dFdy(uv);
  vec3 dp2perp = cross(dp2, n);
  vec3 dp1perp = cross(n, dp1);
  vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
  vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
  float m = max(dot(t, t), dot(b, b));
  if (m < 1e-20) return mat3(vec3(0.0), vec3(0.0), n);
  float invmax = inversesqrt(m);
  return mat3(t * invmax, b * invmax, n);
}

vec4 layerSample(sampler2D tex, int i) {
  return texture(tex, vRawUv * uLayerST[i].xy + uLayerST[i].zw) * uLayerColor[i];
}

// Weighted sum of the layers; weights are normalised so that painted maps need not sum to 1.
vec4 terrainAlbedo() {
  if (uLayerCount == 0) return vec4(1.0);
  vec4 w0 = texture(uControl0, vRawUv);
  vec4 w1 = texture(uControl1, vRawUv);
  float total = dot(w0, vec4(1.0)) + dot(w1, vec4(1.0));
  if (total < 1e-3) {
    w0 = vec4(1.0, 0.0, 0.0, 0.0);
    w1 = vec4(0.0);
    total = 1.0;
  }
  w0 /= total;
  w1 /= total;
  vec4 c = vec4(0.0);
  if (uLayerCount > 0) c += w0.r * layerSample(uLayer0, 0);
  if (uLayerCount > 1) c += w0.g * layerSample(uLayer1, 1);
  if (uLayerCount > 2) c += w0.b * layerSample(uLayer2, 2);
  if (uLayerCount > 3) c += w0.a * layerSample(uLayer3, 3);
  if (uLayerCount > 4) c += w1.r * layerSample(uLayer4, 4);
  if (uLayerCount > 5) c += w1.g * layerSample(uLayer5, 5);
  if (uLayerCount > 6) c += w1.b * layerSample(uLayer6, 6);
  if (uLayerCount > 7) c += w1.a * layerSample(uLayer7, 7);
  return vec4(c.rgb, 1.0);
}

void main() {
  vec4 albedo = uTerrain == 1 ? uColor * terrainAlbedo() : uColor * texture(uMainTex, vUv);
  if (uVertexColor == 1) albedo *= vColor;
  if (albedo.a < uCutoff) discard;
  vec3 color;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    if (uHasNormalMap == 1) {
      vec3 t = texture(uNormalMap, vUv).xyz * 2.0 - 1.0;
      t.xy *= uNormFactor;
      n = normalize(cotangentFrame(n, vWorldPos, vUv) * t);
    }
    vec3 v = normalize(uCameraPos - vWorldPos);
    vec3 diffuseColor = albedo.rgb * (1.0 - uMetallic);
    vec3 specColor = mix(vec3(0.04), albedo.rgb, uMetallic);
    float shininess = exp2(10.0 * uGlossiness + 1.0);
    vec3 ambient = uAmbientSky;
    if (uAmbientGradient == 1) {
      ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y)
                           : mix(uAmbientEquator, uAmbientGround, -n.y);
    }
    color = ambient * diffuseColor + ambient * specColor * uReflection * uGlossiness;
    for (int i = 0; i < uLightCount; ++i) {
      vec3 l;
      float atten = 1.0;
      int type = int(uLightPos[i].w + 0.5);
      if (type == 0) {
        l = uLightPos[i].xyz;
      } else {
        vec3 d = uLightPos[i].xyz - vWorldPos;
        float dist = max(length(d), 1e-4);
        l = d / dist;
        float r = dist / max(uLightColor[i].w, 1e-3);
        float edge = clamp(1.0 - r * r * r * r, 0.0, 1.0);
        atten = edge * edge / (1.0 + 25.0 * r * r);
        if (type == 2) {
          float cd = dot(-l, uLightSpot[i].xyz);
          float outer = uLightSpot[i].w;
          atten *= smoothstep(outer, mix(outer, 1.0, 0.25), cd);
        }
      }
      float ndl = max(dot(n, l), 0.0);
      if (ndl <= 0.0 || atten <= 0.0) continue;
      if (i == uShadowLight && uReceiveShadows == 1) atten *= shadowFactor(n, l);
      vec3 h = normalize(l + v);
      float specular = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 25.1327 * ndl;
      color += uLightColor[i].rgb * atten * (diffuseColor * ndl + specColor * specular * uGlossiness);
    }
    ivec2 cell = ivec2(floor((vWorldPos.xz - uGrid.xy) * uGrid.z));
    int cells = int(uGrid.w);
    if (uGridSlots > 0 && cell.x >= 0 && cell.y >= 0 && cell.x < cells && cell.y < cells) {
      for (int s = 0; s < uGridSlots; ++s) {
        uvec4 ids = texelFetch(uLightGrid, ivec2(cell.x * uGridSlots + s, cell.y), 0);
        for (int k = 0; k < 4; ++k) {
          int id = int(ids[k]) - 1;
          if (id < 0) break;
          int t = id * 4;
          vec4 pt = texelFetch(uLightData, ivec2(t % 256, t / 256), 0);
          vec4 cr = texelFetch(uLightData, ivec2((t + 1) % 256, (t + 1) / 256), 0);
          vec4 sp = texelFetch(uLightData, ivec2((t + 2) % 256, (t + 2) / 256), 0);
          vec4 mk = texelFetch(uLightData, ivec2((t + 3) % 256, (t + 3) / 256), 0);
          int mask = int(mk.x) | (int(mk.y) << 16);
          if ((mask & uLayerBit) == 0) continue;
          vec3 d = pt.xyz - vWorldPos;
          float dist = max(length(d), 1e-4);
          vec3 l = d / dist;
          float r = dist / max(cr.w, 1e-3);
          float edge = clamp(1.0 - r * r * r * r, 0.0, 1.0);
          float atten = edge * edge / (1.0 + 25.0 * r * r);
          if (pt.w > 1.5) atten *= smoothstep(sp.w, mix(sp.w, 1.0, 0.25), dot(-l, sp.xyz));
          float ndl = max(dot(n, l), 0.0);
          if (ndl <= 0.0 || atten <= 0.0) continue;
          vec3 h = normalize(l + v);
          float specular = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 25.1327 * ndl;
          color += cr.rgb * atten * (diffuseColor * ndl + specColor * specular * uGlossiness);
        }
      }
    }
  } else {
    color = albedo.rgb;
  }
  color *= uIntensity;
  color += uEmission * texture(uEmissionMap, vUv).rgb;
  if (uFogMode != 0) {
    float dist = length(uCameraPos - vWorldPos);
    float f;
    if (uFogMode == 1) {
      f = (uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 1e-3);
    } else if (uFogMode == 2) {
      f = exp(-uFogParams.x * dist);
    } else {
      float e = uFogParams.x * dist;
      f = exp(-e * e);
    }
    f = clamp(f, 0.0, 1.0);
    // Additive effects fade to nothing in fog instead of towards the fog colour.
    color = uAdditive == 1 ? color * f : mix(uFogColor, color, f);
  }
  fragColor = vec4(color, albedo.a);
}
)";

// An empty main is enough: the rasteriser writes the fragment's depth itself as long as
// gl_FragDepth is not assigned. Nothing is sampled or discarded, so alpha plays no part and a
// cut-out surface casts the shadow of its whole mesh.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// A triangle covering the screen, drawn without buffers.
const char* const kFullscreenVertex = R"(#version 330 core
out vec2 vNdc;
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is unprojected on the near and the far plane, and the difference is its view ray; the
// division by w is needed before subtracting. The triangle lies at depth 1.0, so with depth
// testing on, the comparison has to accept equality with a cleared buffer. In the panorama,
// direction (0, 0, 1) without rotation reads the centre (0.5, 0.5) and straight up reads v = 1.
// Rotation can push u outside 0 to 1, so the texture must repeat horizontally. Both gradient
// halves start from uHorizon at y = 0, which leaves no seam. uSunDir must have unit length.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform int uStyle;  // 0 gradient, 1 panoramic texture
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uExposure;
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;  // zero when there is no sun
uniform sampler2D uSkyTex;
uniform vec3 uTint;
uniform float uRotation;  // radians
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c;
  if (uStyle == 1) {
    float ang = atan(dir.x, dir.z) + uRotation;
    float u = ang / 6.2831853 + 0.5;
    float v = asin(clamp(dir.y, -1.0, 1.0)) / 3.1415927 + 0.5;
    c = texture(uSkyTex, vec2(u, v)).rgb * uTint;
  } else {
    float y = dir.y;
    if (y >= 0.0) {
      c = mix(uHorizon, uZenith, pow(y, 0.45));
    } else {
      c = mix(uHorizon, uGround, clamp(pow(-y, 0.3), 0.0, 1.0));
    }
    float s = max(dot(dir, uSunDir), 0.0);
    c += uSunColor * (pow(s, 1200.0) * 4.0 + pow(s, 24.0) * 0.18);
  }
  fragColor = vec4(c * uExposure, 1.0);
}
)";

// Scales the whole colour by one factor instead of subtracting per channel, which keeps the hue.
// With a threshold of 1, (3, 1.5, 0) has brightness 3 and k = 2/3, giving (2, 1, 0). Colours at or
// below the threshold turn black, and the 1e-4 floor avoids dividing by zero on black pixels.
const char* const kBrightPassFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
uniform float uThreshold;
void main() {
  vec3 c = texture(uSource, vUv).rgb;
  float brightness = max(c.r, max(c.g, c.b));
  float k = max(brightness - uThreshold, 0.0) / max(brightness, 1e-4);
  fragColor = vec4(c * k, 1.0);
}
)";

// Blurs along one direction, so a round glow takes two passes, with uStep horizontal in one and
// vertical in the other. The centre weight plus twice the other four comes to about 1, so repeated
// passes neither brighten nor darken the image; keep that sum when changing weights. Taps fall at
// 1.5, 3, 4.5 and 6 steps on each side; with linear filtering those between texels average two of
// them. The source must not be the texture being drawn into.
const char* const kBlurFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uStep;  // one texel along the blur direction
void main() {
  const float w[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
  vec3 c = texture(uSource, vUv).rgb * w[0];
  for (int i = 1; i < 5; ++i) {
    c += texture(uSource, vUv + uStep * float(i) * 1.5).rgb * w[i];
    c += texture(uSource, vUv - uStep * float(i) * 1.5).rgb * w[i];
  }
  fragColor = vec4(c, 1.0);
}
)";

// Adds the glow on top of the scene, so an intensity of 0 leaves the scene's colour unchanged.
// Both textures are read with the same 0 to 1 coordinates, so the bloom image may have a lower
// resolution. The sum is not clamped here, and alpha is always written as 1.
const char* const kCompositeFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uIntensity;
void main() {
  vec3 c = texture(uScene, vUv).rgb + texture(uBloom, vUv).rgb * uIntensity;
  fragColor = vec4(c, 1.0);
}
)";

// Positions share the units of uScreen, with the origin at the top left and y pointing down, hence
// the flipped y. On an 800 by 600 screen, (400, 150) becomes (0, 0.5). uScreen must not be zero in
// either component. Every vertex gets the same depth, so overlap has to be settled by drawing
// order.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The texture multiplies colour and alpha alike, so an untextured shape needs a white texture
// bound to show its plain vertex colour.
const char* const kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

}  // namespace eng::gl
