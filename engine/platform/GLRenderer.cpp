/*
 * Draws each camera's view of the scene, then the UI on top, with instanced OpenGL ES draws. For
 * every camera, mesh renderers become items, one per material, which are culled, sorted, written
 * to one instance buffer and drawn in batches sharing mesh and uniforms. A material is boiled down
 * to a look, whose group number says which looks may share a draw; looks, groups and items are
 * rebuilt for each camera. The same path also counts fragments per pixel, with counting programs
 * and other blend and depth states chosen by counting_. All of it needs the GL context current.
 */
#include "engine/platform/GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/UIRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace engine::platform {

namespace {

const std::string kColor = "_Color";
const std::string kTint = "_Tint";
const std::string kMainTex = "_MainTex";
const std::string kMainTexST = "_MainTex_ST";
const std::string kQOffset = "_QOffset";
const std::string kDist = "_Dist";

// A mat4 attribute takes four locations, so the colour follows the model's four columns. It has to
// agree with the layout in kMeshVertex, where a_model starts at 4 and a_tint is at 8.
constexpr GLuint kInstanceColor = GLResourceCache::kModel + 4;

// Light, bend and fog are worked out per vertex, as the game's mobile shaders do: its geometry
// is flat-faced, so per pixel would look the same and cost the software renderers far more.
// Without a texture the colour is whole at the vertices: the fog is mixed in there too, and
// the fragment stage has nothing left to do but write it.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in mat4 a_model;
layout(location = 8) in vec4 a_tint;  // the material's colour
uniform mat4 u_view;
uniform mat4 u_proj;
#ifdef LIT
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
#endif
#ifdef CURVED
uniform vec4 u_qoffset;
uniform float u_dist;
#endif
#ifdef TEXTURED
uniform vec4 u_texST;
out vec2 v_uv;
#ifdef CURVED
out float v_fog;
#endif
#elif defined(CURVED)
uniform vec4 u_fogColor;
#endif
out vec4 v_color;
void main() {
  vec4 vpos = u_view * (a_model * vec4(a_position, 1.0));
  float fog = 0.0;
#ifdef CURVED
  if (u_dist > 0.0) {
    float z = vpos.z / u_dist;
    vpos.xy += u_qoffset.xy * (z * z);
    float f = clamp(vpos.z / (2.0 * u_dist), 0.0, 1.0);
    fog = f * f;
  }
#endif
  gl_Position = u_proj * vpos;
  v_color = a_color * a_tint;
#ifdef LIT
  // The inverse transpose of a rotation-and-scale matrix, without inverting it.
  mat3 m = mat3(a_model);
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vec3 n = normalize(m * (a_normal / max(s2, vec3(1e-12))));
  v_color.rgb *= u_ambient + u_lightColor * max(dot(n, u_lightDir), 0.0);
#endif
#ifdef TEXTURED
  v_uv = a_uv * u_texST.xy + u_texST.zw;
#ifdef CURVED
  v_fog = fog;
#endif
#elif defined(CURVED)
  v_color.rgb = mix(v_color.rgb, u_fogColor.rgb, fog);
#endif
}
)";

// With COUNT every fragment writes 1/255, one step of an 8-bit channel, so additive blending
// leaves the number of fragments in each pixel. A count stops at 255, where the channel is full.
const char* kMeshFragment = R"(
precision mediump float;
in vec4 v_color;
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_mainTex;
#ifdef CURVED
in float v_fog;
uniform vec4 u_fogColor;
#endif
#endif
out vec4 fragColor;
void main() {
#if defined(COUNT)
  fragColor = vec4(1.0 / 255.0);
#elif defined(TEXTURED)
  vec4 c = texture(u_mainTex, v_uv) * v_color;
#ifdef CURVED
  c.rgb = mix(c.rgb, u_fogColor.rgb, v_fog);
#endif
  fragColor = c;
#else
  fragColor = v_color;
#endif
}
)";

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

struct Planes {
  // Pairs for x, y and z in clip space, each the lower bound and then the upper one.
  Vector4 p[6];
};

