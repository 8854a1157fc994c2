#pragma once
// Labels rasterised by SDL_ttf into GPU textures, once per font file, pixel size, text,
// wrap width and line alignment, and kept in a small least-recently-used cache. Glyphs
// are stored as coverage in a texture that samples as white, so one label serves every
// colour and every fade of it: the sprite pass multiplies in the colour.

#include <epoxy/gl.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct _TTF_Font;

namespace kick::gl {

enum class LineAlign { Left, Center, Right };

struct TextLabel {
  GLuint texture = 0;         // top row first; samples as (1, 1, 1, coverage)
  int width = 0, height = 0;  // pixels
};

class TextRenderer {
 public:
  static constexpr const char* kBodyFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBodyFontPackage = "fonts-dejavu-core";
  static constexpr const char* kDisplayFontFile =
      "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf";
  static constexpr const char* kDisplayFontPackage = "fonts-bebas-neue";
  static constexpr size_t kCapacity = 128;  // labels kept; more only while one frame needs them

  // Starts SDL_ttf and checks that the body font and `display_font_file` open; null with
  // *error naming the missing file and its Debian package otherwise.
  static std::unique_ptr<TextRenderer> create(const std::string& display_font_file,
                                              std::string* error);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Marks the start of a frame: labels used from here on survive eviction until the next.
  void begin_frame() { ++frame_; }
  // The label, rasterised on first use. An empty `font_file` means the body font; a file
  // that does not open falls back to it (logged once). Lines wrap at `wrap_width` pixels
  // (0: only at line breaks). Null for empty text.
  const TextLabel* label(std::string_view font_file, int pixel_size, std::string_view text,
                         int wrap_width = 0, LineAlign align = LineAlign::Left);

  // The largest pixel size from `max_px` down to `min_px` at which the text, wrapped at
  // `wrap_width`, fits `box_width` × `box_height` pixels; `min_px` when none does.
  // Remembered per text and box, so a label that must shrink is searched for once.
  int fitting_size(std::string_view font_file, int max_px, int min_px, std::string_view text,
                   int wrap_width, LineAlign align, int box_width, int box_height);
  // One line in a box: the largest pixel size from `max_px` down to `min_px` at which the
  // whole text fits `box_width` × `box_height`; if none does, `min_px` and the text cut after
  // its last whole character (grapheme cluster) that leaves room for an ellipsis, which ends
  // it. Remembered per text and box.
  struct FittedLine {
    int pixel_size = 0;
    std::string text;  // what to draw
  };
  const FittedLine& fit_line(std::string_view font_file, int max_px, int min_px,
                             std::string_view text, int box_width, int box_height);
  // One line's width in pixels, without wrapping.
  int text_width(std::string_view font_file, int pixel_size, std::string_view text);
  struct LineMetrics {
    int height = 0;   // of a line as labels are drawn
    int descent = 0;  // below the baseline, positive
  };
  LineMetrics line_metrics(std::string_view font_file, int pixel_size);

  size_t size() const { return lru_.size(); }
  uint64_t rasterised() const { return rasterised_; }  // labels made so far, for tests and stats

 private:
  TextRenderer() = default;
  struct Entry {
    uint64_t hash = 0;
    std::string font_file;
    int pixel_size = 0, wrap_width = 0;
    LineAlign align = LineAlign::Left;
    std::string text;
    int64_t last_frame = 0;  // the frame that last drew it
    TextLabel label;
  };
  _TTF_Font* font(std::string_view file, int pixel_size);
  bool rasterise(Entry& entry);
  void evict();

  std::map<std::pair<std::string, int>, _TTF_Font*, std::less<>>
      fonts_;                                          // open fonts by file and size
  std::map<std::string, bool, std::less<>> unusable_;  // font files that failed to open (logged)
  std::list<Entry> lru_;                               // most recently used first
  std::unordered_map<uint64_t, std::list<Entry>::iterator> by_hash_;
  struct Fit {
    std::string key;  // everything the size depends on
    int pixel_size = 0;
  };
  std::unordered_map<uint64_t, Fit> fits_;  // sizes of labels that had to shrink
  struct Line {
    std::string key;  // everything the line depends on
    FittedLine line;
  };
  std::unordered_map<uint64_t, Line> lines_;  // fitted lines
  std::string scratch_;                       // NUL-terminated copy of the text being rasterised
  int64_t frame_ = 0;
  uint64_t rasterised_ = 0;
  bool ttf_started_ = false;
};

}  // namespace kick::gl
