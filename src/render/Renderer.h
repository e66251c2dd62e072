#pragma once
// Draws a world's scene with OpenGL ES 2.0 (the part WebGL 1 also has): the models of its
// MeshRenderers as simple lit shapes through the main camera, its world-space UI (texts, images
// and bars under no canvas) as flat quads in their objects' planes, then every canvas's UI in
// hierarchy order over the scene. Animator values move the models (see Motion.h). A frame takes
// a handful of draw calls however crowded the scene. What no animator moves (the ground, roads,
// props, the board's frames) is placed and lit on the CPU once into buffers of its own
// (MeshBatch.h) and drawn from them frame after frame until any of it changes; what animators
// move is drawn as instances of the shapes GL keeps, placed and lit by the shader
// (InstanceBatch.h), or, on a device without instanced arrays, gathered on the CPU as the
// scenery is. See-through shapes are gathered on the CPU, far to near. The flat things are sorted
// into a few draws of one kind (UiOrder.h). Needs a current GL context from Init() on. A steady
// frame allocates nothing: every buffer is kept and reused.

#include <cstddef>
#include <string>
#include <vector>

#include "render/Font.h"
#include "render/GlProgram.h"
#include "render/InstanceBatch.h"
#include "render/Instancing.h"
#include "render/Mat4.h"
#include "render/MeshBatch.h"
#include "render/MeshLibrary.h"
#include "render/Motion.h"
#include "render/SceneTarget.h"
#include "render/UiBatch.h"
#include "render/UiOrder.h"

namespace engine {
class Camera;
class World;
class GameObject;
class MeshRenderer;
class Button;
}  // namespace engine

namespace render {

// What the front end adds to a frame beyond the scene.
struct FrameInput {
  const engine::Button* pressedButton = nullptr;  // drawn pressed while the pointer holds it
  // Where in the framebuffer the world's screen goes (pixels from its lower left); a width of 0
  // is the whole framebuffer. The rest is filled with `sides`.
  int columnX = 0, columnY = 0, columnWidth = 0, columnHeight = 0;
  engine::Color sides{0, 0, 0, 1};
};

struct RenderStats {
  std::size_t meshes = 0;     // shapes of the scene's models and their borders
  std::size_t triangles = 0;  // of those shapes, as handed to GL
  std::size_t vertices = 0;   // the GL places and lights, each instance's its own
  std::size_t drawCalls = 0;
  std::size_t uiQuads = 0;        // rectangles and glyphs, scene and canvas
  std::size_t copiesLeftOut = 0;  // opaque shapes drawn once for a copy exactly where they lie
  std::size_t instances = 0;      // shapes drawn as instances
  bool sceneryBuilt = false;      // the still shapes were placed and lit again this frame
  // The scene's pixels: fewer than the screen's under a budget.
  int sceneWidth = 0, sceneHeight = 0;
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles the shaders, uploads the shapes and bakes the font. Throws std::runtime_error naming
  // what failed.
  void Init(const std::string& fontPath);
  // Draws into the bound framebuffer, which is `width` x `height` pixels. The world's screen size
  // gives the camera's aspect and the canvas's pixels; it may differ from the framebuffer's.
  void Draw(const engine::World& world, int width, int height, const FrameInput& input = {});

  const RenderStats& stats() const { return stats_; }