// The view volume's planes in camera space, from the projection (normals point inside).
Planes FrustumPlanes(const Matrix4& proj) {
  // The matrix is stored by columns, so a row is gathered from the same component of each column.
  auto row = [&](int i) { return Vector4(proj[0][i], proj[1][i], proj[2][i], proj[3][i]); };
  Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // A point is inside when -w <= x <= w, and likewise for y and z. With r0 giving x and r3 giving
  // w, x >= -w becomes dot(r3 + r0, point) >= 0, which is a plane.
  Planes out{{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2}};
  // Scaled to a unit normal, so that a plane's dot product is a true distance that can be compared
  // with a radius. The lower limit avoids a division by zero.
  for (Vector4& p : out.p) p /= std::max(glm::length(Vector3(p)), 1e-12f);
  return out;
}

// Rejects a sphere only if it lies wholly behind one plane: at distance -3 a radius of 2 is out
// and a radius of 4 stays. Near the volume's corners a sphere outside may still pass, which costs
// a draw but never loses a visible object.
bool SphereVisible(const Planes& planes, Vector3 c, float r) {
  for (const Vector4& p : planes.p)
    if (glm::dot(Vector3(p), c) + p.w < -r) return false;
  return true;
}

// Both tables are indexed by ShaderKind's value and must keep its order.
const char* const kKindDefines[3] = {"#define LIT\n", "", "#define LIT\n#define CURVED\n"};
const char* const kKindNames[3] = {"Standard", "Unlit", "Curved"};

// The sum of a counted frame's red channel.
double SumOfCounts(const std::vector<uint8_t>& rgba) {
  // 64 bits wide, since a big frame with many layers could overflow 32.
  uint64_t total = 0;
  for (size_t i = 0; i < rgba.size(); i += 4) total += rgba[i];
  return static_cast<double>(total);
}

}  // namespace

// Program i is kind i / 2, textured when i is odd: 5 is Curved with a texture and gets LIT, CURVED
// and TEXTURED. DrawCamera relies on the same layout when it tests look.program / 2.
void GLRenderer::MakePrograms(Program (&programs)[kPrograms], const char* extraDefine) {
  for (int i = 0; i < kPrograms; ++i) {
    Program& p = programs[i];
    bool textured = i % 2 == 1;
    std::string defines = std::string(kKindDefines[i / 2]) + (textured ? "#define TEXTURED\n" : "");
    p.program = GLProgram(std::string(kKindNames[i / 2]) + (textured ? " textured" : ""),
                          defines + extraDefine, kMeshVertex, kMeshFragment);
    GLuint id = p.program.id();
    // A variant without a uniform gets location -1 here. The callers either test for that or rely
    // on GL ignoring a glUniform call to -1.
    p.view = glGetUniformLocation(id, "u_view");
    p.proj = glGetUniformLocation(id, "u_proj");
    p.texST = glGetUniformLocation(id, "u_texST");
    p.mainTex = glGetUniformLocation(id, "u_mainTex");
    p.lightDir = glGetUniformLocation(id, "u_lightDir");
    p.lightColor = glGetUniformLocation(id, "u_lightColor");
    p.ambient = glGetUniformLocation(id, "u_ambient");
    p.qOffset = glGetUniformLocation(id, "u_qoffset");
    p.dist = glGetUniformLocation(id, "u_dist");
    p.fogColor = glGetUniformLocation(id, "u_fogColor");
    // glUniform writes to the program in use, so it must be selected first. The sampler is set
    // once to unit 0, the unit BindLook binds to.
    glUseProgram(id);
    if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
  }
}

GLRenderer::GLRenderer() {
  // Made before the UI renderer, which is built on it.
  cache_ = std::make_unique<GLResourceCache>();
  MakePrograms(programs_, "");
  glGenBuffers(1, &instanceBuffer_);
  GLint side = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
  maxTextureSide_ = side;
  ui_ = std::make_unique<UIRenderer>(*cache_);
}

GLRenderer::~GLRenderer() {
  // The UI renderer goes first, while the cache it was given still exists.
  ui_.reset();
  glDeleteBuffers(1, &instanceBuffer_);
}

// The shader's name decides everything, and the order of the tests matters: Curved wins over any
// other match, and a name that fits nothing is drawn as Standard. Blending is judged apart from
// the kind, so "Unlit/Transparent" is Unlit and blended.
GLRenderer::ShaderKind GLRenderer::KindOf(const Material& material, bool& blended) {
  const std::string& s = material.shader();
  blended = Contains(s, "Transparent") || Contains(s, "Fade");
  if (Contains(s, "Curved")) return ShaderKind::Curved;
  if (s == "Standard" || Contains(s, "Diffuse") || Contains(s, "Legacy Shaders"))
    return ShaderKind::Standard;
  if (s == "Unlit" || s.rfind("Unlit/", 0) == 0 || s.rfind("Sprites/", 0) == 0 ||
      s.rfind("UI/", 0) == 0)
    return ShaderKind::Unlit;
  return ShaderKind::Standard;
}

