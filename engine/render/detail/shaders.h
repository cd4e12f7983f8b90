/*
 * Holds the GLSL text for meshes, text, sky, copies, blur, interface and debug-style lines as
 * string constants. The mesh vertex stage writes the varyings that the lit, unlit, particle and
 * text fragment stages read, and the fullscreen triangle supplies the v_uv used by sky, copy and
 * blur. Interface and lines have their own pairs. Varying names must match between paired stages,
 * and attribute locations and uniform names must match what the drawing code binds.
 */
#pragma once
// GLSL ES 3.00 sources of the built-in shaders (included by renderer.cpp only).
namespace shaders {

// The version directive has to be the first line of a GLSL ES 3.00 source, so the text starts
// right after the opening parenthesis. The model matrix arrives as four column attributes, 4 to 7,
// with a tint at 8, instead of as uniforms. v_localY is taken before the transform, so a gradient
// follows the object's own height however it is placed.
constexpr const char* kMeshVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 a_m0;
layout(location = 5) in vec4 a_m1;
layout(location = 6) in vec4 a_m2;
layout(location = 7) in vec4 a_m3;
layout(location = 8) in vec4 a_tint;
uniform mat4 u_viewProj;
uniform vec3 u_camPos;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
out float v_dist;
out float v_localY;
void main() {
  mat4 m = mat4(a_m0, a_m1, a_m2, a_m3);
  vec4 w = m * vec4(a_pos, 1.0);
  v_normal = mat3(m) * a_normal;
  v_color = a_color * a_tint;
  v_uv = a_uv;
  v_dist = length(w.xyz - u_camPos);
  v_localY = a_pos.y;
  gl_Position = u_viewProj * w;
}
)";

constexpr const char* kLitFs = R"(#version 300 es
precision highp float;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in float v_dist;
in float v_localY;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec4 u_fogColor;
uniform vec3 u_fog;  // start, end, on
uniform sampler2D _MainTex;
uniform vec4 _MainColor;
uniform vec4 _TopColor;
uniform vec4 _BottomColor;
uniform vec2 u_gradient;  // on, unused
uniform vec2 _GradientRange;
out vec4 o_color;
void main() {
  vec4 base = v_color * texture(_MainTex, v_uv) * _MainColor;
  if (u_gradient.x > 0.5) {
    float span = max(_GradientRange.y - _GradientRange.x, 1e-4);
    base *= mix(_BottomColor, _TopColor, clamp((v_localY - _GradientRange.x) / span, 0.0, 1.0));
  }
  vec3 n = normalize(v_normal);
  float ndl = max(dot(n, -u_lightDir), 0.0);
  vec3 c = base.rgb * (u_ambient + u_lightColor * ndl);
  float f = u_fog.z * clamp((v_dist - u_fog.x) / max(u_fog.y - u_fog.x, 1e-4), 0.0, 1.0);
  o_color = vec4(mix(c, u_fogColor.rgb, f), base.a);
}
)";

// Uses the same fog formula as the lit shader, but takes its colour only from the vertex colour
// and texture; _MainColor is not read here.
constexpr const char* kUnlitFs = R"(#version 300 es
precision highp float;
in vec4 v_color;
in vec2 v_uv;
in float v_dist;
uniform sampler2D _MainTex;
uniform vec4 u_fogColor;
uniform vec3 u_fog;
out vec4 o_color;
void main() {
  vec4 c = v_color * texture(_MainTex, v_uv);
  float f = u_fog.z * clamp((v_dist - u_fog.x) / max(u_fog.y - u_fog.x, 1e-4), 0.0, 1.0);
  o_color = vec4(mix(c.rgb, u_fogColor.rgb, f), c.a);
}
)";

// Applies neither light nor fog, so distant particles keep their full colour.
constexpr const char* kParticleFs = R"(#version 300 es
precision mediump float;
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 o_color;
void main() { o_color = v_color * texture(_MainTex, v_uv); }
)";

