#include "render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <typeinfo>

#include "engine/content/AssetStore.h"
#include "engine/physics/Camera.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Outline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "render/Lighting.h"
#include "render/SpriteLook.h"

namespace render {

namespace {

// One shape a call, its placement and colour in uniforms: the reference picture the batch is
// checked against.
constexpr const char* kShapeVertex = R"(
attribute vec3 aPosition;
attribute vec3 aNormal;
uniform mat4 uMvp;
uniform mat3 uNormal;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec2 uLight;
varying vec4 vColor;
void main() {
  vec3 n = normalize(uNormal * aNormal);
  float shade = uLight.x + uLight.y * max(dot(n, uToLight), 0.0);
  vColor = vec4(min(uColor.rgb * shade, vec3(1.0)), uColor.a);
  gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// The frame's shapes at once, already in the world and lit (see MeshBatch.h).
constexpr const char* kBatchVertex = R"(
attribute vec3 aPosition;
attribute vec4 aColor;
uniform mat4 uViewProjection;
varying vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The moving shapes: each instance's placement (its first three rows) and colour per instance,
// placed and lit here as the shape-at-a-time shader did: the normal by the placement's inverse
// transpose (its cofactors, the determinant's sign kept: the length goes in the normalising),
// ambient plus diffuse, each channel capped at one.
constexpr const char* kInstanceHead = R"(
attribute vec4 aRow0;
attribute vec4 aRow1;
attribute vec4 aRow2;
attribute vec4 aColor;
#define ROW0 aRow0
#define ROW1 aRow1
#define ROW2 aRow2
#define COLOR aColor
)";
// Without instanced arrays: a draw of up to SLOTS copies of a shape, each copy's vertices telling
// which of the uniform array's placements and colours is theirs.
constexpr const char* kSlotHead = R"(
attribute float aSlot;
uniform vec4 uInstances[SLOTS * 4];
#define ROW0 uInstances[int(aSlot) * 4]
#define ROW1 uInstances[int(aSlot) * 4 + 1]
#define ROW2 uInstances[int(aSlot) * 4 + 2]
#define COLOR uInstances[int(aSlot) * 4 + 3]
)";
constexpr const char* kInstanceBody = R"(
attribute vec3 aPosition;
attribute vec3 aNormal;
uniform mat4 uViewProjection;
uniform vec3 uToLight;
uniform vec2 uLight;
varying vec4 vColor;
void main() {
  vec4 r0 = ROW0, r1 = ROW1, r2 = ROW2, color = COLOR;
  vec3 c0 = vec3(r0.x, r1.x, r2.x);
  vec3 c1 = vec3(r0.y, r1.y, r2.y);
  vec3 c2 = vec3(r0.z, r1.z, r2.z);
  vec3 world = c0 * aPosition.x + c1 * aPosition.y + c2 * aPosition.z + vec3(r0.w, r1.w, r2.w);
  vec3 x12 = cross(c1, c2);
  float det = dot(c0, x12);
  vec3 n = abs(det) > 1e-12
      ? (x12 * aNormal.x + cross(c2, c0) * aNormal.y + cross(c0, c1) * aNormal.z) * sign(det)
      : c0 * aNormal.x + c1 * aNormal.y + c2 * aNormal.z;
  float len = length(n);
  float facing = len > 0.0 ? dot(n, uToLight) / len : 0.0;
  float shade = uLight.x + uLight.y * max(facing, 0.0);
  vColor = vec4(min(color.rgb * shade, vec3(1.0)), color.a);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

constexpr const char* kMeshFragment = R"(
precision mediump float;
varying vec4 vColor;
void main() { gl_FragColor = vColor; }
)";

constexpr const char* kUiVertex = R"(
attribute vec3 aPosition;
attribute vec2 aUv;
attribute vec4 aColor;
attribute vec4 aShape;
attribute vec3 aStyle;
uniform mat4 uMatrix;
varying vec2 vUv;
varying vec4 vColor;
varying vec4 vShape;
varying vec3 vStyle;
void main() {
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  vStyle = aStyle;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Rectangles are cut by their rounded outline's signed distance; glyphs by the atlas's coverage.
// The UI shader takes both kinds in one draw; UiOrder's draws each take the half they need.
constexpr const char* kUiFragmentHead = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uAtlas;
varying vec2 vUv;
varying vec4 vColor;
varying vec4 vShape;
varying vec3 vStyle;
void main() {
  float coverage;
)";
constexpr const char* kGlyphCoverage = R"(
    coverage = texture2D(uAtlas, vUv).a;
)";
constexpr const char* kRectangleCoverage = R"(
    vec2 q = abs(vShape.xy) - vShape.zw + vec2(vStyle.x);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vStyle.x;
    coverage = clamp(0.5 - d / max(vStyle.z, 0.0001), 0.0, 1.0);
)";
constexpr const char* kUiFragmentTail = R"(
  gl_FragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

constexpr const char* kShapeAttributes[] = {"aPosition", "aNormal"};
constexpr const char* kBatchAttributes[] = {"aPosition", "aColor"};
constexpr const char* kInstanceAttributes[] = {"aPosition", "aNormal", "aRow0", "aRow1", "aRow2", "aColor"};
constexpr const char* kSlotAttributes[] = {"aPosition", "aNormal", "aSlot"};

// A vertex of the slot copies: the shape's own and which copy it is.
struct SlotVertex {
  float px, py, pz, nx, ny, nz, slot;
};
constexpr const char* kUiAttributes[] = {"aPosition", "aUv", "aColor", "aShape", "aStyle"};

// A road slot's border: the second material rims the top of the first, this wide.
constexpr float kBorderFraction = 0.1f;
// An outline's width of one is this much of a unit of the model it rims.
constexpr float kOutlineUnit = 0.02f;
// Parts smaller than this, in the world, get no outline of their own.
constexpr float kOutlinedPart = 0.2f;

float Length(const engine::Vec3& v) {
  return v.Magnitude();
}