// Both sets share one index layout, so a look's program index holds while counting too.
const GLRenderer::Program& GLRenderer::ProgramAt(int index) const {
  return (counting_ == Counting::Off ? programs_ : counters_)[index];
}

// Fills in all that follows from the material alone; texture and group are left for the caller.
// The texture's presence is a parameter so that Prepare can ask for both variants of one material.
GLRenderer::Look GLRenderer::MakeLook(const Material& material, bool textured) const {
  Look look{};
  look.material = &material;
  ShaderKind kind = KindOf(material, look.blended);
  look.program = ProgramIndex(kind, textured);
  look.queue = material.renderQueue();
  look.perInstance = material.colorPerInstance();
  look.texST = textured ? material.GetVector(kMainTexST, Vector4(1, 1, 0, 0)) : Vector4(1, 1, 0, 0);
  look.fog = Color::White();
  if (kind == ShaderKind::Curved) {
    // _Color is the fog colour here; the surface's own colour is _Tint.
    look.color = material.GetColor(kTint, Color::White()).vec();
    look.fog = material.GetColor(kColor, Color::White());
    look.qOffset = material.GetVector(kQOffset);
    look.dist = material.GetFloat(kDist);
  } else {
    look.color = material.GetColor(kColor, Color::White()).vec();
  }
  return look;
}

// Gives the index of the material's look in this camera's list, adding it on first use. The search
// runs from the end, where a material just used by the previous renderer is found at once.
int GLRenderer::LookOf(const Material& material) {
  for (size_t i = looks_.size(); i-- > 0;)
    if (looks_[i].material == &material) return static_cast<int>(i);
  const std::shared_ptr<Texture2D> texture = material.GetTexture(kMainTex);
  Look look = MakeLook(material, texture != nullptr);
  look.texture = texture ? cache_->Texture(texture) : 0;
  look.group = -1;
  // Materials that take their colour per instance may share a group if all else that BindLook
  // sets, and the program, blending and queue, are equal; only the colour may differ, as it
  // travels in the instance buffer. Any uniform added to BindLook must be compared here as well,
  // or a batch would draw with its first item's value. Other materials get a group of their own.
  if (look.perInstance)
    for (const Look& other : looks_)
      if (other.perInstance && other.program == look.program && other.blended == look.blended &&
          other.queue == look.queue && other.texture == look.texture && other.texST == look.texST &&
          other.qOffset == look.qOffset && other.dist == look.dist && other.fog == look.fog) {
        look.group = other.group;
        break;
      }
  if (look.group < 0) look.group = groups_++;
  looks_.push_back(look);
  return static_cast<int>(looks_.size() - 1);
}

void GLRenderer::RenderFrame(RenderSystem& scene) {
  ++frame_;
  stats_ = {};
  DrawCameras(scene);
  // The last camera may have left its own scissor and viewport behind, while the UI covers the
  // whole screen. The size is the one DrawCameras has just stored.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width_, height_);
  stats_.uiDrawCalls = ui_->Draw(width_, height_);
  if (frame_ % 600 == 0) cache_->Sweep();
}

void GLRenderer::DrawCameras(RenderSystem& scene) {
  width_ = Screen::width();
  height_ = Screen::height();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width_, height_);
  // glClear obeys the write masks, so they must be open before anything is cleared.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  const std::vector<Camera*>& cameras = scene.camerasByDepth();
  // Without cameras nothing else would clear the screen. When counting, every pixel has to start
  // from zero, even under a camera that does not clear.
  if (cameras.empty() || counting_ != Counting::Off) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* camera : cameras) DrawCamera(scene, *camera);
}

