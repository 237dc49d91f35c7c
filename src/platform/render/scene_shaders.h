// GLSL bodies of the 3D pass (shadow depth, lit bodies, outline shell), in the subset shared by
// 330 core and 300 es. Included only by scene_renderer.cpp.
#pragma once

namespace platform::render::shaders {

// The instance matrix arrives as four column attributes, and the lengths of its first three
// columns give the body's scale. Dividing the push by that scale cancels the stretch that m
// applies next: with uInflate 0.02 and a scale of 4, the local push is 0.005 and the world push
// 0.02. Dividing the normal by the squared scale before mat3(m) gives the inverse-transpose
// direction without a matrix inverse, which holds while the columns are perpendicular. The max()
// floors keep a zero scale from dividing by zero. vParams is flat because face ids and flag bits
// mean nothing when interpolated. With an orthographic light w stays 1, so vShadowPos needs no
// divide.
inline constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iParams;   // first face, second face, flags, unused
uniform mat4 uViewProj;
uniform mat4 uShadowFromWorld;          // world to shadow map texture coordinates and depth
uniform float uInflate;                 // outline shell: push vertices out along the normal
out vec3 vWorldPos;
out vec3 vNormal;
out vec3 vLocal;
out vec3 vScale;
out vec4 vColor;
flat out vec4 vParams;
out vec3 vShadowPos;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec3 scale = vec3(length(m[0].xyz), length(m[1].xyz), length(m[2].xyz));
    // The shell keeps the same world thickness on scaled bodies.
    vec3 p = aPos + aNormal * uInflate / max(scale, vec3(1e-4));
    vec4 world = m * vec4(p, 1.0);
    vWorldPos = world.xyz;
    vNormal = normalize(mat3(m) * (aNormal / max(scale * scale, vec3(1e-8))));
    vLocal = aPos;
    vScale = scale;
    vColor = iColor;
    vParams = iParams;
    vShadowPos = (uShadowFromWorld * world).xyz;  // the light's projection is orthographic
    gl_Position = uViewProj * world;
}
)";

// Reads the position and the instance matrix at the same locations as kSceneVertex (0 and 2 to 5),
// so one vertex layout can serve both programs; moving an attribute in one means moving it in the
// other. Location 1, the normal, is skipped because depth needs no shading. The world position is
// built with the same matrix product as in the lit pass but without the uInflate push, so a shadow
// follows the body itself and not its outline shell. uLightViewProj has to describe the same light
// view as uShadowFromWorld there, or the depths that Shadow() compares would belong to different
// places.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

// The useful result of this pass is the depth that the rasteriser stores by itself; the shader
// never writes gl_FragDepth, so that value is the interpolated one from kDepthVertex. The constant
// white only gives the declared output a defined value, and nothing in kSceneFragment reads a
// colour from the shadow map: uShadow is a comparison sampler, which answers with how much of the
// tap is lit.
inline constexpr const char* kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// FACE_COUNT and CPU_RASTER must be defined ahead of this body, like MATERIAL. Outline and glass
// return early, so tint, flags and shadow never reach them. Other materials set base,
// specStrength, shininess and emissive, then share the lighting; a highlight (flag 8) replaces a
// metal's reflected emissive. On a two-face tile, uv.x 0.75 gives u 1.5, slot 1, the second face
// at 0.5 across; min() keeps u 2.0 in slot 1. Shadow() returns lit outside the map, and its bias
// grows from 1.5 to 10.5 times uShadowBias as ndl falls to 0. Full shadow keeps 0.35 of the
// diffuse light but no highlight.
inline constexpr const char* kSceneFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vScale;
in vec4 vColor;
flat in vec4 vParams;
in vec3 vShadowPos;
layout(location = 0) out vec4 fragColor;

