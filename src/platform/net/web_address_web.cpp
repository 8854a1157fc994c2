#ifdef __EMSCRIPTEN__
// The web build has no libcurl: the browser's own address parser (the one its requests
// use) decides the scheme and the host, and the escaping is written out here.
#include <emscripten.h>

#include "platform/net/web_address.h"

namespace kick {
namespace {

// clang-format off
EM_JS(int, kick_is_web_address, (const char* text), {
  try {
    var url = new URL(UTF8ToString(text));
    return (url.protocol === "http:" || url.protocol === "https:") && url.hostname !== "" ? 1 : 0;
  } catch (e) {
    return 0;
  }
});
// 1 when `target` is https, or on the host of `asked`.
EM_JS(int, kick_redirect_allowed, (const char* asked, const char* target), {
  try {
    var to = new URL(UTF8ToString(target));
    if (to.protocol === "https:") return 1;
    return to.hostname !== "" && to.hostname === new URL(UTF8ToString(asked)).hostname ? 1 : 0;
  } catch (e) {
    return 0;
  }
});
// clang-format on

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

bool is_web_address(std::string_view address) {
  if (address.empty() || address.size() > kMaxWebAddressLength) return false;
  // Stricter than the parser: a space or control byte could split an argument or a log
  // line further on, and our own addresses never hold one.
  for (unsigned char c : address)
    if (c <= 0x20 || c >= 0x7f) return false;
  // The parser forgives what a desktop's refuses ("http:host" for "http://host"): the
  // scheme must be followed by "//" as written.
  const std::string text(address);
  const size_t colon = text.find(':');
  if (colon == std::string::npos || text.compare(colon, 3, "://") != 0) return false;
  return kick_is_web_address(text.c_str()) != 0;
}

bool redirect_allowed(std::string_view asked, std::string_view target) {
  if (!is_web_address(target)) return false;
  return kick_redirect_allowed(std::string(asked).c_str(), std::string(target).c_str()) != 0;
}

std::string percent_encode(std::string_view text) {
  if (text.empty() || text.size() > kMaxWebAddressLength) return {};
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace kick
#endif  // __EMSCRIPTEN__
