#pragma once
// The printed names of a plain enumeration whose values count up from 0, kept in one
// table beside it.

#include <cstddef>

namespace kick {

// The name of `value`, or "?" for a value outside the table.
template <std::size_t N>
constexpr const char* enum_name(const char* const (&names)[N], int value) {
  return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : "?";
}

}  // namespace kick