// Draws the scene twice and the UI once in counting mode, reading the framebuffer after each. The
// results are averages per screen pixel, except most, which is the highest count of one pixel. The
// picture in the framebuffer is overwritten.
GLRenderer::FragmentCounts GLRenderer::CountFragments(RenderSystem& scene) {
  // The counting programs are built on the first call, so a game that never counts does not pay
  // for them.
  if (!counters_[0].program.id()) MakePrograms(counters_, "#define COUNT\n");
  // The counting passes raise the frame's statistics too, so these are put back at the end.
  const Stats kept = stats_;
  FragmentCounts out;
  int w = std::max(1, Screen::width()), h = std::max(1, Screen::height());
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  std::vector<uint8_t> shaded;
  auto read = [&](std::vector<uint8_t>& into) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, into.data());
  };
  const double pixels = static_cast<double>(w) * h;

  // First every fragment the triangles cover, with the depth test passing all of them; then, as
  // Shaded, only those that pass the real depth test in drawing order.
  counting_ = Counting::Rasterized;
  DrawCameras(scene);
  read(rgba);
  out.rasterized = SumOfCounts(rgba) / pixels;

  counting_ = Counting::Shaded;
  DrawCameras(scene);
  shaded.resize(rgba.size());
  read(shaded);
  out.scene = SumOfCounts(shaded) / pixels;

  // The UI alone, over a cleared screen, then added to the views' counts pixel by pixel.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ui_->Draw(w, h, true);
  read(rgba);
  out.ui = SumOfCounts(rgba) / pixels;
  // rgba still holds the UI's counts and shaded the scene's. They are added as ints, so a pixel
  // with 200 and 100 gives 300 instead of wrapping at 256.
  for (size_t i = 0; i < rgba.size(); i += 4)
    out.most = std::max(out.most, static_cast<int>(rgba[i]) + shaded[i]);
  out.shaded = out.scene + out.ui;

  counting_ = Counting::Off;
  stats_ = kept;
  return out;
}