// The blend keeps the framebuffer opaque, so a read-back image has no holes.
void BlendOn() {
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Fills a streamed buffer, growing it to twice what was asked when it is too small, so a busier
// frame now and then doesn't regrow it each time.
void Stream(GLenum target, GLuint buffer, const void* data, std::size_t bytes, std::size_t& capacity) {
  glBindBuffer(target, buffer);
  if (bytes > capacity) {
    capacity = bytes * 2;
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

engine::Color Renderer::Tint::Apply(const engine::Color& c) const {
  return {c.r + (1 - c.r) * flash, c.g + (1 - c.g) * flash, c.b + (1 - c.b) * flash, c.a * alpha};
}

UiRect Renderer::UiPlace::Apply(const UiRect& r) const {
  return {r.x0 * scale + dx, r.y0 * scale + dy, r.x1 * scale + dx, r.y1 * scale + dy};
}

bool Renderer::SceneryItem::operator==(const SceneryItem& o) const {
  return object == o.object && shape == o.shape && shell == o.shell &&
         std::memcmp(model.m, o.model.m, sizeof model.m) == 0 &&
         std::memcmp(&color, &o.color, sizeof color) == 0;
}

Renderer::Renderer() : batch_(shapes_), scenery_(shapes_) {
  sceneryNow_.reserve(2048);
  restless_.reserve(256);
  sceneryBuilt_.reserve(2048);
  transparent_.reserve(256);
  worldUi_.reserve(512);
  canvases_.reserve(8);
}

Renderer::~Renderer() {
  if (meshVbo_ == 0) return;  // Init makes its buffers before its texture: nothing was made
  const GLuint buffers[] = {meshVbo_, meshIbo_, batchVbo_,       batchIbo_,       uiVbo_[0],   uiVbo_[1],
                            slotVbo_, slotIbo_, instanceVbo_[0], instanceVbo_[1], sceneryVbo_, sceneryIbo_};
  glDeleteBuffers(12, buffers);
  glDeleteTextures(1, &atlasTexture_);
}

std::string Renderer::DefaultFontPath() {
#ifdef MM_FONT_PATH
  return MM_FONT_PATH;
#else
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
#endif
}

void Renderer::Init(const std::string& fontPath) {
  // Every program is handed to the driver before the font is baked, and waited for after it.
  shapeProgram_.Begin("shape", kShapeVertex, kMeshFragment, kShapeAttributes, 2);
  batchProgram_.Begin("mesh", kBatchVertex, kMeshFragment, kBatchAttributes, 2);
  const std::string instanced = std::string(kInstanceHead) + kInstanceBody;
  instanceProgram_.Begin("instance", instanced.c_str(), kMeshFragment, kInstanceAttributes, 6);
  // As many copies a draw as the vertex stage's uniforms hold, the other uniforms kept clear of.
  GLint vectors = 128;
  glGetIntegerv(GL_MAX_VERTEX_UNIFORM_VECTORS, &vectors);
  slots_ = std::clamp((vectors - 16) / 4, 1, kMostSlots);
  const std::string slotted =
      "#define SLOTS " + std::to_string(slots_) + "\n" + std::string(kSlotHead) + kInstanceBody;
  slotProgram_.Begin("slots", slotted.c_str(), kMeshFragment, kSlotAttributes, 3);
  const std::string both = std::string(kUiFragmentHead) + "  if (vStyle.y > 0.5) {" + kGlyphCoverage +
                           "  } else {" + kRectangleCoverage + "  }" + kUiFragmentTail;
  const std::string glyphs = std::string(kUiFragmentHead) + kGlyphCoverage + kUiFragmentTail;
  const std::string rectangles = std::string(kUiFragmentHead) + kRectangleCoverage + kUiFragmentTail;
  uiPrograms_[kUiBoth].Begin("ui", kUiVertex, both.c_str(), kUiAttributes, 5);
  uiPrograms_[kUiGlyphs].Begin("glyph", kUiVertex, glyphs.c_str(), kUiAttributes, 5);
  uiPrograms_[kUiRectangles].Begin("rectangle", kUiVertex, rectangles.c_str(), kUiAttributes, 5);
  // Sent now (a browser's GL keeps commands until something waits for an answer), so the compile
  // runs while the font is baked.
  glFlush();
  font_.Load(fontPath, 64);

  GLuint buffers[12];
  glGenBuffers(12, buffers);
  meshVbo_ = buffers[0], meshIbo_ = buffers[1], batchVbo_ = buffers[2], batchIbo_ = buffers[3];
  uiVbo_[0] = buffers[4], uiVbo_[1] = buffers[5];
  instanceVbo_[0] = buffers[6], instanceVbo_[1] = buffers[7], sceneryVbo_ = buffers[8],
  sceneryIbo_ = buffers[9];
  instanceVboBytes_[0] = instanceVboBytes_[1] = 0;
  slotVbo_ = buffers[10], slotIbo_ = buffers[11];
  {
    // Each shape `slots_` times over, its copies' indices counting from the shape's first vertex.
    std::vector<SlotVertex> vertices;
    std::vector<std::uint16_t> indices;
    for (int s = 0; s < static_cast<int>(Shape::Count); ++s) {
      const MeshRange& r = shapes_.range(static_cast<Shape>(s));
      slotRanges_[s] = {vertices.size() * sizeof(SlotVertex), indices.size()};
      for (int k = 0; k < slots_; ++k) {
        for (std::uint32_t v = 0; v < r.vertexCount; ++v) {
          const MeshVertex& m = shapes_.vertices()[r.firstVertex + v];
          vertices.push_back({m.px, m.py, m.pz, m.nx, m.ny, m.nz, static_cast<float>(k)});
        }
        for (std::uint32_t i = 0; i < r.indexCount; ++i)
          indices.push_back(static_cast<std::uint16_t>(shapes_.indices()[r.firstIndex + i] - r.firstVertex +
                                                       static_cast<std::uint32_t>(k) * r.vertexCount));
      }
    }
    glBindBuffer(GL_ARRAY_BUFFER, slotVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SlotVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slotIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
  }
  sceneryMade_ = false;
  instancing_ = FindInstancedArrays();
  glBindBuffer(GL_ARRAY_BUFFER, meshVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shapes_.vertices().size() * sizeof(MeshVertex)),
               shapes_.vertices().data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(shapes_.indices().size() * sizeof(std::uint16_t)),
               shapes_.indices().data(), GL_STATIC_DRAW);
  batchVboBytes_ = batchIboBytes_ = uiVboBytes_[0] = uiVboBytes_[1] = 0;

  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, font_.atlasWidth(), font_.atlasHeight(), 0, GL_ALPHA,
               GL_UNSIGNED_BYTE, font_.atlas().data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glFlush();
  shapeProgram_.Finish();
  batchProgram_.Finish();
  instanceProgram_.Finish();
  slotProgram_.Finish();
  for (GlProgram& program : uiPrograms_) program.Finish();
  uMvp_ = shapeProgram_.Uniform("uMvp");
  uNormal_ = shapeProgram_.Uniform("uNormal");
  uColor_ = shapeProgram_.Uniform("uColor");
  uToLight_ = shapeProgram_.Uniform("uToLight");
  uLight_ = shapeProgram_.Uniform("uLight");
  uViewProjection_ = batchProgram_.Uniform("uViewProjection");
  uInstanceViewProjection_ = instanceProgram_.Uniform("uViewProjection");
  uInstanceToLight_ = instanceProgram_.Uniform("uToLight");
  uInstanceLight_ = instanceProgram_.Uniform("uLight");
  uSlotViewProjection_ = slotProgram_.Uniform("uViewProjection");
  uSlotToLight_ = slotProgram_.Uniform("uToLight");
  uSlotLight_ = slotProgram_.Uniform("uLight");
  uSlotInstances_ = slotProgram_.Uniform("uInstances");
  for (int p = 0; p < 3; ++p) {
    uUiMatrix_[p] = uiPrograms_[p].Uniform("uMatrix");
    uAtlas_[p] = uiPrograms_[p].Uniform("uAtlas");
  }
  if (const GLenum error = glGetError(); error != GL_NO_ERROR)
    throw std::runtime_error("the renderer's GL set-up failed with error " + std::to_string(error));
}

Mat4 Renderer::ViewProjection(const engine::Camera& camera, int screenWidth, int screenHeight) {
  const auto copy = [](const engine::Camera::Matrix& from) {
    Mat4 to;
    std::copy(std::begin(from.m), std::end(from.m), std::begin(to.m));
    return to;
  };
  return copy(camera.ProjectionMatrix(screenWidth, screenHeight)) * copy(camera.WorldToCameraMatrix());
}

void Renderer::Draw(const engine::World& world, int width, int height, const FrameInput& input) {
  stats_ = {};
  input_ = input;
  transparent_.clear();
  worldUi_.clear();
  canvases_.clear();
  motion_.BeginFrame(world.time(), world.unscaledTime());
  // The controllers' motions are content: read again when the world's content is another.
  if (const std::string& root = world.assets().root(); !stylesRead_ || root != stylesRoot_) {
    styles_ = MotionStyles::Read(std::filesystem::path(root) / kMotionsFile);
    stylesRoot_ = root;
    stylesRead_ = true;
  }
  const engine::ScreenState& screen = world.screen();
  canvasWidth_ = static_cast<float>(screen.width);
  canvasHeight_ = static_cast<float>(screen.height);
  // The world's screen may be a column of the framebuffer, the sides filled around it.
  const bool column = input.columnWidth > 0 && input.columnHeight > 0 &&
                      (input.columnX != 0 || input.columnY != 0 || input.columnWidth != width ||
                       input.columnHeight != height);
  const int framebufferWidth = width, framebufferHeight = height;
  if (column) width = input.columnWidth, height = input.columnHeight;
  // Over the budget, the scene goes to a framebuffer of its own first, then is stretched over
  // the screen (or its column) before the canvases are drawn at the screen's pixels.
  const SceneSize scene = SceneSizeFor(width, height, budget_);
  GLint screenFramebuffer = 0;
  bool reduced = scene.width != width || scene.height != height;
  if (reduced) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFramebuffer);
    reduced = sceneTarget_.Bind(scene.width, scene.height);
    if (!reduced) glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer));
  }
  stats_.sceneWidth = reduced ? scene.width : width;
  stats_.sceneHeight = reduced ? scene.height : height;
  // The sides and the column's scissor on the screen's framebuffer, now or after the scene.
  const auto beginScreen = [&] {
    if (!column) return;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    glClearColor(input.sides.r, input.sides.g, input.sides.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(input.columnX, input.columnY, width, height);
    glEnable(GL_SCISSOR_TEST);
  };
  canvasPixel_ = canvasWidth_ / static_cast<float>(std::max(width, 1));

  if (reduced) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, scene.width, scene.height);
  } else {
    beginScreen();
    glViewport(column ? input.columnX : 0, column ? input.columnY : 0, width, height);
  }
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  const engine::Camera* camera = engine::Camera::main();
  const engine::Color sky = camera ? camera->backgroundColor : engine::Color{0.1f, 0.1f, 0.12f, 1};
  glClearColor(sky.r, sky.g, sky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  hasCamera_ = camera != nullptr;
  if (camera) {
    const engine::Transform& t = camera->transform();
    const engine::Quat q = t.rotation();
    const engine::Vec3 pos = t.position();
    const engine::Vec3 forward = q * engine::Vec3{0, 0, 1};
    cameraPosition_ = pos;
    cameraForward_ = forward;
    viewProjection_ = ViewProjection(*camera, screen.width, screen.height);
    const float halfHeight = camera->HalfHeightAtDepthOne(screen.width, screen.height);
    pixelsPerUnitAtDepthOne_ = static_cast<float>(stats_.sceneHeight) * 0.5f / halfHeight;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
  }
  if (camera && !batching_) {
    glUseProgram(shapeProgram_.id());
    glUniform3f(uToLight_, Lighting::kToLight.x, Lighting::kToLight.y, Lighting::kToLight.z);
    glUniform2f(uLight_, Lighting::kAmbient, Lighting::kDiffuse);
    glBindBuffer(GL_ARRAY_BUFFER, meshVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo_);
    for (GLuint a = 2; a < 5; ++a) glDisableVertexAttribArray(a);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, nx)));
  }

  // Opaque models are drawn (or batched) as they are met; the rest is gathered for the passes after.
  batch_.Clear(cameraPosition_);
  instances_.Clear();
  blendedInstances_.Clear();
  sceneryNow_.clear();
  ++frame_;
  // Those that kept still long enough are scenery again (which builds it once more).
  restless_.erase(std::remove_if(restless_.begin(), restless_.end(),
                                 [&](const Restless& r) { return frame_ - r.lastChanged > kRestFrames; }),
                  restless_.end());
  sceneryDiffers_ = false;
  blendedPass_ = false;
  deferring_ = true;
  world.ForEachObject([&](const engine::GameObject& o) {
    if (!o.transform.parent()) VisitScene(o, Mat4::Identity(), Tint{});
  });

  if (camera) {
    if (!transparent_.empty()) {
      // Far to near, so faded shells blend over what lies behind them.
      std::sort(transparent_.begin(), transparent_.end(),
                [](const Deferred& a, const Deferred& b) { return a.depth > b.depth; });
      if (batching_) {
        batch_.BeginBlended();
        blendedPass_ = true;
      } else {
        BlendOn();
        glDepthMask(GL_FALSE);
      }
      deferring_ = false;
      for (const Deferred& d : transparent_) DrawMesh(*d.mesh, d.model, d.tint);
    }
    FlushMeshes();
    for (const WorldUi& item : worldUi_) AddWorldUi(item);
    ui_.SetPlacement(nullptr);
    FlushUi(viewProjection_, true, 0);
  }

  if (reduced) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer));
    beginScreen();
    glViewport(column ? input.columnX : 0, column ? input.columnY : 0, width, height);
    // Nothing below is kept: a tiled GPU need not load the screen's old depth.
    glClear(GL_DEPTH_BUFFER_BIT);
    sceneTarget_.Composite();
    ++stats_.drawCalls;
  }

  // Canvases by sorting order, keeping scene order among equals (insertion sort allocates nothing).
  for (std::size_t i = 1; i < canvases_.size(); ++i)
    for (std::size_t j = i; j > 0; --j) {
      const int a = canvases_[j - 1]->GetComponent<engine::Canvas>()->sortingOrder;
      const int b = canvases_[j]->GetComponent<engine::Canvas>()->sortingOrder;
      if (a <= b) break;
      std::swap(canvases_[j - 1], canvases_[j]);
    }
  const UiRect whole{0, 0, canvasWidth_, canvasHeight_};
  for (const engine::GameObject* canvas : canvases_) {
    // Type is sized in canvas units like everything else on it.
    const engine::CanvasScaler* scaler = canvas->GetComponent<engine::CanvasScaler>();
    canvasUnit_ = scaler && scaler->enabled() ? scaler->Scale(screen.width, screen.height) : 1;
    VisitCanvas(*canvas, whole, UiPlace{});
  }
  FlushUi(Mat4::Ortho(canvasWidth_, canvasHeight_), false, 1);

  motion_.EndFrame();
  glDepthMask(GL_TRUE);
  if (column) glDisable(GL_SCISSOR_TEST);
}