// MATERIAL: 0 tile, 1 prop tile, 2 table, 3 plain, 4 gold, 5 outline, 6 lacquered wood,
// 7 brass, 8 glass, 9 velvet. CPU_RASTER is 1 where the CPU shades every pixel (a software
// renderer, which draws the pass at a reduced scale when it must): detail finer than a pixel
// there is left out. Each material is its own program (MATERIAL defined before this
// body), so a fragment runs only its own branch: a software renderer would otherwise pay for all.
uniform vec3 uBaseA;            // tile face side / felt / body colour
uniform vec3 uBaseB;            // tile back / table rim
uniform vec3 uHalf;             // half extents of the mesh
uniform float uFaceCount;       // faces across the top (1 or 2)
uniform sampler2D uFaces;       // ink coverage of every face (red channel)
uniform vec3 uFaceInk[FACE_COUNT];  // each face's ink, by face id
uniform sampler2D uNoise;       // tiling value noise, one random value per texel
uniform vec4 uCell;             // atlas: columns, rows, unused, unused
uniform sampler2DShadow uShadow;
uniform float uShadowTexel;
uniform float uShadowBias;      // a texel's width in the map's depth
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec4 uOutlineColor;

// Value noise of about one feature per unit, from the noise texture (a fetch costs far less
// than hashing on a software renderer).
float Noise(vec2 p) {
    return texture(uNoise, p * (1.0 / 256.0)).r;
}

// A studio around a metal body: bright from above, a warm dark floor, a band of light at the
// horizon; what polished gold and brass reflect.
vec3 Studio(vec3 R) {
    float up = R.y;
    vec3 env = mix(vec3(0.16, 0.10, 0.05), vec3(1.05, 1.0, 0.92), smoothstep(-0.35, 0.75, up));
    float band = max(0.0, 1.0 - abs(up - 0.12) * 3.5);
    band *= band;
    env += vec3(1.2) * band * band;
    // Tall soft lights around the body.
    env += vec3(0.9) * smoothstep(0.7, 1.0, sin(R.x * 5.0 + R.z * 1.5));
    return env;
}

// ndl: the surface's facing to the light (its normal dotted with the way to the light).
float Shadow(float ndl) {
    vec3 p = vShadowPos;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Slope-scaled bias: a surface turned from the light spans more depth within a texel.
    float slope = clamp(sqrt(max(1.0 - ndl * ndl, 0.0)) / max(ndl, 0.05), 0.0, 6.0);
    float z = p.z - uShadowBias * (1.5 + 1.5 * slope);
    // Percentage-closer filtering: each tap is already a filtered 2x2 comparison. Four taps
    // half a texel off the centre weigh a 3x3 patch with a tent, so an edge fades over a few
    // texels instead of stepping; where the CPU shades every pixel, two on a diagonal.
    float t = uShadowTexel;
#if CPU_RASTER
    return 0.5 * (texture(uShadow, vec3(p.xy + vec2(0.5, 0.5) * t, z)) +
                  texture(uShadow, vec3(p.xy - vec2(0.5, 0.5) * t, z)));
#else
    return 0.25 * (texture(uShadow, vec3(p.xy + vec2(-0.5, -0.5) * t, z)) +
                   texture(uShadow, vec3(p.xy + vec2(0.5, -0.5) * t, z)) +
                   texture(uShadow, vec3(p.xy + vec2(-0.5, 0.5) * t, z)) +
                   texture(uShadow, vec3(p.xy + vec2(0.5, 0.5) * t, z)));
#endif
}

// The face's ink over the tile, premultiplied by its coverage.
vec4 FaceInk(float face, vec2 uv) {
    float col = mod(face, uCell.x);
    float row = floor(face / uCell.x);
    vec2 cellUv = (vec2(col, row) + clamp(uv, 0.0, 1.0)) / uCell.xy;
    float a = texture(uFaces, cellUv).r;
    return vec4(uFaceInk[clamp(int(face + 0.5), 0, FACE_COUNT - 1)] * a, a);
}

