/*
 * Draws text with SDL_ttf into GL textures and works out which size, or which shortened text, fits
 * a box. A request goes through the label cache first; on a miss the open-font cache supplies a
 * font, the text is rasterised and uploaded, and old labels are evicted. The size search measures
 * by making labels, while the line cutter measures widths without touching GL. Hashes index the
 * label and fit caches, and the full key is compared on each hit. Labels, eviction and destruction
 * need the GL context current, and labels age only as frames are begun.
 */
#include "window/text_renderer.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/utf8.h"

namespace kick::gl {
namespace {

// The shifts of h make the result depend on order, so swapping two values, such as size and wrap
// width, normally gives another hash.
uint64_t mix(uint64_t h, uint64_t v) {
  return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

uint64_t key_hash(std::string_view file, int size, std::string_view text, int wrap,
                  LineAlign align) {
  uint64_t h = std::hash<std::string_view>{}(file);
  h = mix(h, std::hash<std::string_view>{}(text));
  h = mix(h, static_cast<uint64_t>(size));
  h = mix(h, static_cast<uint64_t>(wrap));
  return mix(h, static_cast<uint64_t>(align));
}

// Checks that a font file opens, for the start-up error.
bool check_font(const std::string& file, const char* role, const char* package,
                std::string* error) {
  // The size only serves to test that the file opens; the font is closed again, and font() opens
  // the sizes that are really drawn.
  if (TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), 16)) {
    TTF_CloseFont(f);
    return true;
  }
  if (error)
    *error = std::string("cannot open the ") + role + " font " +
             (file.empty() ? std::string("(no file given)") : file) + ": " +
             (std::filesystem::exists(file) ? TTF_GetError() : "no such file") +
             " (install the Debian package " + package + ")";
  return false;
}

}  // namespace

std::unique_ptr<TextRenderer> TextRenderer::create(const std::string& display_font_file,
                                                   std::string* error) {
  // Held by the owner from the start, so each early return below runs the destructor, which shuts
  // SDL_ttf down only if it was started.
  std::unique_ptr<TextRenderer> r(new TextRenderer());
  if (TTF_Init() != 0) {
    if (error) *error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    return nullptr;
  }
  r->ttf_started_ = true;
  if (!check_font(kBodyFontFile, "body", kBodyFontPackage, error)) return nullptr;
  if (!check_font(display_font_file, "display", kDisplayFontPackage, error)) return nullptr;
  return r;
}

// Fonts must be closed before TTF_Quit. After a failed create there are no labels, so no GL call
// is made.
TextRenderer::~TextRenderer() {
  for (Entry& e : lru_) glDeleteTextures(1, &e.label.texture);
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  if (ttf_started_) TTF_Quit();
}

TTF_Font* TextRenderer::font(std::string_view file, int pixel_size) {
  // A failure is remembered per file, not per size: once one size fails to open, later requests
  // for uncached or cached sizes of that file all get the body font.
  if (file.empty() || unusable_.count(file)) file = kBodyFontFile;
  auto key = std::pair<std::string, int>(file, pixel_size);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(key.first.c_str(), pixel_size);
  if (!f) {
    // Returning here also ends the recursion below, which retries with the body font.
    if (file == kBodyFontFile) return nullptr;  // checked at start-up; gone since
    logf("cannot open the font {}: {}; using {}", file, TTF_GetError(), kBodyFontFile);
    unusable_.emplace(std::string(file), true);
    return font(kBodyFontFile, pixel_size);
  }
  fonts_.emplace(std::move(key), f);
  return f;
}