void Renderer::VisitScene(const engine::GameObject& o, const Mat4& parent, const Tint& parentTint) {
  if (!o.activeInHierarchy()) return;
  const engine::Transform& t = o.transform;
  const engine::MeshRenderer* mesh = nullptr;
  const engine::Animator* animator = nullptr;
  const engine::Outline* outline = nullptr;
  bool flat = false;
  for (const auto& c : o.components()) {
    if (!c->alive() || !c->enabled()) continue;
    // The engine's components are final classes: an exact type test is enough, and cheap.
    const engine::Component& component = *c;
    const std::type_info& type = typeid(component);
    if (type == typeid(engine::Canvas)) {
      canvases_.push_back(&o);
      return;
    }
    if (type == typeid(engine::MeshRenderer))
      mesh = static_cast<const engine::MeshRenderer*>(c.get());
    else if (type == typeid(engine::Animator))
      animator = static_cast<const engine::Animator*>(c.get());
    else if (type == typeid(engine::Outline))
      outline = static_cast<const engine::Outline*>(c.get());
    else if (type == typeid(engine::Image) || type == typeid(engine::Text))
      flat = true;
  }
  // A leaf that draws nothing (a sensor, a spawning point) needs no placement.
  if (!mesh && !flat && !animator && t.children().empty()) return;
  Mat4 model = parent.Affine(Mat4::TRS(t.localPosition, t.localRotation, t.localScale));
  Tint tint = parentTint;
  object_ = static_cast<std::uint64_t>(o.id()) << 32 | o.generation();
  const engine::Transform* up = t.parent();
  parent_ = up ? static_cast<std::uint64_t>(up->gameObject().id()) << 32 | up->gameObject().generation() : 0;
  if (!tint.moving && !restless_.empty() && IsRestless(object_)) tint.moving = true;
  if (outline && outline->OutlineColor.a > 0) {
    tint.outline = outline->OutlineColor;
    // The width is content's, in tenths of a unit of the outlined model: its own scale counts.
    tint.outlineWidth = outline->OutlineWidth * kOutlineUnit * Length(model.TransformVector({1, 0, 0}));
  }
  if (animator) {
    const Pose pose = motion_.PoseOf(*animator, styles_.Of(animator->controller), model.origin().y);
    if (!pose.placed())
      model = model.Affine(Mat4::TRS(pose.offset, pose.rotation, pose.stretch * pose.scale));
    tint.alpha *= pose.alpha;
    tint.flash = std::max(tint.flash, pose.flash);
    tint.moving = true;
    // Faded out (a burst that is over, a unit gone): nothing under it can show.
    if (tint.alpha <= 0) return;
  }
  if (hasCamera_) {
    if (mesh) DrawMesh(*mesh, model, tint);
    if (flat) worldUi_.push_back({&o, model});
  }
  for (const engine::Transform* child : t.children()) VisitScene(child->gameObject(), model, tint);
}