// Clears the camera's rectangle, collects the visible items, drops those lost in the fog, sorts
// the rest, uploads their instances and draws opaque ones before blended ones.
void GLRenderer::DrawCamera(RenderSystem& scene, Camera& camera) {
  Camera::PixelRect r = camera.pixelRect();
  auto x = static_cast<GLint>(std::lround(r.x)), y = static_cast<GLint>(std::lround(r.y));
  auto w = static_cast<GLsizei>(std::lround(r.width)),
       h = static_cast<GLsizei>(std::lround(r.height));
  glViewport(x, y, w, h);
  // A view over the whole screen needs no scissor: a software rasterizer would clip every
  // triangle that crosses the screen's edge against it as well.
  if (x <= 0 && y <= 0 && x + w >= width_ && y + h >= height_) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
  }
  // The camera before may have left depth writes off, as the Rasterized count does, and then
  // glClear would not touch the depth buffer.
  glDepthMask(GL_TRUE);
  const Color background = camera.backgroundColor();
  // While counting, the red channel holds counts, so the clear must leave zero there.
  Color bg = counting_ == Counting::Off ? background : Color::Black();
  bool cleared = false;
  switch (camera.clearFlags()) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
      glClearColor(bg.r, bg.g, bg.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      cleared = true;
      break;
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }

  const Matrix4 view = camera.worldToCameraMatrix();
  const Matrix4 proj = camera.projectionMatrix();
  const Planes planes = FrustumPlanes(proj);
  // Curved looks whose fog is the background: wholly past the fog's end they show as it.
  auto fogIsBackground = [&](const Look& look) {
    // Without a colour clear, an earlier camera's picture may lie behind the object, so a fogged
    // object would show. The comparison uses the camera's real colour and not the black of a
    // count, so that a count drops the same objects as a normal frame.
    return cleared && look.dist > 0 && look.fog.r == background.r && look.fog.g == background.g &&
           look.fog.b == background.b && look.program / 2 == static_cast<int>(ShaderKind::Curved);
  };

  looks_.clear();
  groups_ = 0;
  items_.clear();
  fogged_.clear();
  // The deepest point of anything the fog does not turn into the background: what lies in
  // the fog in front of it must still be drawn to hide it.
  float otherDeepest = -std::numeric_limits<float>::infinity();
  for (MeshRenderer* renderer : scene.meshRenderers()) {
    MeshFilter* filter = renderer->filter();
    if (!filter) continue;
    const GLResourceCache::GpuMesh* mesh = cache_->Mesh(filter->sharedMesh());
    if (!mesh) continue;
    const Matrix4& model = renderer->transform()->localToWorldMatrix();
    // The longest axis sets the scale, so the sphere still encloses a mesh scaled unevenly.
    float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                            glm::length(Vector3(model[2]))});
    float radius = mesh->radius * scale;
    Vector3 center(view * (model * Vector4(mesh->center, 1)));
    // Each material draws the whole mesh once, and is culled and counted as an item of its own.
    for (const std::shared_ptr<Material>& material : renderer->sharedMaterials()) {
      if (!material) continue;
      const int li = LookOf(*material);
      // Taken afresh for each material, as the next LookOf may grow the vector and move its
      // elements.
      const Look& look = looks_[static_cast<size_t>(li)];
      Vector3 c = center;
      float rr = radius;
      // Repeats the shader's bend on the sphere, or objects bent into view would be culled. With
      // q.x = -10, q.y = 0, dist 50, depth 100 and radius 5, z is 2, so the centre moves by -40
      // and the radius grows by 10 * 1025 / 2500 = 4.1. A change to the bend in kMeshVertex must
      // be made here too.
      if (look.program / 2 == static_cast<int>(ShaderKind::Curved) && look.dist > 0) {
        const Vector4& q = look.qOffset;
        float z = c.z / look.dist;
        c.x += q.x * z * z;
        c.y += q.y * z * z;
        // The bend grows across the sphere too.
        rr += (std::fabs(q.x) + std::fabs(q.y)) * (2 * std::fabs(c.z) * radius + radius * radius) /
              (look.dist * look.dist);
      }
      if (!SphereVisible(planes, c, rr)) {
        ++stats_.culled;
        continue;
      }
      // The bend moves points across the view, never deeper: the sphere's depth is its own.
      Item item{li, look.group, look.queue, look.blended, mesh, c.z, c.z - radius, model};
      // The shader's fog is full from depth 2 * dist: with dist 50 it is 0.25 at 50 and 1 at 100.
      // An item wholly beyond that is set aside. One that only reaches into the fog is drawn but
      // does not count for otherDeepest, because its part beyond the limit has the background's
      // colour anyway.
      if (!fogIsBackground(look)) {
        otherDeepest = std::max(otherDeepest, c.z + radius);
        items_.push_back(item);
      } else if (item.nearest >= 2 * look.dist) {
        fogged_.push_back(item);
      } else {
        items_.push_back(item);
      }
    }
  }
  // Decided in a second pass, since otherDeepest is final only after all renderers. If it is 90, a
  // fogged item starting at 120 is dropped; if it is 150, the item is drawn, as it may hide
  // something. With no other items it stays at minus infinity and all fogged ones go.
  for (const Item& item : fogged_) {
    if (item.nearest < otherDeepest)
      items_.push_back(item);
    else
      ++stats_.fogged;
  }
  if (items_.empty()) return;

  // Opaque items come first, and within each part the queue leads. Blended items then go farthest
  // first, as blending needs. Opaque ones are gathered by group and mesh so that equal neighbours
  // form a batch, nearest first, which lets DrawItems take the first item's depth as the batch's.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.blended != b.blended) return !a.blended;
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.blended) return a.depth > b.depth;
    if (a.group != b.group) return a.group < b.group;
    if (a.mesh != b.mesh) return std::less<const void*>()(a.mesh, b.mesh);
    return a.depth < b.depth;
  });

  // Filled after the sort and in the same order, so a batch of items is also an unbroken range of
  // instances.
  instanceData_.resize(items_.size());
  for (size_t i = 0; i < items_.size(); ++i)
    instanceData_[i] = {items_[i].model, looks_[static_cast<size_t>(items_[i].look)].color};
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  auto bytes = static_cast<GLsizeiptr>(instanceData_.size() * sizeof(Instance));
  // At least doubles when it must grow, from 1000 bytes to 2000 for a need of 1100, so a slowly
  // filling scene does not resize it each frame.
  if (bytes > instanceCapacity_)
    instanceCapacity_ = std::max<GLsizeiptr>(bytes, instanceCapacity_ * 2);
  // Asking for new storage with no data lets the driver keep the old one for draws still reading
  // it, instead of waiting for them.
  glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instanceData_.data());

  Light* light = scene.mainLight();
  // Without a light the colour stays zero, so only the ambient light counts.
  Vector3 lightDir{0, 0, -1}, lightColor{0};
  if (light) {
    // The shader wants the direction towards the light, the reverse of the way it shines.
    lightDir = -light->transform()->forward();
    Color lc = light->color();
    lightColor = Vector3(lc.r, lc.g, lc.b) * light->intensity();
  }
  Color ambient = scene.ambientLight();
  // Uniforms belong to each program, so every one gets this view's values now and DrawItems need
  // only set what differs between looks.
  for (const Program& p : counting_ == Counting::Off ? programs_ : counters_) {
    glUseProgram(p.program.id());
    glUniformMatrix4fv(p.view, 1, GL_FALSE, &view[0][0]);
    glUniformMatrix4fv(p.proj, 1, GL_FALSE, &proj[0][0]);
    if (p.lightDir >= 0) glUniform3f(p.lightDir, lightDir.x, lightDir.y, lightDir.z);
    if (p.lightColor >= 0) glUniform3f(p.lightColor, lightColor.x, lightColor.y, lightColor.z);
    if (p.ambient >= 0) glUniform3f(p.ambient, ambient.r, ambient.g, ambient.b);
  }

  BeginScenePasses();
  size_t firstBlended = 0;
  while (firstBlended < items_.size() && !items_[firstBlended].blended) ++firstBlended;
  SetBlended(false);
  DrawItems(0, firstBlended, true);
  if (firstBlended < items_.size()) {
    SetBlended(true);
    DrawItems(firstBlended, items_.size(), false);
    SetBlended(false);
  }
  // With no vertex array bound, a later index buffer binding cannot change the last mesh's array.
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

