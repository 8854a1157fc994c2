#pragma once
// Walking UTF-8 text one code point at a time, or one whole character (a grapheme cluster,
// by utf8proc's rules: a letter with its combining accents, a flag, a family emoji) at a
// time. Malformed bytes (a stray continuation byte, a cut or overlong sequence, a
// surrogate, past U+10FFFF) count as one of each, so every step makes progress and never
// lands inside a sequence.

#include <cstddef>
#include <string>
#include <string_view>

namespace kick::utf8 {

// Bytes of the character that starts at byte `at` (1 for a malformed byte); 0 at the end.
size_t sequence_length(std::string_view s, size_t at);
// True when the bytes at `at` form one well-formed character.
bool well_formed_at(std::string_view s, size_t at);
// The byte where the character before `at` starts; 0 at the start.
size_t previous(std::string_view s, size_t at);
size_t next(std::string_view s, size_t at);  // the byte after the character at `at`
int length(std::string_view s);              // characters
// The byte offset after the first `chars` characters (the whole size if there are fewer).
size_t offset_of(std::string_view s, int chars);
// The well-formed characters of `s` that are not control characters (C0, DEL, C1).
std::string printable(std::string_view s);
// Text from outside as a message quotes it: its printable characters, at most `max_chars`
// of them, with "..." where it was cut. A hostile text's escape sequences never reach the
// terminal, and a huge one costs no more than a short one.
std::string shown(std::string_view s, int max_chars = 64);

// Whole characters (grapheme clusters). `at` is expected at a character's start.
size_t next_grapheme(std::string_view s, size_t at);      // the byte after the character at `at`
size_t previous_grapheme(std::string_view s, size_t at);  // where the character before `at` starts
int grapheme_count(std::string_view s);
// The longest start of `s` made of whole characters, at most `max_graphemes` of them and
// `max_bytes` long (0: no byte limit).
std::string_view first_graphemes(std::string_view s, int max_graphemes, size_t max_bytes = 0);

}  // namespace kick::utf8