void Renderer::DrawMesh(const engine::MeshRenderer& mesh, const Mat4& model, const Tint& tint) {
  static const engine::Material kPlain;
  moving_ = tint.moving;
  const engine::Color body = tint.Apply((mesh.materials.empty() ? kPlain : mesh.materials[0]).color);
  const bool bordered = mesh.materials.size() >= 2;
  const engine::Color border = bordered ? tint.Apply(mesh.materials[1].color) : engine::Color{};
  const bool seeThrough = body.a < 0.999f || (bordered && border.a < 0.999f);
  if (deferring_ && seeThrough) {
    if (body.a <= 0 && (!bordered || border.a <= 0)) return;
    transparent_.push_back(
        {&mesh, model, engine::Vec3::Dot(model.origin() - cameraPosition_, cameraForward_), tint});
    return;
  }
  const Shape shape = ShapeByName(mesh.shape);
  const engine::Vec3 s = mesh.size;
  // Small parts (eyes, pupils) lie on bigger ones whose outline already rims the whole; a shell
  // of their own would ring them inside the model.
  const float unitScale = Length(model.TransformVector({1, 0, 0}));
  const bool small = std::max({s.x, s.y, s.z}) * unitScale < kOutlinedPart;
  if (tint.outline.a > 0 && !seeThrough && !small && IsClosed(shape)) {
    // The shell is the shape grown by the width on every side, in the shape's own units.
    const float grow = 2 * tint.outlineWidth / std::max(1e-6f, unitScale);
    DrawShape(shape, model.Scaled({s.x + grow, s.y + grow, s.z + grow}), tint.outline, true);
  }
  DrawShape(shape, model.Scaled(s), body);
  if (bordered && (shape == Shape::Box || shape == Shape::Quad)) {
    // Four thin strips along the top's edges; a quad's "top" is its face.
    const float rim = kBorderFraction * std::min(s.x, shape == Shape::Box ? s.z : s.y);
    const float lift = 0.004f;
    if (shape == Shape::Box) {
      const float y = s.y * 0.5f + lift * 0.5f;
      const engine::Vec3 strips[4][2] = {
          {{0, y, s.z * 0.5f - rim * 0.5f}, {s.x, lift, rim}},
          {{0, y, -s.z * 0.5f + rim * 0.5f}, {s.x, lift, rim}},
          {{s.x * 0.5f - rim * 0.5f, y, 0}, {rim, lift, s.z}},
          {{-s.x * 0.5f + rim * 0.5f, y, 0}, {rim, lift, s.z}},
      };
      for (const auto& strip : strips)
        DrawShape(Shape::Box, model.Affine(Mat4::TRS(strip[0], {}, strip[1])), border);
    } else {
      const float z = -lift;
      const engine::Vec3 strips[4][2] = {
          {{0, s.y * 0.5f - rim * 0.5f, z}, {s.x, rim, 1}},
          {{0, -s.y * 0.5f + rim * 0.5f, z}, {s.x, rim, 1}},
          {{s.x * 0.5f - rim * 0.5f, 0, z}, {rim, s.y, 1}},
          {{-s.x * 0.5f + rim * 0.5f, 0, z}, {rim, s.y, 1}},
      };
      for (const auto& strip : strips)
        DrawShape(Shape::Quad, model.Affine(Mat4::TRS(strip[0], {}, strip[1])), border);
    }
  }
}

