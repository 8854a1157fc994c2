/*
 * Draws one frame in two stages that share a set of GL objects and caches. Meshes seen by the main
 * camera are first collected into items_, sorted, uploaded as instance matrices and drawn in
 * batches. GUI commands and then canvas trees are turned into quads and triangles in batch_, which
 * reaches GL with one flush at the end of render. Later quads cover earlier ones, so the order of
 * calls is the stacking order. The renderer must come from create, which fills in the programs,
 * caches and text renderer that the other methods use without checking.
 */
#include "window/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/render_data.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "window/ui_geometry.h"

using kick::Color;
using kick::Rect;
using kick::Vec2;
using kick::Vec3;
using kick::gl::PixelRect;

namespace {

constexpr const char* kDisplayFontResource = "badwolf";

// The rectangle's corners on screen: bottom left, bottom right, top right, top left.
void screen_corners(const kick::Transform& t, const Rect& r, Vec2 (&out)[4]) {
  const Vec2 local[4] = {
      {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  // Each corner goes through the transform by itself, so rotation and uneven scale carry over and
  // the result need not be upright. The z of the result is dropped.
  for (int i = 0; i < 4; ++i) {
    Vec3 w = t.transform_point({local[i].x, local[i].y, 0});
    out[i] = {w.x, w.y};
  }
}

// Rounds the edges rather than the size, so rectangles that share an edge still meet after
// rounding. For x 10.4 and width 5.2 the edges 10.4 and 15.6 become 10 and 16, giving width 6,
// where rounding the width alone would give 5. A negative size becomes 0.
PixelRect to_pixels(const Rect& r) {
  int x0 = static_cast<int>(std::floor(r.x + 0.5f)), y0 = static_cast<int>(std::floor(r.y + 0.5f));
  int x1 = static_cast<int>(std::floor(r.x + r.width + 0.5f));
  int y1 = static_cast<int>(std::floor(r.y + r.height + 0.5f));
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

kick::gl::FillShape fill_shape(kick::Image::FillMethod method) {
  switch (method) {
    case kick::Image::FillMethod::Radial360:
      return kick::gl::FillShape::Radial360;
    case kick::Image::FillMethod::Vertical:
      return kick::gl::FillShape::Vertical;
    case kick::Image::FillMethod::Horizontal:
      break;
  }
  // Also catches a value outside the enum, so the function returns something in each case.
  return kick::gl::FillShape::Horizontal;
}

// Relies on the order of TextAlignment: values run in rows of three, left, center, right. Value 4,
// for instance, gives 4 % 3 = 1, Center. Reordering the enum breaks this without a compile error.
kick::gl::LineAlign line_align(kick::TextAlignment a) {
  switch (static_cast<int>(a) % 3) {
    case 1:
      return kick::gl::LineAlign::Center;
    case 2:
      return kick::gl::LineAlign::Right;
  }
  return kick::gl::LineAlign::Left;
}

// While bound to a unit, a sampler overrides the filter and wrap settings of the texture there.
// World textures repeat so that a material's texture_scale can tile them; UI textures clamp so
// that the opposite edge does not bleed in at a border.
GLuint make_sampler(bool world) {
  GLuint s = 0;
  glGenSamplers(1, &s);
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // One mip level per sample: blending two doubles the texture work of a software GL for a
  // seam hardly seen on the far grass.
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, world ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  GLint wrap = world ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
  return s;
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::create(kick::Engine& engine, std::string* error) {
  std::string why;
  // Held by the unique_ptr from the start, so an early return below runs the destructor on a
  // half-built renderer. The null pointers reset harmlessly, and GL ignores deletion of the name
  // 0. make_unique can't be used because the constructor is private.
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  const auto dialect = kick::gl::current_dialect();
  // The array index is the MeshLook value; draw_items picks its program by the same cast.
  for (int look = 0; look < kick::gl::kMeshLooks; ++look)
    if (!kick::gl::build_mesh_program(dialect, static_cast<kick::gl::MeshLook>(look),
                                      r->mesh_programs_[look], &why)) {
      if (error) *error = why;
      return nullptr;
    }
  if (!kick::gl::build_sprite_program(dialect, r->sprite_program_, &why)) {
    if (error) *error = why;
    return nullptr;
  }

  // The display font is whatever file the content gives "badwolf"; the default otherwise.
  std::string display = kick::gl::TextRenderer::kDisplayFontFile;
  if (auto font = engine.resources().load<kick::Font>(kDisplayFontResource)) display = font->file;
  r->text_ = kick::gl::TextRenderer::create(display, &why);
  if (!r->text_) {
    if (error) *error = why;
    return nullptr;
  }

  // One white pixel stands in where a surface has no texture. Sampling it gives 1 in each channel,
  // so flat rectangles, carets and frames go through the same sprite path as pictures and take
  // their colour from the quad.
  glGenTextures(1, &r->white_texture_);
  glBindTexture(GL_TEXTURE_2D, r->white_texture_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The world sampler uses a mipmap filter, which needs a complete chain; this declares level 0 to
  // be the last.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  r->world_sampler_ = make_sampler(true);
  r->ui_sampler_ = make_sampler(false);
  glGenBuffers(1, &r->instance_buffer_);
  // The cache is handed the buffer's name, so the buffer has to be generated first.
  r->meshes_ = std::make_unique<kick::gl::MeshCache>(r->instance_buffer_);
  r->batch_ = std::make_unique<kick::gl::SpriteBatch>();
  // Starting sizes to avoid early reallocation, not limits. Each item needs 16 floats for its
  // matrix, hence the factor.
  r->items_.reserve(512);
  r->instances_.reserve(512 * 16);
  r->fill_points_.reserve(64);
  return r;
}

// The owned helpers are released in the body, before the plain GL names, so the mesh cache is gone
// before the instance buffer it was given.
GlRenderer::~GlRenderer() {
  meshes_.reset();
  batch_.reset();
  text_.reset();
  textures_.clear();
  glDeleteTextures(1, &white_texture_);
  glDeleteSamplers(1, &world_sampler_);
  glDeleteSamplers(1, &ui_sampler_);
  glDeleteBuffers(1, &instance_buffer_);
  for (const auto& program : mesh_programs_) glDeleteProgram(program.id);
  glDeleteProgram(sprite_program_.id);
}

// Takes effect at the next render. Until then width_ and height_ keep the last frame's size, which
// read_pixels uses. Once set, it keeps overriding the engine's screen size.
void GlRenderer::set_viewport(int width_px, int height_px) {
  viewport_ = std::pair{width_px, height_px};
}

void GlRenderer::render(kick::Engine& engine) {
  // Reset before the size check, so a skipped frame reports zero counts instead of the previous
  // ones.
  stats_ = {};
  width_ = viewport_ ? viewport_->first : engine.screen().width;
  height_ = viewport_ ? viewport_->second : engine.screen().height;
  if (width_ <= 0 || height_ <= 0) return;  // minimised

  glViewport(0, 0, width_, height_);
  // glClear obeys the scissor test and the write masks, so state left by earlier drawing could
  // keep parts of the old frame. These calls must come before the clear.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(kSkyColor.r, kSkyColor.g, kSkyColor.b, kSkyColor.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  text_->begin_frame();
  draw_world(engine);

  // Set here and not left to draw_world, which returns early without a camera or meshes and
  // otherwise ends with its own state.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque. Half-transparent over alpha 1
  // gives 0.5 + 1 * 0.5 = 1; with GL_SRC_ALPHA for alpha too it would be 0.25 + 0.5 = 0.75, and
  // read_pixels would return see-through screenshots.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  batch_->begin();
  // The GUI pass draws what belongs to the pictured world (the players' bars and names), so
  // it goes under every canvas: a screen over the match hides them.
  draw_gui(engine);
  draw_canvases(engine);
  // Has to precede reading the draw call count and sweeping the textures, since the batched quads
  // refer to textures by name until they are drawn.
  batch_->flush(sprite_program_, ui_sampler_, width_, height_);
  stats_.sprite_draw_calls = batch_->draw_calls();
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindSampler(0, 0);
  glUseProgram(0);

  textures_.sweep();
  meshes_->sweep();
}

// Collects, sorts, uploads, then draws. Each item keeps its mesh pointer until draw_items uses it,
// so the pointers from meshes_ must stay valid while further meshes are looked up.
void GlRenderer::draw_world(kick::Engine& engine) {
  kick::Camera* camera = kick::Camera::main(engine);
  if (!camera) return;
  const Vec3 eye = camera->transform().position();

  items_.clear();
  for (kick::MeshRenderer* mr : engine.find_objects_of_type<kick::MeshRenderer>()) {
    if (!mr->enabled() || !mr->visible || !mr->material) continue;
    const kick::Material& m = *mr->material;
    if (m.color.a <= 0) continue;
    const kick::gl::GpuMesh* mesh = meshes_->get(mr->mesh);
    if (!mesh) continue;
    const bool two_tone = m.two_tone.has_value();
    // No texture, or one without pixels yet (a download under way): the plain colour.
    const kick::gl::GpuTexture* tex = two_tone ? nullptr : textures_.get(m.main_texture);
    using kick::gl::MeshLook;
    const MeshLook look = two_tone ? MeshLook::TwoTone : tex ? MeshLook::Textured : MeshLook::Flat;
    const kick::Transform& t = mr->transform();
    const Vec3 p = t.position(), s = t.lossy_scale();
    if (s.x == 0 || s.y == 0 || s.z == 0) continue;  // flattened to nothing
    // Scale applies first, then rotation, then translation. The matrix is built from world values,
    // so shear from a rotated child under an unevenly scaled parent is not reproduced.
    glm::mat4 model = glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(t.rotation()) *
                      glm::scale(glm::mat4(1.0f), s);
    // Measured to the object's origin, not to its nearest surface. Squared distance sorts the same
    // way and saves the root.
    const Vec3 d = p - eye;
    // Transparency can come from the material's colour, the texture's pixels or either of the two
    // tones. One such source is enough to move the mesh to the blended pass.
    const bool translucent = m.color.a < 1 || (tex && tex->translucent) ||
                             (two_tone && (m.two_tone->first.a < 1 || m.two_tone->second.a < 1));
    // The sign of the product tells whether an odd number of axes is negative. Scale (-1, 1, 1)
    // gives -1 and mirrors the winding; (-1, -1, 1) gives 1, which is just a half turn.
    items_.push_back({&m, mesh, tex ? tex->id : white_texture_, look, m.ground, s.x * s.y * s.z < 0,
                      translucent, glm::dot(d, d), static_cast<uint32_t>(items_.size()), model});
  }
  stats_.meshes = static_cast<int>(items_.size());
  if (items_.empty()) return;

  // Opaque ones grouped by look and shape; translucent ones after them, farthest first.
  // (The stable algorithms would allocate every frame; `order` breaks ties instead.)
  auto split = std::partition(items_.begin(), items_.end(),
                              [](const DrawItem& i) { return !i.translucent; });
  // Ground leads because it is drawn with the depth test off, which in GL also stops depth writes:
  // it would paint over anything drawn earlier, and what follows covers it. The other keys bring
  // equal state together so draw_items can form long runs. Pointer order has no meaning here
  // beyond that grouping.
  std::sort(items_.begin(), split, [](const DrawItem& a, const DrawItem& b) {
    if (a.ground != b.ground) return a.ground;
    if (a.look != b.look) return a.look < b.look;
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
    return a.order < b.order;
  });
  std::sort(split, items_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.distance2 != b.distance2) return a.distance2 > b.distance2;
    return a.order < b.order;
  });

  // Filled after sorting, so matrix i belongs to items_[i]. draw_items depends on this when it
  // computes offsets into the buffer.
  instances_.resize(items_.size() * 16);
  for (size_t i = 0; i < items_.size(); ++i)
    std::copy_n(glm::value_ptr(items_[i].model), 16, instances_.data() + i * 16);
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  const size_t bytes = instances_.size() * sizeof(float);
  // The size grows but never shrinks. With 100 meshes it is 100 * 16 * 4 = 6400 bytes; a following
  // frame with 40 still allocates 6400 and fills 2560. Passing nullptr gives the buffer fresh
  // storage, so the upload need not wait for the GPU to finish with the last frame's matrices.
  instance_capacity_ = std::max(instance_capacity_, bytes);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

  const glm::mat4 view_projection = camera->projection() * camera->view();
  set_frame_uniforms(view_projection);
  glActiveTexture(GL_TEXTURE0);
  // Stays bound for the whole 3D pass and decides filtering and wrapping for each texture on unit
  // 0.
  glBindSampler(0, world_sampler_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);

  const size_t opaque = static_cast<size_t>(split - items_.begin());
  // The camera's flip of z turns our counter-clockwise faces clockwise on screen.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  set_two_sided(false);
  draw_items(0, opaque);
  // Translucent surfaces are seen from both sides (the nets) and do not hide what is
  // drawn after them.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  set_two_sided(true);
  draw_items(opaque, items_.size() - opaque);
  glDepthMask(GL_TRUE);
  // Puts back GL's default, since draw_items leaves the winding of its last batch.
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

// Uniforms belong to their program, and GL 3.3 / GLES 3.0 set them on the bound one only.
void GlRenderer::set_frame_uniforms(const glm::mat4& view_projection) {
  const Vec3 light = glm::normalize(kTowardLight);
  // Sets the programs whether or not this frame draws with them. The last one stays bound, which
  // is harmless because draw_items binds its own before the first draw.
  for (const auto& program : mesh_programs_) {
    glUseProgram(program.id);
    glUniformMatrix4fv(program.view_projection, 1, GL_FALSE, glm::value_ptr(view_projection));
    glUniform3f(program.light_direction, light.x, light.y, light.z);
    glUniform3f(program.light_color, kLightColor.x, kLightColor.y, kLightColor.z);
    glUniform3f(program.ambient, kAmbient.x, kAmbient.y, kAmbient.z);
    // Unit 0 matches the glActiveTexture and glBindSampler calls in draw_world.
    glUniform1i(program.texture, 0);
  }
}

// Changes the bound program, so it belongs before draw_items and not in the middle of its loop.
// The value holds for later draws until it is set again.
void GlRenderer::set_two_sided(bool two_sided) {
  for (const auto& program : mesh_programs_) {
    glUseProgram(program.id);
    glUniform1f(program.two_sided, two_sided ? 1.0f : 0.0f);
  }
}

// Draws items_[first, first + count) in order, merging neighbours into instanced draws and
// changing GL state only on a difference. Blending, culling and depth writes are the caller's to
// set, and the matrices must already be in instance_buffer_. The starting values match no real
// state, so the first item sets its program, texture and winding.
void GlRenderer::draw_items(size_t first, size_t count) {
  const kick::Material* material = nullptr;
  const kick::gl::MeshProgram* program = nullptr;
  GLuint texture = 0;
  int front = -1;
  bool depth_off = false;
  for (size_t i = first; i < first + count;) {
    const DrawItem& item = items_[i];
    size_t n = 1;
    // Look, ground and texture come from the material, so equal materials make them equal too.
    // Only neighbours merge, which keeps the far-to-near order of translucent items: materials A A
    // B A with one mesh make three draws, not two.
    while (i + n < first + count && items_[i + n].material == item.material &&
           items_[i + n].mesh == item.mesh && items_[i + n].mirrored == item.mirrored)
      ++n;
    if (item.ground != depth_off) {
      depth_off = item.ground;
      if (depth_off)
        glDisable(GL_DEPTH_TEST);
      else
        glEnable(GL_DEPTH_TEST);
    }
    if (const auto* wanted = &mesh_programs_[static_cast<int>(item.look)]; wanted != program) {
      program = wanted;
      material = nullptr;  // uniforms are the program's own
      glUseProgram(program->id);
    }
    // Compared by pointer. This must follow the program check, which clears material so that a
    // newly bound program receives its uniforms.
    if (item.material != material) {
      material = item.material;
      const Color& c = material->color;
      glUniform4f(program->color, c.r, c.g, c.b, c.a);
      glUniform4f(program->uv_transform, material->texture_scale.x, material->texture_scale.y,
                  material->texture_offset.x, material->texture_offset.y);
      if (const auto& look = material->two_tone) {
        glUniform4f(program->first, look->first.r, look->first.g, look->first.b, look->first.a);
        glUniform4f(program->second, look->second.r, look->second.g, look->second.b,
                    look->second.a);
        glUniform2f(program->split, look->split.x, look->split.y);
      }
    }
    if (item.texture != texture) {
      texture = item.texture;
      glBindTexture(GL_TEXTURE_2D, texture);
    }
    // Clockwise is the usual front here because of the camera's flip of z; a mirrored model flips
    // it once more. Without this, culling would remove the near faces of mirrored meshes and show
    // their insides.
    const int want = item.mirrored ? GL_CCW : GL_CW;
    if (want != front) {  // only matters while culling is on
      front = want;
      glFrontFace(static_cast<GLenum>(want));
    }
    // Bound before the pointers are set, because glVertexAttribPointer stores them in the current
    // vertex array together with the buffer bound at that moment.
    glBindVertexArray(item.mesh->vao);
    // No base instance in GL 3.3 / GLES 3.0: point the matrix columns at this batch.
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    // A mat4 attribute takes four slots, one per column. For i = 3 and column 2 the offset is (3 *
    // 16 + 2 * 4) * 4 = 224 bytes, and the stride of 64 leads to the next instance's matrix.
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(kick::gl::kModelSlot + c, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                            reinterpret_cast<const void*>((i * 16 + c * 4) * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, item.mesh->index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(n));
    ++stats_.mesh_draw_calls;
    i += n;
  }
  // The next call starts with depth_off = false and takes the test to be on.
  if (depth_off) glEnable(GL_DEPTH_TEST);
}

void GlRenderer::draw_canvases(kick::Engine& engine) {
  // Comes first because the rectangles, scale factors and clips read below depend on the layout.
  kick::Canvas::force_update_canvases(engine);
  const kick::EventSystem* events = kick::EventSystem::current(engine);
  focused_ = events && events->focus_visible() ? events->selected_object() : nullptr;
  // Nested canvases are left out here; draw_tree reaches them as children of their root, and
  // listing them too would draw them twice. Canvases with equal sort_order keep the order in which
  // they were found.
  canvases_.clear();
  for (kick::Canvas* c : engine.find_objects_of_type<kick::Canvas>())
    if (c->enabled() && c->is_root()) canvases_.push_back(c);
  // Insertion sort: stable without the allocation of std::stable_sort, and there are few.
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && canvases_[j - 1]->sort_order > canvases_[j]->sort_order; --j)
      std::swap(canvases_[j - 1], canvases_[j]);
  for (kick::Canvas* c : canvases_) draw_tree(c->game_object(), c->scale_factor(), std::nullopt);
  batch_->set_clip(std::nullopt);
}

// Draws the object's own components, then its children over them, depth first. An inactive or
// destroyed object hides its whole subtree, while a disabled component hides just itself. The clip
// is passed by value, so narrowing it affects descendants but not siblings.
void GlRenderer::draw_tree(kick::GameObject& object, float canvas_scale,
                           std::optional<PixelRect> clip) {
  if (!object.active_in_hierarchy() || object.destroyed()) return;
  // Needed on each visit, since a sibling's subtree may have left a narrower clip in the batch.
  batch_->set_clip(clip);
  for (const auto& c : object.components()) {
    if (c->destroyed() || !c->enabled()) continue;
    if (auto* image = dynamic_cast<const kick::Image*>(c.get()))
      draw_image(*image);
    else if (auto* raw = dynamic_cast<const kick::RawImage*>(c.get()))
      draw_raw_image(*raw);
    else if (auto* text = dynamic_cast<const kick::Text*>(c.get()))
      draw_text(*text, canvas_scale, clip);
  }
  // What a scroll view holds shows only through its viewport.
  if (auto* scroll = object.get_component<kick::ScrollRect>();
      scroll && scroll->enabled() && scroll->clip_content) {
    if (kick::RectTransform* viewport = scroll->viewport_rect()) {
      PixelRect view = to_pixels(viewport->screen_rect());
      // Intersecting keeps a scroll view nested in another within both viewports.
      clip = clip ? intersect(*clip, view) : view;
    }
  }
  // Still the clip this object came in with: the narrowed one above has not been given to the
  // batch, and draw_text restores what it changes. The focus frame uses it so that a focused
  // scroll view's frame is not cut off by its own viewport.
  const std::optional<PixelRect> outer = batch_->clip();
  for (kick::Transform* child : object.transform().children())
    draw_tree(child->game_object(), canvas_scale, clip);
  if (&object == focused_) {
    batch_->set_clip(outer);
    draw_focus_frame(object, canvas_scale);
  }
}

// Works in the widget's local units, so the frame turns and scales with it.
void GlRenderer::draw_focus_frame(const kick::GameObject& object, float canvas_scale) {
  auto* rect = object.get_component<kick::RectTransform>();
  if (!rect || canvas_scale <= 0) return;
  const float alpha = kick::CanvasGroup::effective_alpha(object);
  if (alpha <= 0) return;
  // A light band round the widget with a dark edge outside it: one of the two stands out
  // on any picture and any background.
  const Rect r = rect->rect();
  // Dividing by the canvas scale keeps the thickness in pixels. At scale 2 the 4-pixel band is 2
  // units and the 2-pixel edge 1 unit, so the outer frame of a widget 100 wide spans 100 + 2 * (2
  // + 1) = 106 units.
  const float light = kFocusFrameLight / canvas_scale, dark = kFocusFrameDark / canvas_scale;
  auto frame = [&](float from, float width, Color color) {
    const float x0 = r.x - from - width, y0 = r.y - from - width;
    const float w = r.width + 2 * (from + width), h = r.height + 2 * (from + width);
    // Bottom and top run the full width; left and right are shortened by both thicknesses.
    // Overlapping corners would be blended twice and show darker when the colour is translucent.
    const Rect sides[4] = {{x0, y0, w, width},
                           {x0, y0 + h - width, w, width},
                           {x0, y0 + width, width, h - 2 * width},
                           {x0 + w - width, y0 + width, width, h - 2 * width}};
    color.a *= alpha;
    Vec2 corners[4];
    for (const Rect& side : sides) {
      screen_corners(object.transform(), side, corners);
      batch_->quad(white_texture_, corners, {0, 0}, {1, 1}, color);
    }
  };
  frame(light, dark, kFocusFrameEdge);
  frame(0, light, kFocusFrameBand);
}

// Without a sprite the rectangle is filled with plain colour; with a sprite whose texture has no
// pixels yet, nothing is drawn, so no blank block flashes up while it loads.
void GlRenderer::draw_image(const kick::Image& image) {
  const Color color = image.drawn_color();
  if (color.a <= 0) return;
  auto* rect = image.game_object().get_component<kick::RectTransform>();
  if (!rect) return;
  GLuint texture = white_texture_;
  Vec2 uv0{0, 0}, uv1{1, 1};
  if (image.sprite) {
    const kick::gl::GpuTexture* tex = textures_.get(image.sprite->texture);
    if (!tex) return;
    texture = tex->id;
    const Rect& r = image.sprite->rect;
    // The sprite's rectangle is in texture pixels and becomes a fraction of the texture: x 64 and
    // width 64 in a texture 256 wide give u from 0.25 to 0.5.
    uv0 = {r.x / tex->width, r.y / tex->height};
    uv1 = {(r.x + r.width) / tex->width, (r.y + r.height) / tex->height};
  }
  Vec2 corners[4];
  screen_corners(image.transform(), rect->rect(), corners);
  if (image.type == kick::Image::Type::Simple) {
    batch_->quad(texture, corners, uv0, uv1, color);
    return;
  }
  // Types other than Simple are drawn as filled. The triangles are made in a unit square and
  // placed by one corner and its two edges, bottom and left, so a partly filled image follows
  // rotation as a full quad does.
  fill_points_.clear();
  kick::gl::fill_triangles(fill_shape(image.fill_method), image.clamped_fill(), fill_points_);
  batch_->unit_triangles(texture, corners[0], corners[1] - corners[0], corners[3] - corners[0],
                         fill_points_, uv0, uv1, color);
}

void GlRenderer::draw_raw_image(const kick::RawImage& image) {
  const Color color = image.drawn_color();
  if (color.a <= 0) return;
  auto* rect = image.game_object().get_component<kick::RectTransform>();
  if (!rect) return;
  GLuint texture = white_texture_;
  if (image.texture) {
    const kick::gl::GpuTexture* tex = textures_.get(image.texture);
    if (!tex) return;  // no pixels yet (a download under way)
    texture = tex->id;
  }
  // Already in fractions of the texture, unlike a sprite's rectangle. Parts outside 0..1 repeat
  // the border pixels, because the UI sampler clamps.
  const Rect& uv = image.uv_rect;
  Vec2 corners[4];
  screen_corners(image.transform(), rect->rect(), corners);
  batch_->quad(texture, corners, {uv.x, uv.y}, {uv.x + uv.width, uv.y + uv.height}, color);
}

// Settles the pixel size, then the label, then its place in the box, and last adds the clip, caret
// and underline. Rasterising and measuring work in pixels, while placement works in local units;
// pixels_per_unit converts between them.
void GlRenderer::draw_text(const kick::Text& text, float canvas_scale,
                           std::optional<PixelRect> clip) {
  const Color color = text.drawn_color();
  const bool caret = text.editing && text.editing->caret_visible;
  if (color.a <= 0 || (text.text.empty() && !caret) || text.font_size <= 0) return;
  auto* rect = text.game_object().get_component<kick::RectTransform>();
  if (!rect) return;
  // Rasterised at the canvas's scale; any further scale (a tween) stretches the quad.
  int pixel_size = std::max(1, static_cast<int>(std::lround(text.font_size * canvas_scale)));
  // Taken from the rounded size, so the label's pixels map one to one: font size 15 at scale 1.5
  // gives 22.5, rounded to 23, and 23 / 15 pixels per unit. It stays fixed when the text is shrunk
  // below, so a smaller rasterisation also appears smaller instead of being stretched back.
  const float pixels_per_unit = static_cast<float>(pixel_size) / text.font_size;
  const Rect r = rect->rect();
  const int box_w = std::max(0, static_cast<int>(std::floor(r.width * pixels_per_unit + 0.5f)));
  const int box_h = std::max(0, static_cast<int>(std::floor(r.height * pixels_per_unit + 0.5f)));
  const bool one_line = text.overflow == kick::TextOverflow::Ellipsis;
  // A width of 0 means no wrapping. Ellipsis forces a single line even when wrap is set.
  const int wrap = text.wrap && !one_line ? box_w : 0;
  const std::string_view file = text.font ? std::string_view(text.font->file) : std::string_view();
  const auto align = line_align(text.alignment);
  std::string_view shown = text.text;
  // Scrolling text keeps its full size and is moved instead; other modes may shrink down to the
  // smallest size, which is at least one pixel.
  if (text.overflow != kick::TextOverflow::Scroll && !text.text.empty()) {
    const int smallest =
        std::max(1, static_cast<int>(std::lround(text.smallest_font_size() * pixels_per_unit)));
    if (one_line) {
      const auto& line = text_->fit_line(file, pixel_size, smallest, text.text, box_w, box_h);
      pixel_size = line.pixel_size;
      shown = line.text;
    } else {
      pixel_size =
          text_->fitting_size(file, pixel_size, smallest, text.text, wrap, align, box_w, box_h);
    }
  }
  const kick::gl::TextLabel* label = text_->label(file, pixel_size, shown, wrap, align);
  if (!label && !caret) return;

  // Read after fitting, so the caret and underline match the size in use.
  const auto metrics = text_->line_metrics(file, pixel_size);
  // An empty field has no label but still needs a line's height, so that alignment puts the caret
  // where text would appear.
  const Vec2 size = label ? Vec2{label->width, label->height} / pixels_per_unit
                          : Vec2{0, metrics.height / pixels_per_unit};
  Vec2 origin = kick::gl::aligned_origin(text.alignment, r, size);
  // The width of the text before the caret. A caret beyond the end counts as being at the end.
  const float caret_x =
      text.editing ? text_->text_width(file, pixel_size,
                                       std::string_view(text.text).substr(
                                           0, std::min(text.editing->caret, text.text.size()))) /
                         pixels_per_unit
                   : 0.0f;
  // A twelfth of the font size in whole pixels, at least one: size 24 gives 2, size 6 gives 1.
  const float caret_w = std::max(1.0f, std::round(pixel_size / 12.0f)) / pixels_per_unit;
  if (text.overflow == kick::TextOverflow::Scroll && size.x > r.width) {
    // Too long for the box: the start shows, or the stretch that holds the caret.
    const float scroll =
        text.editing ? std::clamp(caret_x + caret_w - r.width, 0.0f, size.x - r.width) : 0.0f;
    // Replaces the aligned position. With a box of 100, text of 160, caret at 130 and caret width
    // 2, the scroll is 32 and the caret ends exactly at the right edge. With the caret at 160 it
    // stops at 60, so the text's end never moves inside the box.
    origin.x = r.x - scroll;
  }
  // One pixel of tolerance keeps rounding from causing a clip that text which fits does not need.
  // The caret is tested separately, as it can stick out past text that fits.
  const bool spills = size.x > r.width + 1 / pixels_per_unit ||
                      size.y > r.height + 1 / pixels_per_unit ||
                      (caret && origin.x + caret_x + caret_w > r.x + r.width);
  if (spills) {
    const PixelRect box = to_pixels(rect->screen_rect());
    batch_->set_clip(clip ? intersect(*clip, box) : box);
  }

  Vec2 corners[4];
  if (label) {
    screen_corners(text.transform(), {origin.x, origin.y, size.x, size.y}, corners);
    // Unrotated and unscaled labels land on whole pixels, so glyphs stay crisp.
    const Vec2 span = corners[2] - corners[0];
    // True when the bottom edge is level and the quad has the label's own pixel size. In other
    // cases snapping would gain nothing and would make a moving or growing label jitter.
    if (std::abs(corners[1].y - corners[0].y) < 0.01f && std::abs(span.x - label->width) < 0.01f &&
        std::abs(span.y - label->height) < 0.01f) {
      // One shift for the four corners moves the quad without resizing it: a corner at (10.3,
      // 20.6) moves by (-0.3, 0.4).
      const Vec2 shift = glm::round(corners[0]) - corners[0];
      for (Vec2& c : corners) c += shift;
    }
    // v runs from 1 at the bottom to 0 at the top because the label's first row is its top one.
    batch_->quad(label->texture, corners, {0, 1}, {1, 0}, color);
  }
  if (text.editing) {
    // The input method's composition is underlined just under the baseline; the caret
    // is a bar the height of the line. Both in the label's units, so they move with it.
    const kick::TextCaret& e = *text.editing;
    const float line_h = metrics.height / pixels_per_unit;
    const float bottom = origin.y + size.y - line_h;  // one line: its bottom
    // An empty range means no composition, and one reaching past the text is skipped.
    if (e.composition_end > e.composition_begin && e.composition_end <= text.text.size()) {
      const std::string_view t(text.text);
      const float x0 =
          text_->text_width(file, pixel_size, t.substr(0, e.composition_begin)) / pixels_per_unit;
      const float x1 =
          text_->text_width(file, pixel_size, t.substr(0, e.composition_end)) / pixels_per_unit;
      const float thick = std::max(1.0f, std::round(pixel_size / 16.0f)) / pixels_per_unit;
      // Leaves a gap as thick as the line itself under the baseline. With a descent of 8 and
      // thickness 1, the bar starts 6 above the line's bottom and ends at 7, one below the
      // baseline. A small descent is held at the line's bottom.
      const float y = bottom + std::max(0.0f, metrics.descent / pixels_per_unit - 2 * thick);
      screen_corners(text.transform(), {origin.x + x0, y, x1 - x0, thick}, corners);
      batch_->quad(white_texture_, corners, {0, 0}, {1, 1}, color);
    }
    if (caret) {
      screen_corners(text.transform(), {origin.x + caret_x, bottom, caret_w, line_h}, corners);
      batch_->quad(white_texture_, corners, {0, 0}, {1, 1}, color);
    }
  }
  // draw_tree reads the batch's clip after its components are drawn, so the caller's clip has to
  // be back by then.
  if (spills) batch_->set_clip(clip);
}

// Positions are screen pixels, with no canvas scale or transform. A text command uses just the top
// left of its rectangle: the label keeps its own size and is neither wrapped nor cut to the
// rectangle.
void GlRenderer::draw_gui(kick::Engine& engine) {
  const float h = static_cast<float>(height_);
  for (const kick::GuiCommand& cmd : engine.gui().commands()) {
    // GUI rectangles are measured from the top left.
    const Rect& r = cmd.rect;
    if (cmd.kind == kick::GuiCommand::Texture) {
      const kick::gl::GpuTexture* tex = textures_.get(cmd.texture);
      if (!tex || r.width == 0 || r.height == 0) continue;
      // Flips to the bottom-left origin of the batch: on a screen 600 high, y 20 and height 50
      // give a bottom edge at 530 and a top edge at 580.
      const float y = h - r.y - r.height;
      const Vec2 corners[4] = {
          {r.x, y}, {r.x + r.width, y}, {r.x + r.width, y + r.height}, {r.x, y + r.height}};
      batch_->quad(tex->id, corners, {0, 0}, {1, 1}, {1, 1, 1, 1});
    } else {
      const Color& color = cmd.style.text_color;
      if (color.a <= 0) continue;
      const int size = cmd.style.font_size > 0 ? cmd.style.font_size : kDefaultGuiFontSize;
      const std::string_view file =
          cmd.style.font ? std::string_view(cmd.style.font->file) : std::string_view();
      const kick::gl::TextLabel* label = text_->label(file, size, cmd.text);
      if (!label) continue;
      // Whole pixels keep the glyphs crisp, as the label is drawn at its own size.
      const float x = std::round(r.x), top = std::round(h - r.y);
      const float w = static_cast<float>(label->width), lh = static_cast<float>(label->height);
      const Vec2 corners[4] = {{x, top - lh}, {x + w, top - lh}, {x + w, top}, {x, top}};
      batch_->quad(label->texture, corners, {0, 1}, {1, 0}, color);
    }
  }
}

// Uses the size of the last render and reads from the framebuffer bound at the time. Either
// pointer may be null. After a zero-sized frame the result is empty, and the sizes are still
// written.
std::vector<uint8_t> GlRenderer::read_pixels(int* width, int* height) {
  const int w = std::max(width_, 0), h = std::max(height_, 0);
  if (width) *width = w;
  if (height) *height = h;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  if (pixels.empty()) return pixels;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL reads bottom row first; screenshots go top down.
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> flipped(pixels.size());
  // Row 0 of the result comes from row h - 1; with h = 3 the source rows are 2, 1, 0.
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels.data() + static_cast<size_t>(h - 1 - y) * row, row,
                flipped.data() + static_cast<size_t>(y) * row);
  return flipped;
}