  // Off: every shape is a draw call of its own with its placement and colour in uniforms, as the
  // renderer once drew. Kept as the reference the batched picture is checked against, and for the
  // bench's before and after; the front ends leave it on.
  void SetBatching(bool on) { batching_ = on; }
  // Draws the next frame as a first one: every model at rest, as a still picture of the scene
  // (a screenshot) shows it, whatever this renderer saw of its motions before.
  void ForgetMotion() { motion_ = Motion(); }
  // Draws the scene at fewer pixels than the framebuffer's when it has more than the budget
  // allows, the canvas UI still at all of them (SceneTarget.h). Off by default: the window and
  // the pictures draw every pixel.
  void SetSceneBudget(const SceneBudget& budget) { budget_ = budget; }
  bool batching() const { return batching_; }
  // How the shapes an animator moves are drawn: as instances (where the device has instanced
  // arrays), as copies of a shape whose placements are uniforms, up to a few dozen a draw (the
  // way without instanced arrays), or gathered, placed and lit on the CPU (as they once were).
  enum class Moving : std::uint8_t { Instanced, Slots, Gathered };
  // The way wanted; Instanced draws Slots where the device has no instanced arrays, or has them
  // slow (see Instancing.h).
  void SetMoving(Moving way) { movingWanted_ = way; }
  Moving moving() const {
    const bool instanced = instancing_.available() && !instancing_.slow;
    return movingWanted_ == Moving::Instanced && !instanced ? Moving::Slots : movingWanted_;
  }

  // The camera's own view and projection on a screen of this size, as the scene is drawn with:
  // the point of Camera::WorldToScreenPoint in clip space.
  static Mat4 ViewProjection(const engine::Camera& camera, int screenWidth, int screenHeight);

  // The content file, under the content root, of each controller's motions (MotionStyles::Read).
  static constexpr const char* kMotionsFile = "Motions.json";

  // The font a build finds through CMake, or the Debian path.
  static std::string DefaultFontPath();

 private:
  // What an object's motion and outline do to the colours of its models and its children's.
  struct Tint {
    float alpha = 1;
    float flash = 0;
    engine::Color outline{0, 0, 0, 0};
    float outlineWidth = 0;  // in the world
    bool moving = false;     // an animator moves the model (its own or a parent's)
    engine::Color Apply(const engine::Color& c) const;
  };
  struct Deferred {
    const engine::MeshRenderer* mesh;
    Mat4 model;
    float depth;
    Tint tint;
  };
  struct WorldUi {
    const engine::GameObject* object;
    Mat4 model;
  };
  struct UiPlace {
    float dx = 0, dy = 0, scale = 1, cx = 0, cy = 0;  // a motion: scale about (cx, cy), then move
    UiRect Apply(const UiRect& r) const;
  };

  void VisitScene(const engine::GameObject& o, const Mat4& parent, const Tint& tint);
  void DrawMesh(const engine::MeshRenderer& mesh, const Mat4& model, const Tint& tint);
  // `shell`: the outline's shell, the faces turned away and unlit (see MeshBatch::AddShell).
  void DrawShape(Shape shape, const Mat4& model, const engine::Color& color, bool shell = false);
  void AddWorldUi(const WorldUi& item);
  void VisitCanvas(const engine::GameObject& o, const UiRect& parentRect, const UiPlace& place);
  void FlushMeshes();
  // The still shapes' buffers, built again when any of them differs from what they hold.
  void DrawScenery();
  // `blended`: the see-through ones, over what is drawn, leaving the depth as it is.
  void DrawInstances(InstanceBatch& batch, bool blended);
  void DrawInstanced(const InstanceBatch& batch, int slot, void (*cull)(const InstanceBatch::Group&));
  void DrawSlots(const InstanceBatch& batch, void (*cull)(const InstanceBatch::Group&));
  void DrawRuns(const MeshBatch& batch);
  // `slot`: which of the two UI buffers, one for the scene's UI and one for the canvas's.
  void FlushUi(const Mat4& matrix, bool depthTest, int slot);