void Renderer::DrawShape(Shape shape, const Mat4& model, const engine::Color& color, bool shell) {
  if (color.a <= 0) return;
  ++stats_.meshes;
  if (batching_) {
    if (!blendedPass_ && !moving_) {
      // Scenery: kept for its buffers, which are built again only when the list differs.
      const SceneryItem item{shape, shell, model, color, object_};
      const std::size_t i = sceneryNow_.size();
      if (!sceneryDiffers_ && (i >= sceneryBuilt_.size() || !(sceneryBuilt_[i] == item))) {
        sceneryDiffers_ = true;
        // The same object's shape, changed: it moves or fades by other means than an animator.
        // Its parent too: the parts of one model (an egg's pieces) tend to change together.
        if (i < sceneryBuilt_.size() && sceneryBuilt_[i].object == object_) {
          MarkRestless(object_);
          if (parent_ != 0) MarkRestless(parent_);
        }
      }
      sceneryNow_.push_back(item);
    } else if (blendedPass_ && moving() != Moving::Gathered) {
      if (!shell) blendedInstances_.Add(shape, model, color);
    } else if (!blendedPass_ && moving() != Moving::Gathered) {
      if (shell)
        instances_.AddShell(shape, model, color);
      else
        instances_.Add(shape, model, color);
    } else if (shell) {
      batch_.AddShell(shape, model, color);
    } else {
      batch_.Add(shape, model, color);
    }
    return;
  }
  if (shell) {
    // The library winds outward faces counter-clockwise seen from outside, which the projection
    // turns clockwise on the screen: GL's front faces are the ones turned away.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glUniform2f(uLight_, 1, 0);
  }
  const Mat4 mvp = viewProjection_ * model;
  float normal[9];
  NormalMatrix(model, normal);
  glUniformMatrix4fv(uMvp_, 1, GL_FALSE, mvp.m);
  glUniformMatrix3fv(uNormal_, 1, GL_FALSE, normal);
  glUniform4f(uColor_, color.r, color.g, color.b, color.a);
  const MeshRange& r = shapes_.range(shape);
  glDrawElements(
      GL_TRIANGLES, static_cast<GLsizei>(r.indexCount), GL_UNSIGNED_SHORT,
      reinterpret_cast<const void*>(static_cast<std::uintptr_t>(r.firstIndex) * sizeof(std::uint16_t)));
  stats_.triangles += r.indexCount / 3;
  stats_.vertices += r.vertexCount;
  ++stats_.drawCalls;
  if (shell) {
    glDisable(GL_CULL_FACE);
    glUniform2f(uLight_, Lighting::kAmbient, Lighting::kDiffuse);
  }
}