void main() {
    if (MATERIAL == 5) {
        fragColor = vec4(uOutlineColor.rgb, 1.0);
        return;
    }
    int flags = int(vParams.z + 0.5);
    vec3 N = normalize(vNormal);
    vec3 L = normalize(-uLightDir);
    vec3 V = normalize(uCameraPos - vWorldPos);
    vec3 base = uBaseA;
    float specStrength = 0.25;
    float shininess = 48.0;
    vec3 emissive = vec3(0.0);

    if (MATERIAL == 0 || MATERIAL == 1) {
        // Ivory body over a jade back; the seam is a thin darker line.
        float backLine = -uHalf.y + 2.0 * uHalf.y * 0.36;
        float t = smoothstep(backLine - 0.008, backLine + 0.008, vLocal.y);
        base = mix(uBaseB, uBaseA, t);
        base *= 1.0 - 0.25 * (1.0 - smoothstep(0.0, 0.02, abs(vLocal.y - backLine)));
        if (MATERIAL == 1) { specStrength = 0.9; shininess = 80.0; }
        else { specStrength = mix(0.35, 0.3, t); shininess = 60.0; }
        // The face is printed on the flat top.
        if (vLocal.y > uHalf.y - 0.02) {
            // The face reads upright for the top-down camera (looking along -Y, screen up +Z,
            // so screen right is -X): glyph top at +Z, first face on the +X side.
            vec2 uv = (uHalf.xz - vLocal.xz) / (2.0 * uHalf.xz);
            float u = uv.x * uFaceCount;
            float slot = min(floor(u), uFaceCount - 1.0);
            float face = slot < 0.5 ? vParams.x : vParams.y;
            // Each face keeps a margin from the rounded rim.
            vec2 fuv = vec2(u - slot, uv.y);
            vec2 margin = vec2(0.09, 0.075);
            fuv = (fuv - margin) / (1.0 - 2.0 * margin);
            if (fuv.x > 0.0 && fuv.x < 1.0 && fuv.y > 0.0 && fuv.y < 1.0) {
                vec4 ink = FaceInk(face, fuv);
                vec3 inkColor = MATERIAL == 1 ? vec3(0.55, 0.12, 0.05) * ink.a : ink.rgb;
                base = base * (1.0 - ink.a) + inkColor;
                specStrength *= 1.0 - 0.5 * ink.a;
            }
            // A faint warm shading toward the edge of the face gives the top some depth.
            vec2 e = abs(uv - 0.5) * 2.0;
            float edge = max(e.x, e.y);
            edge *= edge;
            base *= 1.0 - 0.06 * edge * edge * edge;
        }
    } else if (MATERIAL == 2) {
        // Felt with a wooden rim; sizes in world units so any table scale looks the same.
        vec2 w = vLocal.xz * vScale.xz;
        vec2 halfSize = 0.5 * vScale.xz;
        vec2 toEdge = halfSize - abs(w);
        float d = min(toEdge.x, toEdge.y);
        float rim = 0.55;
        bool top = vLocal.y > 0.49;
#if CPU_RASTER
        float fibre = Noise(w * 9.0);  // the finer fibres are under a pixel at the CPU's scale
#else
        float fibre = Noise(w * 9.0) * 0.6 + Noise(w * 31.0) * 0.4;
#endif
        vec3 felt = uBaseA * (0.92 + 0.12 * fibre);
        // Darker toward the rim, like a cloth lit from the middle.
        vec2 c = w / max(halfSize, vec2(1e-3));
        felt *= 1.08 - 0.28 * dot(c, c) * 0.5;
#if CPU_RASTER
        float grain = Noise(vec2(w.x * 1.3 + w.y * 0.2, w.y * 14.0)) * 0.5 + 0.1;
#else
        float grain = Noise(vec2(w.x * 1.3 + w.y * 0.2, w.y * 14.0)) * 0.5 + Noise(w * 40.0) * 0.2;
#endif
        vec3 wood = uBaseB * (0.85 + 0.3 * grain);
        if (top && d > rim) {
            base = felt;
            // The cloth darkens where it meets the rim's inner lip.
            base *= 1.0 - 0.35 * (1.0 - smoothstep(rim, rim + 0.25, d));
            specStrength = 0.02;
            shininess = 8.0;
        } else {
            base = wood;
            if (top) base *= 1.0 - 0.25 * smoothstep(rim - 0.1, rim, d);  // the lip's bevel
            specStrength = 0.35;
            shininess = 40.0;
        }
    } else if (MATERIAL == 6) {
        // Lacquered wood: grain running along the panel's longest side, in world units.
        vec3 w = vLocal * vScale;
        vec2 along = vScale.x >= vScale.y ? vec2(w.x, w.y + w.z) : vec2(w.y, w.x + w.z);
        float g = Noise(vec2(along.x * 0.25, along.y * 3.0) + Noise(along * 0.5) * 1.5);
        // Rings as a triangle wave: no seam where a tiny change of g would flip a pixel.
        float ring = smoothstep(0.1, 0.9, abs(fract(g * 3.0) * 2.0 - 1.0));
#if CPU_RASTER
        base = mix(uBaseB, uBaseA, 0.55 + 0.45 * ring);  // the fine streaks are under a pixel there
#else
        base = mix(uBaseB, uBaseA, 0.55 + 0.45 * ring) * (0.92 + 0.16 * Noise(along * vec2(1.0, 24.0)));
#endif
        specStrength = 0.55;
        shininess = 70.0;
        emissive = 0.10 * base * Studio(reflect(-V, N));
    } else if (MATERIAL == 7 || MATERIAL == 4) {
        // Polished metal: the colour of what it reflects, tinted by the metal. Brass is
        // brushed along its length.
        vec3 w = vLocal * vScale;
        float brush = MATERIAL == 7 ? Noise(vec2(w.x * 0.6, (w.y + w.z) * 40.0)) : 0.5;
        vec3 R = reflect(-V, N);
        // Broad bands of light sweep across flat faces, as on a real polished panel.
        float sweep = 0.5 + 0.5 * sin(dot(vWorldPos, vec3(0.35, 0.9, 0.2)));
        base = uBaseA * (0.85 + 0.3 * brush) * (0.75 + 0.45 * sweep);
        emissive = base * Studio(R) * (MATERIAL == 4 ? 0.62 : 0.45);
        base *= MATERIAL == 4 ? 0.55 : 0.7;
        specStrength = MATERIAL == 4 ? 1.6 : 0.9;
        shininess = MATERIAL == 4 ? 110.0 : 60.0;
    } else if (MATERIAL == 8) {
        // Glass: faint on its face, brighter toward grazing angles, with a reflected streak.
        float facing = abs(dot(N, V));
        float fres = (1.0 - facing) * (1.0 - facing) * (1.0 - facing);
        vec2 q = vLocal.xy * vScale.xy;
        float streak = smoothstep(0.0, 0.08, 0.12 - abs(fract((q.x + q.y * 0.6) * 0.09) - 0.5));
        fragColor = vec4(uBaseA * (0.6 + 0.5 * fres) + vec3(0.5) * streak,
                         clamp(vColor.a + 0.5 * fres + 0.35 * streak, 0.0, 0.8));
        return;
    } else if (MATERIAL == 9) {
        // Velvet: soft fibres, lighter where the cloth turns away from the eye.
        vec2 w = (vLocal * vScale).xz;
#if CPU_RASTER
        float fibre = Noise(w * 11.0);
#else
        float fibre = Noise(w * 11.0) * 0.6 + Noise(w * 37.0) * 0.4;
#endif
        base = uBaseA * (0.85 + 0.25 * fibre);
        base += uBaseA * 0.8 * pow(1.0 - abs(dot(N, V)), 2.0);
        specStrength = 0.03;
        shininess = 8.0;
    }

    base *= vColor.rgb;
    if ((flags & 2) != 0) base *= vec3(0.5, 0.5, 0.55);           // dimmed
    // Highlight: a warm glow, visible even on the near-white ivory.
    if ((flags & 8) != 0) {
        base *= vec3(1.0, 0.95, 0.72);
        emissive = base * 0.18;
    }

    float ndl = dot(N, L);
    float diff = max(ndl, 0.0);
    float sh = Shadow(ndl);
    vec3 H = normalize(L + V);
    float highlight = pow(max(dot(N, H), 0.0), shininess) * specStrength;
    vec3 specColor = MATERIAL == 1 || MATERIAL == 4 || MATERIAL == 7 ? mix(base, vec3(1.0), 0.4) : vec3(1.0);
    // Sky-to-ground ambient: faces up get more light than the sides.
    vec3 ambient = uAmbient * mix(0.55, 1.15, N.y * 0.5 + 0.5);
    vec3 color = base * (ambient + uLightColor * diff * mix(0.35, 1.0, sh)) +
                 specColor * highlight * sh * uLightColor + emissive;
    fragColor = vec4(color, vColor.a);
}
)";

}  // namespace platform::render::shaders
