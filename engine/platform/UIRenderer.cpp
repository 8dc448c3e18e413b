/*
 * Turns the frame's ordered UI items into a short list of indexed draw calls. For each item, Draw
 * gathers a key of what its triangles depend on, rebuilds the cached mesh when that key or the
 * text differs, and appends the mesh to shared arrays as a chunk assigned to a batch. Once the
 * items are in, the chunks' indices are regrouped by batch, uploaded and drawn. Laying out a text
 * can empty the glyph atlas, so the gathering may run twice in one frame. The GL context has to be
 * current throughout, construction and destruction included.
 */
#include "engine/platform/UIRenderer.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

namespace engine::platform {

namespace {

// Positions arrive in screen pixels and leave in clip space: on a screen 800 wide, x = 600 gives
// 600 / 800 * 2 - 1 = 0.5. A y of 0 becomes -1, the bottom edge, so y grows upwards.
const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
}
)";

// One source makes three programs, chosen by the define put before it. Under COUNT a fragment is
// worth 1/255, one step of an 8-bit channel, so that additive blending sums the fragments of a
// pixel.
const char* kFragment = R"(
precision highp float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 fragColor;
void main() {
#if defined(COUNT)
  fragColor = vec4(1.0 / 255.0);
#elif defined(PLAIN)
  fragColor = v_color;
#else
  fragColor = texture(u_texture, v_uv) * v_color;
#endif
}
)";

// Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The clamp comes first because
// converting a float outside the byte's range is undefined.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// Serves both as the age an entry may reach and as the interval between sweeps, so an undrawn
// entry goes 301 to 600 frames after its last use.
constexpr int64_t kForgetAfterFrames = 300;

}  // namespace