void Renderer::FlushMeshes() {
  if (batching_) {
    DrawScenery();
    DrawInstances(instances_, false);
  }
  stats_.copiesLeftOut = scenery_.copiesLeftOut() + instances_.copiesLeftOut() + batch_.copiesLeftOut();
  const std::vector<LitVertex>& v = batch_.vertices();
  if (batching_) DrawInstances(blendedInstances_, true);
  if (v.empty()) return;
  // Both arrays go up once, before any draw reads them: refilling a buffer a queued draw still
  // reads would make the driver wait for it.
  Stream(GL_ARRAY_BUFFER, batchVbo_, v.data(), v.size() * sizeof(LitVertex), batchVboBytes_);
  const std::vector<std::uint16_t>& i = batch_.indices();
  Stream(GL_ELEMENT_ARRAY_BUFFER, batchIbo_, i.data(), i.size() * sizeof(std::uint16_t), batchIboBytes_);
  DrawRuns(batch_);
}

bool Renderer::IsRestless(std::uint64_t object) const {
  const auto at = std::lower_bound(restless_.begin(), restless_.end(), object,
                                   [](const Restless& r, std::uint64_t o) { return r.object < o; });
  return at != restless_.end() && at->object == object;
}

void Renderer::MarkRestless(std::uint64_t object) {
  const auto at = std::lower_bound(restless_.begin(), restless_.end(), object,
                                   [](const Restless& r, std::uint64_t o) { return r.object < o; });
  if (at != restless_.end() && at->object == object)
    at->lastChanged = frame_;
  else
    restless_.insert(at, {object, frame_});
}

void Renderer::DrawScenery() {
  // The list differs when an item differs or it is longer or shorter; the faces kept are those
  // towards the eye, so a camera that moved builds it again too.
  const bool differs = sceneryDiffers_ || sceneryNow_.size() != sceneryBuilt_.size() || !sceneryMade_ ||
                       !(cameraPosition_ == sceneryEye_);
  if (differs) {
    scenery_.Clear(cameraPosition_);
    for (const SceneryItem& item : sceneryNow_) {
      if (item.shell)
        scenery_.AddShell(item.shape, item.model, item.color);
      else
        scenery_.Add(item.shape, item.model, item.color);
    }
    const std::vector<LitVertex>& v = scenery_.vertices();
    const std::vector<std::uint16_t>& i = scenery_.indices();
    glBindBuffer(GL_ARRAY_BUFFER, sceneryVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(LitVertex)), v.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sceneryIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(i.size() * sizeof(std::uint16_t)), i.data(),
                 GL_STATIC_DRAW);
    sceneryNow_.swap(sceneryBuilt_);
    sceneryEye_ = cameraPosition_;
    sceneryMade_ = true;
    stats_.sceneryBuilt = true;
  }
  if (scenery_.vertices().empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, sceneryVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sceneryIbo_);
  DrawRuns(scenery_);
}

void Renderer::DrawRuns(const MeshBatch& batch) {
  glUseProgram(batchProgram_.id());
  glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, viewProjection_.m);
  stats_.triangles += batch.indices().size() / 3;
  stats_.vertices += batch.vertices().size();
  for (GLuint a = 2; a < 5; ++a) glDisableVertexAttribArray(a);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnable(GL_DEPTH_TEST);
  bool blending = false;
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const MeshRun& run : batch.runs()) {
    if (run.blended && !blending) {
      // See-through shapes come last, far to near, and leave the depth as the opaque ones made it.
      blending = true;
      BlendOn();
      glDepthMask(GL_FALSE);
    }
    const std::size_t at = static_cast<std::size_t>(run.firstVertex) * sizeof(LitVertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LitVertex),
                          reinterpret_cast<const void*>(at + offsetof(LitVertex, x)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(LitVertex),
                          reinterpret_cast<const void*>(at + offsetof(LitVertex, r)));
    glDrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_SHORT,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(run.firstIndex) * sizeof(std::uint16_t)));
    ++stats_.drawCalls;
  }
}

void Renderer::DrawInstances(InstanceBatch& batch, bool blended) {
  batch.Finish();
  const std::vector<Instance>& all = batch.instances();
  if (all.empty()) return;
  stats_.instances += all.size();
  glEnable(GL_DEPTH_TEST);
  if (blended) {
    BlendOn();
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  const auto cull = [](const InstanceBatch::Group& group) {
    if (group.cull == InstanceBatch::Cull::None) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(group.cull == InstanceBatch::Cull::Front ? GL_FRONT : GL_BACK);
    }
  };
  if (moving() == Moving::Slots) {
    DrawSlots(batch, cull);
  } else {
    DrawInstanced(batch, blended ? 1 : 0, cull);
  }
  glDisable(GL_CULL_FACE);
  if (blended) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
}