// The pointer refers into the list entry, so it holds until that entry is evicted or replaced by a
// key with the same hash. Fetch the label again each frame instead of keeping it.
const TextLabel* TextRenderer::label(std::string_view font_file, int pixel_size,
                                     std::string_view text, int wrap_width, LineAlign align) {
  if (text.empty() || pixel_size <= 0) return nullptr;
  if (wrap_width < 0) wrap_width = 0;
  const uint64_t h = key_hash(font_file, pixel_size, text, wrap_width, align);
  if (auto it = by_hash_.find(h); it != by_hash_.end()) {
    Entry& e = *it->second;
    if (e.font_file == font_file && e.pixel_size == pixel_size && e.text == text &&
        e.wrap_width == wrap_width && e.align == align) {
      // Splicing moves the node without invalidating iterators, so by_hash_ needs no update.
      lru_.splice(lru_.begin(), lru_, it->second);
      e.last_frame = frame_;
      return e.label.texture ? &e.label : nullptr;
    }
    // Two keys with one hash: the newer one takes the slot.
    glDeleteTextures(1, &e.label.texture);
    // The list node goes first, because its iterator is read from the map entry erased next.
    lru_.erase(it->second);
    by_hash_.erase(it);
  }

  lru_.emplace_front();
  Entry& e = lru_.front();
  e.hash = h;
  e.font_file = font_file;
  e.pixel_size = pixel_size;
  e.wrap_width = wrap_width;
  e.align = align;
  e.text = text;
  e.last_frame = frame_;
  // The entry is indexed before rasterising, so a failure is cached too: texture stays 0 and later
  // calls return null without trying again until the entry is dropped.
  by_hash_[h] = lru_.begin();
  rasterise(e);
  evict();
  return e.label.texture ? &e.label : nullptr;
}

bool TextRenderer::rasterise(Entry& e) {
  TTF_Font* f = font(e.font_file, e.pixel_size);
  if (!f) return false;
  // Alignment is state of the font, which labels of the same file and size share, so it is set
  // before each drawing.
  TTF_SetFontWrappedAlign(f, e.align == LineAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                             : e.align == LineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                           : TTF_WRAPPED_ALIGN_LEFT);
  scratch_.assign(e.text);
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(
      f, scratch_.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(e.wrap_width));
  if (!s) {
    logf("cannot draw the text \"{}\": {}", e.text, TTF_GetError());
    return false;
  }
  ++rasterised_;
  // Only the coverage is kept: the colour comes from the draw.
  std::vector<uint8_t> alpha(static_cast<size_t>(s->w) * s->h);
  SDL_LockSurface(s);
  const SDL_PixelFormat* fmt = s->format;
  for (int y = 0; y < s->h; ++y) {
    // Rows are stepped by pitch, since a surface may pad them beyond width × 4 bytes.
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      Uint32 p;
      std::memcpy(&p, row + x * 4, 4);
      // With an alpha mask of 0xff000000 and a shift of 24, the pixel 0x80ffffff gives a coverage
      // of 128. Without an alpha mask every pixel counts as opaque.
      alpha[static_cast<size_t>(y) * s->w + x] =
          fmt->Amask ? static_cast<uint8_t>((p & fmt->Amask) >> fmt->Ashift) : 255;
    }
  }
  SDL_UnlockSurface(s);

  glGenTextures(1, &e.label.texture);
  glBindTexture(GL_TEXTURE_2D, e.label.texture);
  // Rows are packed tightly. At the default alignment of 4, GL would take a 5-byte coverage row to
  // occupy 8 bytes and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
  // WebGL2 has no texture swizzle: the white is stored with the coverage.
  std::vector<uint8_t> rgba(alpha.size() * 4, 255);
  for (size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i];
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s->w, s->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
#else
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, s->w, s->h, 0, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
#endif
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
#ifndef __EMSCRIPTEN__
  // Red, green and blue read as one and alpha reads the stored red channel, matching the RGBA
  // upload of the other branch.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
#endif
  e.label.width = s->w;
  e.label.height = s->h;
  SDL_FreeSurface(s);
  return true;
}

int TextRenderer::fitting_size(std::string_view font_file, int max_px, int min_px,
                               std::string_view text, int wrap_width, LineAlign align,
                               int box_width, int box_height) {
  min_px = std::clamp(min_px, 1, std::max(max_px, 1));
  // A pixel of slack: the rasteriser rounds a label's size up.
  auto fits = [&](int px) {
    // Each probe makes or reuses a real label, stamped with the current frame. Null, from empty
    // text or a failed drawing, counts as fitting and so ends the shrinking.
    const TextLabel* l = label(font_file, px, text, wrap_width, align);
    return !l || (l->width <= box_width + 1 && l->height <= box_height + 1);
  };
  // Text that fits at full size returns before the fit cache is consulted; only shrunk sizes are
  // stored there.
  if (max_px <= min_px || fits(max_px)) return std::max(max_px, 1);
  const std::string key =
      fmt::format("{}\n{}\n{}\n{}\n{}\n{}\n{}\n{}", font_file, max_px, min_px, wrap_width,
                  static_cast<int>(align), box_width, box_height, text);
  const uint64_t h = std::hash<std::string>{}(key);
  if (auto it = fits_.find(h); it != fits_.end() && it->second.key == key)
    return it->second.pixel_size;
  // For sizes 10 to 20 where 15 is the largest that fits, the range 10–19 tries 15 (fits), 17 and
  // 16 (too big) and ends at 15. Rounding mid up keeps the loop moving when hi is lo + 1.
  int lo = min_px, hi = max_px - 1;  // the answer is in [lo, hi]; lo may not fit either
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  if (fits_.size() >= kCapacity * 2) fits_.clear();
  fits_[h] = {key, lo};
  return lo;
}