UIRenderer::UIRenderer(GLResourceCache& cache)
    : cache_(cache),
      textured_{GLProgram("UI", "", kVertex, kFragment)},
      plain_{GLProgram("UI plain", "#define PLAIN\n", kVertex, kFragment)} {
  for (Program* p : {&textured_, &plain_}) p->screen = p->program.uniform("u_screen");
  // A uniform belongs to its program and keeps its value, so the texture unit is set once here,
  // with the program in use. The plain program samples nothing and needs none.
  glUseProgram(textured_.program.id());
  glUniform1i(textured_.program.uniform("u_texture"), 0);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  // The vertex array records the attribute layout and the index buffer binding, so both are set
  // while it is bound, and it is unbound before anything else can alter them.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                        reinterpret_cast<const void*>(offsetof(PackedVertex, u)));
  glEnableVertexAttribArray(2);
  // GL_TRUE scales the bytes 0 to 255 back to 0 to 1 for the shader.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PackedVertex),
                        reinterpret_cast<const void*>(offsetof(PackedVertex, color)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBindVertexArray(0);
  // A stock of entries with room for a framed picture's quads, its shadows' copies included.
  constexpr size_t kEntriesStock = 64;
  entries_.reserve(1024);
  vertices_.reserve(8192);
  indices_.reserve(12288);
  drawnIndices_.reserve(12288);
  chunks_.reserve(1024);
  batches_.reserve(256);
  spareEntries_.reserve(1024);
  // A map node can only be had by extracting it from a map, so each spare is made in a map of one
  // entry.
  for (size_t i = 0; i < kEntriesStock; ++i) {
    Entries stock;
    Entry& e = stock[ObjectId{}];
    e.mesh.vertices.reserve(64);
    e.mesh.indices.reserve(96);
    e.text.reserve(64);
    spareEntries_.push_back(stock.extract(stock.begin()));
  }
  // UI textures are drawn whole, never tiled and never far away.
  glGenSamplers(1, &sampler_);
  // A sampler bound to a unit overrides the filter and wrap settings of the texture there, so the
  // textures themselves need no change.
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Glyph quads lie texel for texel on the screen: filtering them would only cost time.
  glGenSamplers(1, &glyphSampler_);
  glSamplerParameteri(glyphSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(glyphSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(glyphSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(glyphSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

UIRenderer::~UIRenderer() {
  glDeleteSamplers(1, &sampler_);
  glDeleteSamplers(1, &glyphSampler_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteVertexArrays(1, &vao_);
}

// Fields that do not apply to the graphic's kind keep their defaults and so compare equal. A
// text's string and the item's tint are left out: Draw compares the string itself, and Append
// applies the tint without a rebuild.
bool UIRenderer::MakeKey(const ui::DrawItem& item, Key& key, GLuint& texture) {
  const Graphic* g = item.graphic;
  key.origin = item.placement.origin;
  key.scale = item.placement.scale;
  key.size = item.placement.size;
  key.color = g->drawColor();
  if (auto* image = dynamic_cast<const Image*>(g)) {
    key.kind = 1;
    const std::shared_ptr<Sprite>& sprite = image->sprite();
    // Stays in place when there is no sprite, or a sprite without a texture; Draw then picks the
    // plain program.
    texture = cache_.whiteTexture();
    if (sprite) {
      // The address alone would miss a sprite whose rectangle changed in place, so the rectangle
      // and the texture's size are compared too.
      key.sprite = sprite.get();
      key.spriteRect[0] = sprite->x, key.spriteRect[1] = sprite->y;
      key.spriteRect[2] = sprite->width, key.spriteRect[3] = sprite->height;
      if (sprite->texture) {
        key.texture = sprite->texture.get();
        key.textureWidth = sprite->texture->width();
        key.textureHeight = sprite->texture->height();
        texture = cache_.Texture(sprite->texture);
      }
    }
    if (const RectTransform* rt = image->rectTransform()) key.pivot = rt->pivot();
    key.type = static_cast<int>(image->type());
    key.fillMethod = static_cast<int>(image->fillMethod());
    key.fillOrigin = image->fillOrigin();
    key.fillClockwise = image->fillClockwise();
    key.fillAmount = image->fillAmount();
    key.preserveAspect = image->preserveAspect();
  } else if (auto* raw = dynamic_cast<const RawImage*>(g)) {
    key.kind = 2;
    key.texture = raw->texture().get();
    ui::Rect uv = raw->uvRect();
    key.uvRect[0] = uv.x, key.uvRect[1] = uv.y, key.uvRect[2] = uv.width, key.uvRect[3] = uv.height;
    texture = cache_.Texture(raw->texture());
  } else if (auto* text = dynamic_cast<const Text*>(g)) {
    key.kind = 3;
    key.font = text->font().get();
    key.fontSize = text->fontSize();
    key.fontStyle = static_cast<int>(text->fontStyle());
    key.alignment = static_cast<int>(text->alignment());
    key.wrap = text->horizontalOverflow() == HorizontalWrapMode::Wrap;
    key.truncate = text->verticalOverflow() == VerticalWrapMode::Truncate;
    key.lineSpacing = text->lineSpacing();
    key.atlasGeneration = text_.generation();
    texture = text_.atlas();
  } else {
    return false;
  }
  for (Component* c : g->gameObject()->components()) {
    auto* effect = dynamic_cast<const Shadow*>(c);
    // A disabled effect is not counted, so switching one on or off changes the key and leads to a
    // rebuild.
    if (!effect || !effect->isActiveAndEnabled()) continue;
    if (key.effectCount < kMaxKeyedEffects)
      key.effects[key.effectCount] = {dynamic_cast<const Outline*>(effect) != nullptr,
                                      effect->effectColor(), effect->effectDistance(),
                                      effect->useGraphicAlpha()};
    // Counts on past the array's end while the check above keeps the writes inside it. With six
    // effects four are stored and the count is 6, which Draw takes as stale every time.
    ++key.effectCount;
  }
  return true;
}

// Expects entry.key to be filled in already, as the effect count is read from it. Effects come
// last because they work on the finished mesh.
void UIRenderer::Rebuild(const ui::DrawItem& item, Entry& entry) {
  ++rebuilds_;
  const Graphic* g = item.graphic;
  entry.mesh.Clear();
  if (auto* image = dynamic_cast<const Image*>(g)) {
    image->BuildMesh(item.placement, entry.mesh);
  } else if (auto* raw = dynamic_cast<const RawImage*>(g)) {
    raw->BuildMesh(item.placement, entry.mesh);
  } else if (auto* text = dynamic_cast<const Text*>(g)) {
    text_.Build(text->text(), text->font().get(), text->LayoutIn(item.placement), entry.mesh);
    // The atlas may have started again while this text was laid out.
    entry.key.atlasGeneration = text_.generation();
  }
  if (entry.key.effectCount > 0) ui::ApplyMeshEffects(*g, entry.mesh, item.placement.scale);
}

void UIRenderer::Append(const UIMesh& mesh, GLuint texture, Color tint, bool clipped) {
  if (mesh.empty()) return;
  // A mesh numbers its vertices from 0, so its indices are shifted to where they land in the
  // shared array: after 100 vertices, index 2 becomes 102.
  auto base = static_cast<uint32_t>(vertices_.size());
  for (const UIVertex& v : mesh.vertices) {
    const Color c = v.color * tint;
    vertices_.push_back({v.position.x,
                         v.position.y,
                         v.uv.x,
                         v.uv.y,
                         {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}});
  }
  // Made before the indices are pushed, so that its first is where they begin. Its box and batch
  // are filled in below.
  Chunk chunk{indices_.size(), mesh.indices.size(), 0, 0, 0, 0, 0};
  for (uint32_t i : mesh.indices) indices_.push_back(base + i);
  // Starting from a real vertex rather than from zero keeps the screen's corner out of the box.
  chunk.x0 = chunk.x1 = mesh.vertices.front().position.x;
  chunk.y0 = chunk.y1 = mesh.vertices.front().position.y;
  for (const UIVertex& v : mesh.vertices) {
    chunk.x0 = std::min(chunk.x0, v.position.x);
    chunk.x1 = std::max(chunk.x1, v.position.x);
    chunk.y0 = std::min(chunk.y0, v.position.y);
    chunk.y1 = std::max(chunk.y1, v.position.y);
  }
  // A pixel's margin: triangles that only touch may still share a pixel at their edges.
  auto overlaps = [&](const Chunk& c) {
    // A chunk ending at x = 100 overlaps one starting at 100.5, since 100.5 < 101, but not one
    // starting at 101.
    return c.x0 < chunk.x1 + 1 && chunk.x0 < c.x1 + 1 && c.y0 < chunk.y1 + 1 && chunk.y0 < c.y1 + 1;
  };
  size_t target = batches_.size();
  // Walks from the newest batch back and stops at the first one that matches or that holds
  // something overlapping. Say A uses texture 1, B texture 2 and C texture 1: C joins A's batch if
  // it is clear of B; otherwise it opens a third batch and draws over B. Overlap with the matching
  // batch itself does no harm, as C's indices follow A's there.
  for (size_t b = batches_.size(); b-- > 0;) {
    if (batches_[b].texture == texture && batches_[b].clipped == clipped) {
      target = b;
      break;
    }
    if (std::any_of(chunks_.begin(), chunks_.end(),
                    [&](const Chunk& c) { return c.batch == b && overlaps(c); }))
      break;
  }
  if (target == batches_.size()) batches_.push_back({texture, 0, 0, clipped});
  chunk.batch = target;
  chunks_.push_back(chunk);
}

// A draw call needs its indices side by side, while a batch's chunks may lie scattered. Three
// chunks of 6 indices in batches 0, 1, 0 give batch 0 first 0 and count 12, and batch 1 first 12
// and count 6. Within a batch the chunks keep the order they were appended in, which overlapping
// ones rely on.
void UIRenderer::LayOutBatches() {
  drawnIndices_.clear();
  for (size_t b = 0; b < batches_.size(); ++b) {
    batches_[b].first = static_cast<GLsizei>(drawnIndices_.size());
    for (const Chunk& c : chunks_)
      if (c.batch == b)
        drawnIndices_.insert(drawnIndices_.end(), indices_.begin() + static_cast<long>(c.first),
                             indices_.begin() + static_cast<long>(c.first + c.count));
    batches_[b].count = static_cast<GLsizei>(drawnIndices_.size()) - batches_[b].first;
  }
}

// Looks for the graphic's own entry, then a spare one, and only then makes a new one.
UIRenderer::Entry& UIRenderer::EntryFor(ObjectId id) {
  if (auto it = entries_.find(id); it != entries_.end()) return it->second;
  if (spareEntries_.empty()) return entries_[id];
  Entries::node_type node = std::move(spareEntries_.back());
  spareEntries_.pop_back();
  // A key may be changed only while its node is outside a map.
  node.key() = id;
  Entry& e = node.mapped();
  e.key = Key{};
  e.text.clear();
  e.mesh.Clear();
  // Draw reads 0 as never drawn, which forces a rebuild whatever the key says. Clearing the text
  // and mesh leaves their storage for reuse.
  e.lastFrame = 0;
  return entries_.insert(std::move(node)).position->second;
}

// A counting pass leaves the frame number alone, so it ages no entry. The result is 0 when there
// is nothing to draw.
int UIRenderer::Draw(int screenWidth, int screenHeight, bool count) {
  if (!count) ++frame_;
  ui::DrawOrder(items_);
  const std::vector<ui::DrawItem>& items = items_;
  // When the generation moves during the first pass, everything gathered is dropped and gathered
  // again; texts keyed to the older generation then rebuild, while other meshes are reused. The
  // limit of two keeps texts that overfill the atlas from looping without end.
  for (int attempt = 0; attempt < 2; ++attempt) {
    uint64_t generation = text_.generation();
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    chunks_.clear();
    for (const ui::DrawItem& item : items) {
      Key key;
      GLuint texture = 0;
      if (!MakeKey(item, key, texture)) continue;
      Entry& entry = EntryFor(item.graphic->id());
      const auto* text = key.kind == 3 ? static_cast<const Text*>(item.graphic) : nullptr;
      bool stale = !(entry.key == key) || key.effectCount > kMaxKeyedEffects ||
                   (text && entry.text != text->text()) || entry.lastFrame == 0;
      if (stale) {
        // Stored before Rebuild, which reads the effect count from it and may update its atlas
        // generation.
        entry.key = key;
        if (text) entry.text = text->text();
        Rebuild(item, entry);
      }
      entry.lastFrame = frame_;
      // The atlas is asked for again because MakeKey read its name before the text was laid out.
      Append(entry.mesh, key.kind == 3 ? text_.atlas() : texture, item.tint, item.clipped);
    }
    // Texts drawn before the atlas started again point at glyphs that are gone.
    if (text_.generation() == generation) break;
  }
  if (frame_ % kForgetAfterFrames == 0)
    for (auto it = entries_.begin(); it != entries_.end();) {
      // Taken first, since extracting an entry invalidates the iterator to it.
      auto next = std::next(it);
      if (it->second.lastFrame < frame_ - kForgetAfterFrames)
        spareEntries_.push_back(entries_.extract(it));
      it = next;
    }
  // Comes after the sweep, so old entries are let go even while no UI shows.
  if (batches_.empty()) return 0;
  LayOutBatches();

  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  auto vbytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(PackedVertex));
  // Grows to at least double: from 10 KB, a need of 12 KB gives 20 KB and a need of 30 KB gives 30
  // KB. Few frames then have to enlarge the buffer.
  if (vbytes > vertexCapacity_) vertexCapacity_ = std::max<GLsizeiptr>(vbytes, vertexCapacity_ * 2);
  // Passing null asks for fresh storage, so the driver need not wait for earlier draws still
  // reading the old contents.
  glBufferData(GL_ARRAY_BUFFER, vertexCapacity_, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, vertices_.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  auto ibytes = static_cast<GLsizeiptr>(drawnIndices_.size() * sizeof(uint32_t));
  if (ibytes > indexCapacity_) indexCapacity_ = std::max<GLsizeiptr>(ibytes, indexCapacity_ * 2);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexCapacity_, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, drawnIndices_.data());

  // Order alone decides what covers what, so depth plays no part; culling is off because a
  // mirroring scale reverses a quad's winding.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Compiled on the first count, so a run that never counts does not pay for it.
  if (count && !counter_.program.id()) {
    counter_.program = GLProgram("UI counter", "#define COUNT\n", kVertex, kFragment);
    counter_.screen = counter_.program.uniform("u_screen");
  }
  // Alpha has its own source factor of one, so an opaque target stays opaque: 0.5 drawn over 1
  // gives 0.5 + 0.5 * 1 = 1, where the colour's factor would leave 0.75.
  if (count)
    glBlendFunc(GL_ONE, GL_ONE);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  // What lies beyond the safe area (a drawer's contents while it is shut) stays unseen there.
  const Screen::Area safe = Screen::safeArea();
  const bool whole = safe.width >= static_cast<float>(screenWidth) &&
                     safe.height >= static_cast<float>(screenHeight);
  // The rectangle is set once and has no effect until a batch enables the test.
  glScissor(static_cast<GLint>(safe.x), static_cast<GLint>(safe.y),
            static_cast<GLsizei>(safe.width), static_cast<GLsizei>(safe.height));
  const Program* current = nullptr;
  for (const Batch& b : batches_) {
    // The white texture multiplies by one: what shows only its colour need not sample it.
    const Program* p = count                                ? &counter_
                       : b.texture == cache_.whiteTexture() ? &plain_
                                                            : &textured_;
    // The screen size is held per program, so it is set again at each switch; neighbouring batches
    // that share a program skip both calls.
    if (p != current) {
      glUseProgram(p->program.id());
      glUniform2f(p->screen, static_cast<float>(screenWidth), static_cast<float>(screenHeight));
      current = p;
    }
    if (b.clipped && !whole)
      glEnable(GL_SCISSOR_TEST);
    else
      glDisable(GL_SCISSOR_TEST);
    glBindSampler(0, b.texture == text_.atlas() ? glyphSampler_ : sampler_);
    glBindTexture(GL_TEXTURE_2D, b.texture);
    // GL takes a byte offset here, not an index count: first 12 becomes 48.
    glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(b.first) * sizeof(uint32_t)));
  }
  glDisable(GL_SCISSOR_TEST);
  // Left bound, the sampler would override the filtering of whatever is drawn from unit 0 next.
  glBindSampler(0, 0);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  return static_cast<int>(batches_.size());
}

}  // namespace engine::platform
