#pragma once
// Draws the UI over the frame for the window's renderer, in the render step, on the main thread
// with the GL context current. Rebuilds a graphic's triangles only when something they depend on
// changed; nothing in a frame fails.
#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Pool.h"
#include "engine/platform/GLProgram.h"
#include "engine/platform/GLResourceCache.h"
#include "engine/platform/TextRenderer.h"
#include "engine/ui/CanvasLayout.h"

namespace engine {
class Graphic;
}

namespace engine::platform {

// Draws the UI over the frame in the UI model's own order (ui::DrawOrder) and placements,
// with each graphic's mesh and its shadow and outline effects. A graphic's triangles are made
// again only when something they depend on changed; texts are laid out only then.
class UIRenderer {
 public:
  explicit UIRenderer(GLResourceCache& cache);
  ~UIRenderer();
  UIRenderer(const UIRenderer&) = delete;
  UIRenderer& operator=(const UIRenderer&) = delete;

  // Returns the number of draw calls. With `count`, every fragment adds 1 to the red channel
  // instead of its colour (GLRenderer::CountFragments).
  int Draw(int screenWidth, int screenHeight, bool count = false);

  TextRenderer& text() { return text_; }
  // Graphics whose triangles were made again since the renderer was made.
  uint64_t rebuilds() const { return rebuilds_; }

 private:
  struct EffectKey {
    bool outline = false;
    Color color;
    Vector2 distance{0, 0};
    bool useGraphicAlpha = false;
    bool operator==(const EffectKey&) const = default;
  };
  static constexpr int kMaxKeyedEffects = 4;
  // Everything a graphic's triangles depend on besides a text's string.
  struct Key {
    int kind = 0;
    Vector2 origin{0, 0}, scale{0, 0}, size{0, 0};
    Color color;
    const void* sprite = nullptr;
    const void* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    float spriteRect[4] = {0, 0, 0, 0};
    Vector2 pivot{0, 0};
    int type = 0, fillMethod = 0, fillOrigin = 0;
    bool fillClockwise = false, preserveAspect = false;
    float fillAmount = 0;
    float uvRect[4] = {0, 0, 0, 0};
    const void* font = nullptr;
    int fontSize = 0, fontStyle = 0, alignment = 0;
    bool wrap = false, truncate = false;
    float lineSpacing = 0;
    uint64_t atlasGeneration = 0;
    int effectCount = 0;  // more than kMaxKeyedEffects: never reused
    EffectKey effects[kMaxKeyedEffects];
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    std::string text;
    UIMesh mesh;
    int64_t lastFrame = 0;
  };
  struct Batch {
    GLuint texture;
    GLsizei first, count;  // in the indices as drawn, once the chunks are laid out
    bool clipped;          // to the safe area
  };
  // A graphic's triangles in the frame's indices, the rectangle they cover on the screen, and
  // the batch they draw in.
  struct Chunk {
    size_t first, count;
    float x0, y0, x1, y1;
    size_t batch;
  };

  // False for graphics the renderer does not know how to draw.
  bool MakeKey(const ui::DrawItem& item, Key& key, GLuint& texture);
  void Rebuild(const ui::DrawItem& item, Entry& entry);
  // `tint` multiplies every vertex colour (a control's disabled look), leaving the mesh as it
  // was built; `clipped` keeps it inside the safe area. The mesh joins the latest batch of its
  // texture that nothing drawn after that batch overlaps: what does not share a pixel may draw
  // in any order, so the picture stays the one of the UI's own order.
  void Append(const UIMesh& mesh, GLuint texture, Color tint, bool clipped);
  // Puts the chunks' indices in their batches' order (into drawnIndices_).
  void LayOutBatches();

  GLResourceCache& cache_;
  TextRenderer text_;
  struct Program {
    GLProgram program;
    GLint screen = -1;
  };
  Program textured_;
  Program plain_;    // for what the white texture stands behind: its colours alone
  Program counter_;  // made on the first count
  GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, sampler_ = 0, glyphSampler_ = 0;
  GLsizeiptr vertexCapacity_ = 0, indexCapacity_ = 0;
  // Entries of graphics gone are kept, storage and all, for the graphics that come: UI copied
  // in play (the power-up panel's rows) then costs the heap nothing.
  using Entries = std::unordered_map<ObjectId, Entry, ObjectIdHash, std::equal_to<ObjectId>,
                                     PoolAllocator<std::pair<const ObjectId, Entry>>>;
  Entry& EntryFor(ObjectId id);
  Entries entries_;
  std::vector<Entries::node_type> spareEntries_;
  struct PackedVertex {
    float x, y, u, v;
    uint8_t color[4];
  };
  std::vector<ui::DrawItem> items_;  // this frame's draw order, storage kept between frames
  std::vector<PackedVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Batch> batches_;
  std::vector<Chunk> chunks_;
  std::vector<uint32_t> drawnIndices_;
  int64_t frame_ = 0;
  uint64_t rebuilds_ = 0;
};

}  // namespace engine::platform