void Renderer::DrawSlots(const InstanceBatch& batch, void (*cull)(const InstanceBatch::Group&)) {
  glUseProgram(slotProgram_.id());
  glUniformMatrix4fv(uSlotViewProjection_, 1, GL_FALSE, viewProjection_.m);
  glUniform3f(uSlotToLight_, Lighting::kToLight.x, Lighting::kToLight.y, Lighting::kToLight.z);
  glBindBuffer(GL_ARRAY_BUFFER, slotVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slotIbo_);
  for (GLuint a = 3; a < 5; ++a) glDisableVertexAttribArray(a);
  for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  const std::vector<Instance>& all = batch.instances();
  for (const InstanceBatch::Group& group : batch.groups()) {
    const SlotRange& range = slotRanges_[static_cast<int>(group.shape)];
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SlotVertex),
                          reinterpret_cast<const void*>(range.vertexBytes));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(SlotVertex),
                          reinterpret_cast<const void*>(range.vertexBytes + offsetof(SlotVertex, nx)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(SlotVertex),
                          reinterpret_cast<const void*>(range.vertexBytes + offsetof(SlotVertex, slot)));
    cull(group);
    if (group.shell)
      glUniform2f(uSlotLight_, 1, 0);
    else
      glUniform2f(uSlotLight_, Lighting::kAmbient, Lighting::kDiffuse);
    const std::uint32_t indexCount = shapes_.range(group.shape).indexCount;
    for (std::uint32_t first = group.first; first < group.first + group.count;
         first += static_cast<std::uint32_t>(slots_)) {
      const std::uint32_t n = std::min(static_cast<std::uint32_t>(slots_), group.first + group.count - first);
      static_assert(sizeof(Instance) == 16 * sizeof(float), "an instance is four vectors");
      glUniform4fv(uSlotInstances_, static_cast<GLsizei>(4 * n), all[first].row0);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * indexCount), GL_UNSIGNED_SHORT,
                     reinterpret_cast<const void*>(range.firstIndex * sizeof(std::uint16_t)));
      stats_.triangles += static_cast<std::size_t>(indexCount / 3) * n;
      stats_.vertices += static_cast<std::size_t>(shapes_.range(group.shape).vertexCount) * n;
      ++stats_.drawCalls;
    }
  }
  glDisableVertexAttribArray(2);
}

void Renderer::DrawInstanced(const InstanceBatch& batch, int slot,
                             void (*cull)(const InstanceBatch::Group&)) {
  const std::vector<Instance>& all = batch.instances();
  Stream(GL_ARRAY_BUFFER, instanceVbo_[slot], all.data(), all.size() * sizeof(Instance),
         instanceVboBytes_[slot]);
  glUseProgram(instanceProgram_.id());
  glUniformMatrix4fv(uInstanceViewProjection_, 1, GL_FALSE, viewProjection_.m);
  glUniform3f(uInstanceToLight_, Lighting::kToLight.x, Lighting::kToLight.y, Lighting::kToLight.z);
  // The shapes' own vertices, as GL has held them since Init.
  glBindBuffer(GL_ARRAY_BUFFER, meshVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, nx)));
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_[slot]);
  for (GLuint a = 2; a < 6; ++a) {
    glEnableVertexAttribArray(a);
    instancing_.vertexAttribDivisor(a, 1);
  }
  for (const InstanceBatch::Group& group : batch.groups()) {
    const std::size_t at = static_cast<std::size_t>(group.first) * sizeof(Instance);
    const std::size_t offsets[4] = {offsetof(Instance, row0), offsetof(Instance, row1),
                                    offsetof(Instance, row2), offsetof(Instance, color)};
    for (GLuint a = 0; a < 4; ++a)
      glVertexAttribPointer(a + 2, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(at + offsets[a]));
    cull(group);
    if (group.shell)
      glUniform2f(uInstanceLight_, 1, 0);
    else
      glUniform2f(uInstanceLight_, Lighting::kAmbient, Lighting::kDiffuse);
    const MeshRange& r = shapes_.range(group.shape);
    instancing_.drawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(r.indexCount), GL_UNSIGNED_SHORT,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(r.firstIndex) * sizeof(std::uint16_t)),
        static_cast<GLsizei>(group.count));
    stats_.triangles += static_cast<std::size_t>(r.indexCount / 3) * group.count;
    stats_.vertices += static_cast<std::size_t>(r.vertexCount) * group.count;
    ++stats_.drawCalls;
  }
  // The other passes read these attributes once a vertex, and the colour not at all.
  for (GLuint a = 2; a < 6; ++a) instancing_.vertexAttribDivisor(a, 0);
  glDisableVertexAttribArray(5);
}

void Renderer::AddWorldUi(const WorldUi& item) {
  const engine::GameObject& o = *item.object;
  const engine::RectTransform* rect = o.GetComponent<engine::RectTransform>();
  const engine::Image* image = nullptr;
  const engine::Text* text = nullptr;
  for (const auto& c : o.components()) {
    if (!c->alive() || !c->enabled()) continue;
    const engine::Component& component = *c;
    const std::type_info& type = typeid(component);
    if (type == typeid(engine::Image)) image = static_cast<const engine::Image*>(c.get());
    if (type == typeid(engine::Text)) text = static_cast<const engine::Text*>(c.get());
  }
  // In the scene an element's rectangle is its own size about its pivot, in its object's units.
  UiRect r;
  if (rect) {
    const float w = rect->sizeDelta.x, h = rect->sizeDelta.y;
    r.x0 = rect->anchoredPosition.x - rect->pivot.x * w;
    r.y0 = rect->anchoredPosition.y - rect->pivot.y * h;
    r.x1 = r.x0 + w, r.y1 = r.y0 + h;
  } else if (image) {
    float w = 0, h = 0;
    SpriteLook::DefaultSize(image->sprite, w, h);
    r = {-w * 0.5f, -h * 0.5f, w * 0.5f, h * 0.5f};
  }
  // One screen pixel in the element's own units, for soft edges of about a pixel.
  const float depth =
      std::max(0.01f, engine::Vec3::Dot(item.model.origin() - cameraPosition_, cameraForward_));
  const float unit = std::max(1e-6f, Length(item.model.TransformVector({1, 0, 0})));
  const float pixel = depth / pixelsPerUnitAtDepthOne_ / unit;
  ui_.SetPlacement(&item.model);
  if (image) SpriteLook::Paint(ui_, image->sprite, r, image->color, image->fillAmount(), pixel, false);
  if (text) ui_.Text(font_, text->text, text->fontSize, text->color, rect ? r : UiRect{}, text->prefix);
}