// Expects p to be in use already. Programs that are not Curved lack the first three uniforms, and
// GL ignores those calls.
void GLRenderer::BindLook(const Program& p, const Look& look) {
  glUniform4f(p.qOffset, look.qOffset.x, look.qOffset.y, look.qOffset.z, look.qOffset.w);
  glUniform1f(p.dist, look.dist);
  glUniform4f(p.fogColor, look.fog.r, look.fog.g, look.fog.b, look.fog.a);
  if (p.mainTex < 0) return;
  glUniform4f(p.texST, look.texST.x, look.texST.y, look.texST.z, look.texST.w);
  glActiveTexture(GL_TEXTURE0);
  // The white texture stands in when a look has none, as a textured variant still samples unit 0.
  glBindTexture(GL_TEXTURE_2D, look.texture ? look.texture : cache_->whiteTexture());
}

// Draws the items of [begin, end), joining neighbours of equal group and mesh into one instanced
// call. Blended items keep their sorted order, so only those already side by side are joined. The
// queue needs no test, since a group has only one.
void GLRenderer::DrawItems(size_t begin, size_t end, bool frontToBack) {
  batches_.clear();
  for (size_t i = begin; i < end;) {
    size_t j = i + 1;
    while (j < end && items_[j].group == items_[i].group && items_[j].mesh == items_[i].mesh) ++j;
    batches_.push_back({i, j, items_[i].queue, items_[i].depth});
    i = j;
  }
  // Opaque batches go nearest first, so the depth test spares the pixels they hide.
  if (frontToBack)
    std::sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) {
      if (a.queue != b.queue) return a.queue < b.queue;
      return a.depth != b.depth ? a.depth < b.depth : a.begin < b.begin;
    });
  const Program* current = nullptr;
  int boundGroup = -1;
  for (const Batch& batch : batches_) {
    const Item& first = items_[batch.begin];
    const Look& look = looks_[static_cast<size_t>(first.look)];
    const Program& p = ProgramAt(look.program);
    if (&p != current) {
      glUseProgram(p.program.id());
      current = &p;
      boundGroup = -1;
    }
    // Any item of the batch could supply the look, as a group's looks differ only in colour, which
    // comes from the instance buffer.
    if (look.group != boundGroup) {
      BindLook(p, look);
      boundGroup = look.group;
    }
    glBindVertexArray(first.mesh->vao);
    // Must follow the vertex array's binding, because the attribute pointers are stored in the
    // bound array.
    BindInstances(batch.begin);
    glDrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount, first.mesh->indexType, nullptr,
                            static_cast<GLsizei>(batch.end - batch.begin));
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(batch.end - batch.begin);
  }
}

