/*
 * Steps through UTF-8 text held in a string_view, by byte offsets, and builds cut or cleaned
 * copies of it. Everything rests on decode, which accepts one strictly well-formed sequence or
 * returns 0. The stepping functions turn that 0 into a step of one byte, while printable drops the
 * byte. The grapheme functions decode neighbouring code points and ask utf8proc whether a break
 * lies between them. No state is kept between calls, so counting or finding an offset walks the
 * text from its start.
 */
#include "platform/core/utf8.h"

#include <utf8proc.h>

#include <algorithm>

namespace kick::utf8 {
namespace {

unsigned byte(std::string_view s, size_t i) {
  return static_cast<unsigned char>(s[i]);
}

// The bounds test lets decode probe past the end: a sequence cut off by the end of the text fails
// here instead of reading beyond it.
bool continuation(std::string_view s, size_t i) {
  return i < s.size() && (byte(s, i) & 0xC0) == 0x80;
}

// The well-formed length at `at`, or 0.
size_t decode(std::string_view s, size_t at, char32_t* code = nullptr) {
  const unsigned b = byte(s, at);
  size_t n = 0;
  char32_t c = 0, min = 0;
  if (b < 0x80) {
    if (code) *code = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    n = 2, c = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3, c = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4, c = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  for (size_t k = 1; k < n; ++k) {
    if (!continuation(s, at + k)) return 0;
    c = (c << 6) | (byte(s, at + k) & 0x3F);
  }
  // The bit pattern alone is not enough. C0 80 gathers to 0, below the 0x80 a two-byte form must
  // reach, and is refused; E2 82 AC gives 0x20AC, above its minimum of 0x800, and passes.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  if (code) *code = c;
  return n;
}

}  // namespace

size_t sequence_length(std::string_view s, size_t at) {
  if (at >= s.size()) return 0;
  const size_t n = decode(s, at);
  return n ? n : 1;
}

bool well_formed_at(std::string_view s, size_t at) {
  return at < s.size() && decode(s, at) != 0;
}

size_t next(std::string_view s, size_t at) {
  return at >= s.size() ? s.size() : at + sequence_length(s, at);
}

size_t previous(std::string_view s, size_t at) {
  if (at == 0) return 0;
  if (at > s.size()) at = s.size();
  // A well-formed sequence ending at `at` starts at most three bytes back.
  for (size_t back = 2; back <= 4 && back <= at; ++back)
    if (decode(s, at - back) == back) return at - back;
  // Either a one-byte character or a malformed byte precedes `at`, and both are one byte long.
  return at - 1;
}

int length(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); i = next(s, i)) ++n;
  return n;
}

size_t offset_of(std::string_view s, int chars) {
  size_t i = 0;
  for (int n = 0; n < chars && i < s.size(); ++n) i = next(s, i);
  return i;
}

std::string printable(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t c = 0;
    const size_t n = decode(s, i, &c);
    if (n == 0) {
      ++i;
      continue;
    }
    if (c >= 0x20 && !(c >= 0x7F && c <= 0x9F)) out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

size_t next_grapheme(std::string_view s, size_t at) {
  if (at >= s.size()) return s.size();
  char32_t first = 0;
  size_t i = at + sequence_length(s, at);
  if (!decode(s, at, &first)) return i;  // a malformed byte stands alone
  // utf8proc carries context here from pair to pair, as for flags, where two regional indicators
  // join but a third starts a new cluster. It must start at 0 for each cluster.
  utf8proc_int32_t state = 0;
  utf8proc_int32_t before = static_cast<utf8proc_int32_t>(first);
  while (i < s.size()) {
    char32_t c = 0;
    const size_t n = decode(s, i, &c);
    if (!n) break;
    const auto after = static_cast<utf8proc_int32_t>(c);
    if (utf8proc_grapheme_break_stateful(before, after, &state)) break;
    before = after;
    i += n;
  }
  return i;
}

size_t previous_grapheme(std::string_view s, size_t at) {
  if (at > s.size()) at = s.size();
  // Breaks depend on what came before, so the walk starts at the beginning (texts that
  // are edited by characters are short).
  size_t start = 0;
  for (size_t i = 0; i < at;) {
    const size_t end = next_grapheme(s, i);
    if (end >= at) return i;
    start = i = end;
  }
  return start;
}

int grapheme_count(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); i = next_grapheme(s, i)) ++n;
  return n;
}

std::string_view first_graphemes(std::string_view s, int max_graphemes, size_t max_bytes) {
  size_t end = 0;
  for (int n = 0; n < max_graphemes && end < s.size(); ++n) {
    const size_t next = next_grapheme(s, end);
    // The cluster that would pass the byte limit ends the walk, so none is ever split and no
    // shorter one after it is taken.
    if (max_bytes > 0 && next > max_bytes) break;
    end = next;
  }
  return s.substr(0, end);
}

std::string shown(std::string_view s, int max_chars) {
  // Bounds the work by the limit, not by the text: 64 characters look at 1024 bytes at most. If
  // this cuts a sequence, printable drops its leftover bytes.
  const size_t look = std::min(s.size(), static_cast<size_t>(max_chars) * 16);
  std::string out = printable(s.substr(0, look));
  const size_t end = offset_of(out, max_chars);
  if (end < out.size() || look < s.size()) {
    out.resize(end);
    out += "...";
  }
  return out;
}

}  // namespace kick::utf8