void Renderer::VisitCanvas(const engine::GameObject& o, const UiRect& parentRect, const UiPlace& place) {
  if (!o.activeInHierarchy()) return;
  const engine::Image* image = nullptr;
  const engine::Text* text = nullptr;
  const engine::Button* button = nullptr;
  const engine::Animator* animator = nullptr;
  const engine::RectTransform* rectTransform = nullptr;
  for (const auto& c : o.components()) {
    if (!c->alive()) continue;
    const engine::Component& component = *c;
    const std::type_info& type = typeid(component);
    if (type == typeid(engine::RectTransform))
      rectTransform = static_cast<const engine::RectTransform*>(c.get());
    if (!c->enabled()) continue;
    if (type == typeid(engine::Image)) image = static_cast<const engine::Image*>(c.get());
    if (type == typeid(engine::Text)) text = static_cast<const engine::Text*>(c.get());
    if (type == typeid(engine::Button)) button = static_cast<const engine::Button*>(c.get());
    if (type == typeid(engine::Animator)) animator = static_cast<const engine::Animator*>(c.get());
  }
  UiRect rect = parentRect;
  if (rectTransform) {
    const engine::ScreenRect s = rectTransform->ScreenRectangle();
    rect = {s.x, s.y, s.x + s.width, s.y + s.height};
  }
  UiPlace here = place;
  if (animator) {
    // The motion scales the element about its centre and moves it by fractions of its height,
    // then whatever moves its parents applies on top.
    const Pose pose = motion_.PoseOf(*animator, styles_.Of(animator->controller));
    const float s = pose.scale;
    const float tx = rect.cx() * (1 - s) + pose.offset.x * rect.height();
    const float ty = rect.cy() * (1 - s) + pose.offset.y * rect.height();
    here.scale = place.scale * s;
    here.dx = place.scale * tx + place.dx;
    here.dy = place.scale * ty + place.dy;
  }
  const bool pressed = button && button->interactable && button == input_.pressedButton;
  if (pressed) {
    // A held button sinks a little about its centre, its label with it.
    constexpr float kSink = SpriteLook::kPressedScale;
    here.dx += here.scale * rect.cx() * (1 - kSink);
    here.dy += here.scale * rect.cy() * (1 - kSink);
    here.scale *= kSink;
  }
  const UiRect drawn = here.Apply(rect);
  if (image) {
    engine::Color color = image->color;
    if (button && !button->interactable) {
      // A button that can't be pressed fades towards grey.
      const float grey = (color.r + color.g + color.b) / 3 * 0.8f;
      color = {grey + (color.r - grey) * 0.3f, grey + (color.g - grey) * 0.3f, grey + (color.b - grey) * 0.3f,
               color.a};
    } else if (pressed) {
      color = {color.r * SpriteLook::kPressedDarken, color.g * SpriteLook::kPressedDarken,
               color.b * SpriteLook::kPressedDarken, color.a};
    }
    const bool covers = drawn.width() >= canvasWidth_ * 0.9f && drawn.height() >= canvasHeight_ * 0.9f;
    // A veil over the screen (a panel's dimming) reaches its edges: one fitted to the safe area
    // would leave the notch's and the home bar's bands undimmed.
    const bool veil = covers && image->sprite == "panel" && !button;
    SpriteLook::Paint(ui_, image->sprite, veil ? UiRect{0, 0, canvasWidth_, canvasHeight_} : drawn, color,
                      image->fillAmount(), canvasPixel_, covers);
  }
  if (text)
    ui_.Text(font_, text->text, text->fontSize * canvasUnit_ * here.scale, text->color, drawn, text->prefix);
  for (const engine::Transform* child : o.transform.children()) VisitCanvas(child->gameObject(), rect, here);
}

void Renderer::FlushUi(const Mat4& matrix, bool depthTest, int slot) {
  const std::vector<UiVertex>& v = ui_.vertices();
  if (v.empty()) return;
  stats_.uiQuads += ui_.quadCount();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  const bool sorted = batching_ && order_.Plan(v, matrix);
  const std::vector<UiVertex>& drawn = sorted ? order_.vertices() : v;
  // The scene's UI and the canvas's each have a buffer, so the second upload needn't wait for the
  // first draw.
  Stream(GL_ARRAY_BUFFER, uiVbo_[slot], drawn.data(), drawn.size() * sizeof(UiVertex), uiVboBytes_[slot]);
  const GLsizei stride = sizeof(UiVertex);
  const struct {
    GLint size;
    std::size_t offset;
  } attributes[5] = {{3, offsetof(UiVertex, x)},
                     {2, offsetof(UiVertex, u)},
                     {4, offsetof(UiVertex, r)},
                     {4, offsetof(UiVertex, localX)},
                     {3, offsetof(UiVertex, radius)}};
  for (GLuint a = 0; a < 5; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, attributes[a].size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(attributes[a].offset));
  }
  if (depthTest)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  BlendOn();
  const auto draw = [&](int program, std::uint32_t first, std::uint32_t count) {
    glUseProgram(uiPrograms_[program].id());
    glUniformMatrix4fv(uUiMatrix_[program], 1, GL_FALSE, matrix.m);
    glUniform1i(uAtlas_[program], 0);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
    ++stats_.drawCalls;
  };
  if (sorted) {
    for (const UiRun& run : order_.runs())
      draw(run.textured ? kUiGlyphs : kUiRectangles, run.firstVertex, run.vertexCount);
  } else {
    draw(kUiBoth, 0, static_cast<std::uint32_t>(v.size()));
  }
  ui_.Clear();
  // The mesh pass sets its own attributes; leave only the two it shares enabled.
  for (GLuint a = 2; a < 5; ++a) glDisableVertexAttribArray(a);
}

}  // namespace render