  // The UI's programs: both kinds of quad, glyphs only, rectangles only.
  enum { kUiBoth, kUiGlyphs, kUiRectangles };
  GlProgram shapeProgram_, batchProgram_, instanceProgram_, uiPrograms_[3];
  GLint uMvp_ = -1, uNormal_ = -1, uColor_ = -1, uToLight_ = -1, uLight_ = -1;
  GLint uViewProjection_ = -1, uInstanceViewProjection_ = -1, uInstanceToLight_ = -1, uInstanceLight_ = -1;
  GLint uUiMatrix_[3] = {-1, -1, -1}, uAtlas_[3] = {-1, -1, -1};
  GLuint meshVbo_ = 0, meshIbo_ = 0, batchVbo_ = 0, batchIbo_ = 0, uiVbo_[2] = {}, atlasTexture_ = 0;
  GLuint instanceVbo_[2] = {}, sceneryVbo_ = 0, sceneryIbo_ = 0;  // opaque and see-through instances
  std::size_t batchVboBytes_ = 0, batchIboBytes_ = 0, uiVboBytes_[2] = {};  // what each buffer holds
  std::size_t instanceVboBytes_[2] = {};
  MeshLibrary shapes_;
  MeshBatch batch_;
  // One still shape as the scene gave it; the frame's list is compared, item by item, with the
  // list the scenery's buffers were built from.
  struct SceneryItem {
    Shape shape;
    bool shell;
    Mat4 model;
    engine::Color color;
    std::uint64_t object;  // the object's identity (id and generation) whose model it is
    bool operator==(const SceneryItem& o) const;
  };
  // An object with no animator whose still shapes changed from one frame to the next (a tween
  // moving or fading it): drawn with the moving shapes until it has kept still a while, so that it
  // does not build the scenery again frame after frame. Sorted by object.
  struct Restless {
    std::uint64_t object;
    std::uint64_t lastChanged;  // the frame it last changed
  };
  static constexpr std::uint64_t kRestFrames = 90;  // still this long, it is scenery again
  bool IsRestless(std::uint64_t object) const;
  void MarkRestless(std::uint64_t object);
  std::vector<Restless> restless_;
  std::uint64_t frame_ = 0;
  std::uint64_t object_ = 0, parent_ = 0;  // the object whose shapes are being drawn, its parent
  MeshBatch scenery_;
  std::vector<SceneryItem> sceneryNow_, sceneryBuilt_;
  bool sceneryDiffers_ = true, sceneryMade_ = false;
  engine::Vec3 sceneryEye_{};
  InstanceBatch instances_, blendedInstances_{true};
  InstancedArrays instancing_;
  Moving movingWanted_ = Moving::Instanced;
  // The copies of each shape the slot program draws, and where they lie in its buffers.
  static constexpr int kMostSlots = 64;
  struct SlotRange {
    std::size_t vertexBytes = 0, firstIndex = 0;
  };
  SlotRange slotRanges_[static_cast<int>(Shape::Count)];
  int slots_ = 1;
  GLuint slotVbo_ = 0, slotIbo_ = 0;
  GlProgram slotProgram_;
  GLint uSlotViewProjection_ = -1, uSlotToLight_ = -1, uSlotLight_ = -1, uSlotInstances_ = -1;
  bool moving_ = false;       // the shapes being drawn are moved by an animator
  bool blendedPass_ = false;  // drawing the see-through shapes
  Font font_;
  Motion motion_;
  MotionStyles styles_;
  std::string stylesRoot_;  // the content root styles_ was read from
  bool stylesRead_ = false;
  UiBatch ui_;
  UiOrder order_;

  Mat4 viewProjection_;
  engine::Vec3 cameraPosition_{}, cameraForward_{0, 0, 1};
  float canvasWidth_ = 1, canvasHeight_ = 1;
  float pixelsPerUnitAtDepthOne_ = 1;  // framebuffer pixels a world unit spans at a depth of one unit
  float canvasUnit_ = 1;               // canvas pixels per unit of the canvas being drawn (its scaler's)
  float canvasPixel_ = 1;              // canvas pixels per framebuffer pixel
  bool hasCamera_ = false;
  bool deferring_ = false;  // gathering see-through models for later, rather than drawing them
  bool batching_ = true;
  FrameInput input_;
  SceneBudget budget_;
  SceneTarget sceneTarget_;
  std::vector<Deferred> transparent_;
  std::vector<WorldUi> worldUi_;
  std::vector<const engine::GameObject*> canvases_;
  RenderStats stats_;
};

}  // namespace render