// The reference points into lines_, whose entries a later call may overwrite or clear, so copy the
// result if it must outlast the next call.
const TextRenderer::FittedLine& TextRenderer::fit_line(std::string_view font_file, int max_px,
                                                       int min_px, std::string_view text,
                                                       int box_width, int box_height) {
  const std::string key =
      fmt::format("{}\n{}\n{}\n{}\n{}\n{}", font_file, max_px, min_px, box_width, box_height, text);
  const uint64_t h = std::hash<std::string>{}(key);
  if (auto it = lines_.find(h); it != lines_.end() && it->second.key == key) return it->second.line;
  // Clearing comes before the insertion, so the entry about to be returned survives.
  if (lines_.size() >= kCapacity * 2) lines_.clear();
  Line& entry = lines_[h];
  entry.key = key;
  FittedLine& fitted = entry.line;
  fitted.pixel_size =
      fitting_size(font_file, max_px, min_px, text, 0, LineAlign::Left, box_width, box_height);
  fitted.text = std::string(text);
  // A pixel of slack, as fitting_size allows.
  if (text_width(font_file, fitted.pixel_size, text) <= box_width + 1) return fitted;
  TTF_Font* f = font(font_file, fitted.pixel_size);
  const std::string ellipsis = f && TTF_GlyphIsProvided32(f, 0x2026) ? "\u2026" : "...";
  std::vector<size_t> ends;  // after each whole character
  for (size_t i = 0; i < text.size();) ends.push_back(i = utf8::next_grapheme(text, i));
  // Spaces before the cut are dropped: six characters of "Hello world" give "Hello" and the
  // ellipsis, with no gap between.
  auto shown = [&](size_t characters) {
    std::string cut(text.substr(0, characters ? ends[characters - 1] : 0));
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    return cut + ellipsis;
  };
  // The whole text has already proved too wide, so hi starts as a failing count. With eight
  // characters of which five fit, the tries are 4, 6 and 5, leaving lo at 5.
  size_t lo = 0, hi = ends.size();  // the answer is in [lo, hi): lo characters always go
  while (hi - lo > 1) {
    const size_t mid = (lo + hi) / 2;
    if (text_width(font_file, fitted.pixel_size, shown(mid)) <= box_width + 1)
      lo = mid;
    else
      hi = mid;
  }
  // When not even one character fits, lo is 0 and the ellipsis stands alone, whether or not it
  // fits.
  fitted.text = shown(lo);
  return fitted;
}

int TextRenderer::text_width(std::string_view font_file, int pixel_size, std::string_view text) {
  if (text.empty() || pixel_size <= 0) return 0;
  TTF_Font* f = font(font_file, pixel_size);
  if (!f) return 0;
  // A string_view need not end in NUL, which SDL_ttf requires.
  scratch_.assign(text);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, scratch_.c_str(), &w, &h) != 0) return 0;
  return w;
}

TextRenderer::LineMetrics TextRenderer::line_metrics(std::string_view font_file, int pixel_size) {
  TTF_Font* f = pixel_size > 0 ? font(font_file, pixel_size) : nullptr;
  if (!f) return {};
  // SDL_ttf reports the descent as a negative offset from the baseline, hence the absolute value.
  return {TTF_FontHeight(f), std::abs(TTF_FontDescent(f))};
}

// The list is in order of use, so the first label from the back that belongs to this frame means
// those ahead do too. Without begin_frame() the frame number stands still and nothing is evicted.
void TextRenderer::evict() {
  // Labels the current frame draws stay, however many it needs.
  while (lru_.size() > kCapacity && lru_.back().last_frame != frame_) {
    Entry& e = lru_.back();
    glDeleteTextures(1, &e.label.texture);
    // The hash is read from the entry, so the index is cleared before the node is destroyed.
    by_hash_.erase(e.hash);
    lru_.pop_back();
  }
}

}  // namespace kick::gl
