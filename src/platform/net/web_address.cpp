#ifndef __EMSCRIPTEN__  // a page parses addresses with the browser: web_address_web.cpp
#include "platform/net/web_address.h"

#include <curl/curl.h>

#include <memory>

namespace kick {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlFree {
  void operator()(char* text) const { curl_free(text); }
};

}  // namespace

bool is_web_address(std::string_view address) {
  if (address.empty() || address.size() > kMaxWebAddressLength) return false;
  // Stricter than the parser below: a space or control byte could split an argument or a
  // log line further on, and our own addresses never hold one.
  for (unsigned char c : address)
    if (c <= 0x20 || c >= 0x7f) return false;
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) return false;
  const std::string text(address);
  if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return false;
  char* raw = nullptr;
  if (curl_url_get(url.get(), CURLUPART_SCHEME, &raw, 0) != CURLUE_OK) return false;
  std::unique_ptr<char, CurlFree> scheme(raw);
  const std::string_view s(scheme.get());
  if (s != "http" && s != "https") return false;
  raw = nullptr;
  if (curl_url_get(url.get(), CURLUPART_HOST, &raw, 0) != CURLUE_OK) return false;
  std::unique_ptr<char, CurlFree> host(raw);
  return host && host.get()[0] != '\0';
}

namespace {

// The URL's part, "" when it cannot be parsed or has none.
std::string url_part(std::string_view address, CURLUPart part) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  const std::string text(address);
  char* raw = nullptr;
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK ||
      curl_url_get(url.get(), part, &raw, 0) != CURLUE_OK)
    return "";
  std::unique_ptr<char, CurlFree> value(raw);
  return value ? value.get() : "";
}

}  // namespace

bool redirect_allowed(std::string_view asked, std::string_view target) {
  if (!is_web_address(target)) return false;
  if (url_part(target, CURLUPART_SCHEME) == "https") return true;
  const std::string host = url_part(target, CURLUPART_HOST);
  return !host.empty() && curl_strequal(host.c_str(), url_part(asked, CURLUPART_HOST).c_str());
}

std::string percent_encode(std::string_view text) {
  if (text.empty() || text.size() > kMaxWebAddressLength) return {};
  // The handle argument is unused by libcurl's escaping.
  std::unique_ptr<char, CurlFree> escaped(
      curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())));
  return escaped ? std::string(escaped.get()) : std::string();
}

}  // namespace kick
#endif  // __EMSCRIPTEN__