// The texture holds a distance value, with the glyph edge at 180/255, about 0.706. fwidth sets the
// soft band to roughly a screen pixel at any scale, and the 0.004 floor keeps the two smoothstep
// limits apart. An outline width of 0.5 moves the outer edge down to about 0.353. Nearly clear
// pixels are discarded, so they write neither colour nor depth.
constexpr const char* kTextFs = R"(#version 300 es
precision highp float;
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _OutlineColor;
uniform float _OutlineWidth;
out vec4 o_color;
const float kEdge = 180.0 / 255.0;
void main() {
  float d = texture(_MainTex, v_uv).r;
  float w = max(fwidth(d) * 0.75, 0.004);
  float fill = smoothstep(kEdge - w, kEdge + w, d);
  float edge = kEdge - _OutlineWidth * kEdge;
  float outline = smoothstep(edge - w, edge + w, d);
  vec4 c = mix(vec4(_OutlineColor.rgb, _OutlineColor.a * outline), v_color, fill);
  if (_OutlineWidth <= 0.0) c = vec4(v_color.rgb, v_color.a * fill);
  else c.a *= v_color.a;
  if (c.a < 0.01) discard;
  o_color = c;
}
)";

// Fullscreen triangle; no vertex buffer needed.
constexpr const char* kFullscreenVs = R"(#version 300 es
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// v_uv.y is 0 at the bottom of the target and 1 at the top, so u_bottom fills the lowest row.
constexpr const char* kSkyFs = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform vec4 u_top;
uniform vec4 u_bottom;
out vec4 o_color;
void main() { o_color = mix(u_bottom, u_top, clamp(v_uv.y, 0.0, 1.0)); }
)";

// A white _Color gives a plain copy; other values tint or fade it.
constexpr const char* kCopyFs = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 o_color;
void main() { o_color = texture(_MainTex, v_uv) * _Color; }
)";

// Separable 9-tap Gaussian; _BlurOffset is the step in texels (x or y).
constexpr const char* kBlurFs = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec2 u_texel;
uniform vec4 _BlurOffset;
out vec4 o_color;
void main() {
  vec2 s = _BlurOffset.xy * u_texel;
  vec4 c = texture(_MainTex, v_uv) * 0.2270270270;
  c += (texture(_MainTex, v_uv + s * 1.3846153846) + texture(_MainTex, v_uv - s * 1.3846153846)) * 0.3162162162;
  c += (texture(_MainTex, v_uv + s * 3.2307692308) + texture(_MainTex, v_uv - s * 3.2307692308)) * 0.0702702703;
  o_color = c;
}
)";

// Positions are pixels with the origin bottom-left: on an 800 pixel wide screen, x 400 lands at
// clip 0.
constexpr const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_outline;
layout(location = 4) in vec2 a_params;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_outline;
out vec2 v_params;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_outline = a_outline;
  v_params = a_params;
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// v_params.x picks the mode: below 0.5 textured, below 1.5 distance-field text, otherwise flat
// colour. As it is a vertex value, one draw can mix all three, but the vertices of a triangle must
// agree or the mode changes inside it. v_params.y is the outline width. The outlined fill enters
// with alpha 1 so that v_color.a fades fill and outline together, once.
constexpr const char* kUiFs = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_outline;
in vec2 v_params;
uniform sampler2D u_tex;
uniform sampler2D u_font;
out vec4 o_color;
const float kEdge = 180.0 / 255.0;
void main() {
  if (v_params.x < 0.5) {
    o_color = texture(u_tex, v_uv) * v_color;
  } else if (v_params.x < 1.5) {
    float d = texture(u_font, v_uv).r;
    float w = max(fwidth(d) * 0.75, 0.004);
    float fill = smoothstep(kEdge - w, kEdge + w, d);
    if (v_params.y > 0.0) {
      float edge = kEdge - v_params.y * kEdge;
      float outline = smoothstep(edge - w, edge + w, d);
      vec4 c = mix(vec4(v_outline.rgb, v_outline.a * outline), vec4(v_color.rgb, 1.0), fill);
      o_color = vec4(c.rgb, c.a * v_color.a);
    } else {
      o_color = vec4(v_color.rgb, v_color.a * fill);
    }
  } else {
    o_color = v_color;
  }
}
)";

// Positions are already in world space; there is no model matrix.
constexpr const char* kLineVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_color;
uniform mat4 u_viewProj;
out vec3 v_color;
void main() {
  v_color = a_color;
  gl_Position = u_viewProj * vec4(a_pos, 1.0);
}
)";

constexpr const char* kLineFs = R"(#version 300 es
precision mediump float;
in vec3 v_color;
out vec4 o_color;
void main() { o_color = vec4(v_color, 1.0); }
)";

}  // namespace shaders
