#ifndef __EMSCRIPTEN__  // the web build fetches through the browser: http_transport_web.cpp
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "platform/core/utf8.h"
#include "platform/net/http_client.h"
#include "platform/net/http_transport.h"
#include "platform/net/web_address.h"

namespace kick {
namespace {

// Server-supplied text can reach an error message (a redirect's target, say); the log
// takes it as one line of printable characters, cut where it is long.
std::string shown(const std::string& text) {
  return utf8::shown(text, 120);
}

std::string one_line(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

struct CurlRequest {
  CURL* easy = nullptr;
  std::string asked;  // the address asked for, before any redirect
  HttpLimits limits;
  std::chrono::steady_clock::time_point started;  // the total time-out counts from here
  int redirects = 0;                              // followed so far
  std::string refused;                            // why a redirect was not followed
  size_t max_body_bytes = 0;  // the cap the write callback enforces
  std::string body;
  std::string error_buffer;  // libcurl's detail of a failure
  bool over_cap = false;     // the cap ended it
  bool done = false;
  CURLcode code = CURLE_OK;
};

size_t write_body(char* data, size_t size, size_t count, void* user) {
  auto& r = *static_cast<CurlRequest*>(user);
  const size_t n = size * count;
  if (n > r.max_body_bytes - std::min(r.max_body_bytes, r.body.size())) {
    r.over_cap = true;
    return 0;  // anything but n ends the transfer
  }
  r.body.append(data, n);
  return n;
}

bool set_all(CurlRequest& r, const std::string& url, const HttpLimits& limits) {
  CURL* easy = r.easy;
  const auto cap = static_cast<curl_off_t>(limits.max_body_bytes);
  // Each option must take: a libcurl that cannot apply a limit gets no transfer at all.
  return curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, HttpClient::kProtocols) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, HttpClient::kProtocols) == CURLE_OK &&
         // Redirects are followed by the transport, which looks at each target first.
         curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.total_timeout_ms) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, cap) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &write_body) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_PRIVATE, &r) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r.error_buffer.data()) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
         // Ending a transfer that is still looking up its host must not wait for the lookup.
         curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_USERAGENT, HttpClient::kUserAgent) == CURLE_OK;
}

// libcurl's multi interface: it queues the requests beyond the connections allowed itself.
class CurlTransport final : public HttpTransport {
 public:
  explicit CurlTransport(long max_connections) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    if (multi_) curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, max_connections);
  }
  ~CurlTransport() override {
    for (CurlRequest* r : open_) free(r);
    if (multi_) curl_multi_cleanup(multi_);
  }

  Request open(const std::string& url, const HttpLimits& limits, std::string* why) override {
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
      *why = "cannot start a transfer";
      return nullptr;
    }
    auto* r = new CurlRequest;
    r->easy = easy;
    r->asked = url;
    r->limits = limits;
    r->started = std::chrono::steady_clock::now();
    r->max_body_bytes = limits.max_body_bytes;
    r->error_buffer.assign(CURL_ERROR_SIZE + 1, '\0');
    if (!set_all(*r, url, limits)) {
      curl_easy_cleanup(easy);
      delete r;
      *why = "this libcurl cannot apply the transfer limits";
      return nullptr;
    }
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      curl_easy_cleanup(easy);
      delete r;
      *why = "cannot start a transfer";
      return nullptr;
    }
    open_.push_back(r);
    return r;
  }

  void pass() override {
    int still_running = 0;
    curl_multi_perform(multi_, &still_running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      // The message is freed with its handle: read it all first.
      CURL* easy = message->easy_handle;
      const CURLcode code = message->data.result;
      CurlRequest* r = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &r);
      if (r) {
        r->done = true;
        r->code = code;
      }
    }
    for (CurlRequest* r : open_)
      if (r->done && r->code == CURLE_OK && r->refused.empty()) follow_redirect(*r);
  }

  std::optional<HttpArrival> arrival(Request request) override {
    auto& r = *static_cast<CurlRequest*>(request);
    if (!r.done) return std::nullopt;
    HttpArrival a;
    curl_easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &a.status);
    if (!r.refused.empty()) {
      a.failure = r.refused;
    } else if (r.code != CURLE_OK) {
      if (r.over_cap || r.code == CURLE_FILESIZE_EXCEEDED) {
        a.over_cap = true;
      } else {
        const std::string detail = r.error_buffer.c_str();
        a.failure = one_line(detail.empty() ? curl_easy_strerror(r.code) : detail);
      }
    } else {
      a.body = std::move(r.body);
    }
    return a;
  }

  void close(Request request) override {
    auto* r = static_cast<CurlRequest*>(request);
    std::erase(open_, r);
    free(r);
  }

 private:
  // A response that sends the request elsewhere: the request goes again to the new address
  // when redirect_allowed() lets it, with what is left of the total time; else it ends.
  void follow_redirect(CurlRequest& r) {
    long status = 0;
    char* location = nullptr;
    curl_easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 300 || status >= 400 ||
        curl_easy_getinfo(r.easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
      return;
    const std::string target = location;  // libcurl's, until the handle changes
    if (r.redirects >= HttpClient::kMaxRedirects) {
      r.refused = "too many redirects (more than " + std::to_string(HttpClient::kMaxRedirects) + ")";
      return;
    }
    if (!is_web_address(target)) {
      r.refused = "redirect refused: only http and https addresses, not " + shown(target);
      return;
    }
    if (!redirect_allowed(r.asked, target)) {
      r.refused = "redirect refused: only to the same host, or to https, not " + shown(target);
      return;
    }
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - r.started)
                           .count();
    curl_multi_remove_handle(multi_, r.easy);
    r.body.clear();
    r.over_cap = false;
    r.done = false;
    ++r.redirects;
    if (curl_easy_setopt(r.easy, CURLOPT_URL, target.c_str()) != CURLE_OK ||
        curl_easy_setopt(r.easy, CURLOPT_TIMEOUT_MS,
                         std::max(1L, r.limits.total_timeout_ms - static_cast<long>(spent))) !=
            CURLE_OK ||
        curl_multi_add_handle(multi_, r.easy) != CURLM_OK) {
      r.done = true;
      r.refused = "cannot follow the redirect";
    }
  }

  void free(CurlRequest* r) {
    curl_multi_remove_handle(multi_, r->easy);
    curl_easy_cleanup(r->easy);
    delete r;
  }

  CURLM* multi_ = nullptr;
  std::vector<CurlRequest*> open_;  // between open() and close()
};

}  // namespace

std::unique_ptr<HttpTransport> make_http_transport(long max_connections) {
  return std::make_unique<CurlTransport>(max_connections);
}

}  // namespace kick
#endif  // __EMSCRIPTEN__
