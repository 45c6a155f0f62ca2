// The GL renderer's shader sources: lit meshes, particles, and the interface (which trails
// share), kept apart from the C++ that compiles and feeds them.
#include "platform/render/GLRendererShaders.h"

namespace render_detail {

// Locations 3 to 11 hold one record per instance: four columns of the model matrix, two colours
// and three columns of the normal matrix. DrawMeshes computes that normal matrix as an inverse
// transpose, which keeps normals perpendicular under uneven scaling, but their length may change,
// so the fragment stage normalises them.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec3 iNormal0;
layout(location = 10) in vec3 iNormal1;
layout(location = 11) in vec3 iNormal2;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vUv = aUv;
    vColor = iColor;
    vEmission = iEmission.rgb;
}
)";

// The mix picks plain white light for unlit batches and ambient plus sun for lit ones. With a
// white sun at DrawMeshes' shares, a face turned away gets 0.45 and one facing it 0.45 + 0.65 =
// 1.1. Emission is added after lighting, so it shows in the dark too, and leaves alpha alone.
const char* const kMeshFragment = R"(
uniform sampler2D uTexture;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uLit;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    vec3 n = normalize(vNormal);
    float facing = max(dot(n, -uLightDirection), 0.0);
    vec3 light = mix(vec3(1.0), uAmbient + uLightColor * facing, uLit);
    fragColor = vec4(base.rgb * light + vEmission, base.a);
}
)";

// The radius is 0 at the quad's centre and 1 at the middle of each edge. Radius 0.5 stays fully
// opaque, 0.9 gives 0.4, and the corners beyond 1 are discarded.
const char* const kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    // Round specks with a soft rim.
    float r = length(vUv * 2.0 - 1.0);
    float a = clamp((1.0 - r) * 4.0, 0.0, 1.0);
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Particles and the interface alike: positions already in the space the matrix maps from.
const char* const kColouredVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uMatrix * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

const char* const kUiFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace render_detail