// Sets what both passes share; SetBlended then switches blending and depth writes for each of
// them.
void GLRenderer::BeginScenePasses() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(counting_ == Counting::Rasterized ? GL_ALWAYS : GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  // Alpha has its own source factor of one, so an opaque target stays opaque: 0.5 over 1 gives 0.5
  // + 0.5 = 1, where the colour's factors would give 0.75. Counting simply adds.
  if (counting_ == Counting::Off)
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  else
    glBlendFunc(GL_ONE, GL_ONE);
}

void GLRenderer::SetBlended(bool blended) {
  if (counting_ != Counting::Off) {
    glEnable(GL_BLEND);
    // Rasterized never writes depth. Shaded writes it for opaque items only, as a normal frame
    // does, so hidden fragments fail the test and are not counted.
    glDepthMask(!blended && counting_ == Counting::Shaded ? GL_TRUE : GL_FALSE);
    return;
  }
  if (blended) {
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
}

// OpenGL ES 3.0 has no draw call with a first instance, so the attribute pointers are moved to the
// batch's first instance instead.
void GLRenderer::BindInstances(size_t first) {
  // glVertexAttribPointer takes its data from the buffer bound at that moment.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  auto attribute = [first](GLuint loc, size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(first * sizeof(Instance) + offset));
    // Steps once per instance and not per vertex.
    glVertexAttribDivisor(loc, 1);
  };
  for (GLuint c = 0; c < 4; ++c)
    attribute(GLResourceCache::kModel + c, offsetof(Instance, model) + c * sizeof(Vector4));
  attribute(kInstanceColor, offsetof(Instance, color));
}

// Draws every material once, with and without a texture, so that meshes and textures reach the GPU
// and the driver finishes its shader variants before play. The scissor limits all this to one
// pixel, which is cleared at the end.
void GLRenderer::Prepare(const std::vector<const MeshRenderer*>& renderers) {
  const Matrix4 identity(1.f);
  const Instance one{identity, Vector4(1)};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, std::max(1, Screen::width()), std::max(1, Screen::height()));
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // The recorded capacity must match the storage requested, because DrawCamera grows the buffer
  // from it.
  instanceCapacity_ = std::max<GLsizeiptr>(instanceCapacity_, sizeof(Instance));
  glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(Instance), &one);
  for (Program& p : programs_) {
    glUseProgram(p.program.id());
    glUniformMatrix4fv(p.view, 1, GL_FALSE, &identity[0][0]);
    glUniformMatrix4fv(p.proj, 1, GL_FALSE, &identity[0][0]);
  }
  // The states of the scene's passes, so that the variants built are the ones they use.
  BeginScenePasses();
  std::vector<const Material*> drawn;
  for (const MeshRenderer* renderer : renderers) {
    MeshFilter* filter = renderer->filter();
    if (!filter) continue;
    const GLResourceCache::GpuMesh* mesh = cache_->Mesh(filter->sharedMesh());
    if (!mesh) continue;
    for (const std::shared_ptr<Material>& material : renderer->sharedMaterials()) {
      // One draw per material is enough, with the first mesh that carries it. Later meshes are
      // still fetched from the cache above.
      if (!material || std::find(drawn.begin(), drawn.end(), material.get()) != drawn.end())
        continue;
      drawn.push_back(material.get());
      // A picture may come to the material in play, or go: both variants are made now.
      for (bool textured : {false, true}) {
        Look look = MakeLook(*material, textured);
        look.texture = textured ? cache_->Texture(material->GetTexture(kMainTex)) : 0;
        const Program& p = programs_[look.program];
        glUseProgram(p.program.id());
        BindLook(p, look);
        SetBlended(look.blended);
        glBindVertexArray(mesh->vao);
        BindInstances(0);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, mesh->indexType, nullptr, 1);
      }
    }
  }
  // Depth writes must be on again for the clear below to reach the depth buffer. That clear runs
  // before the scissor is lifted, so it touches only the pixel drawn on.
  SetBlended(false);
  glDisable(GL_CULL_FACE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

// Copies the screen framebuffer into a new texture, with the bottom row first as GL delivers it.
// Before the first frame width_ and height_ are zero, and the screen's size is used.
std::shared_ptr<Texture2D> GLRenderer::ReadPixels() {
  int w = std::max(1, width_ ? width_ : Screen::width());
  int h = std::max(1, height_ ? height_ : Screen::height());
  auto image = std::make_shared<Texture2D>("Screenshot", w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t>& px = image->MutablePixels();
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // The window's alpha is no part of the picture.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return image;
}

}  // namespace engine::platform
