#ifndef __EMSCRIPTEN__  // the web build fetches through the browser: http_client_web.cpp
#include "platform/net/http_client.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <mutex>

#include "platform/net/picture_decoder.h"
#include "platform/net/web_address.h"
#include "platform/render/render_data.h"

namespace kick {
namespace {

CURLM* as_multi(void* p) {
  return static_cast<CURLM*>(p);
}
CURL* as_easy(void* p) {
  return static_cast<CURL*>(p);
}

// Server-supplied text can reach an error message (a redirect's scheme, say); the log
// takes it as one line of printable characters.
std::string one_line(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool set_all(CURL* easy, HttpTransfer* transfer, const std::string& url, const HttpLimits& limits,
             char* error_buffer, curl_write_callback write) {
  const auto cap = static_cast<curl_off_t>(limits.max_body_bytes);
  // Each option must take: a libcurl that cannot apply a limit gets no transfer at all.
  return curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, HttpClient::kProtocols) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, HttpClient::kProtocols) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_MAXREDIRS, HttpClient::kMaxRedirects) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.total_timeout_ms) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, cap) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
         // Ending a transfer that is still looking up its host must not wait for the lookup.
         curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_USERAGENT, HttpClient::kUserAgent) == CURLE_OK;
}

}  // namespace

HttpClient::HttpClient() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
  if (multi_) curl_multi_setopt(as_multi(multi_), CURLMOPT_MAX_TOTAL_CONNECTIONS, kMaxConnections);
}

HttpClient::~HttpClient() {
  for (auto& t : running_) {
    release(*t);
    t->result_.network_error = true;
    t->result_.error = "transfer cancelled";
    t->finished_ = true;
  }
  for (auto& t : decoding_) t->finished_ = true;
  if (multi_) curl_multi_cleanup(as_multi(multi_));
}

HttpClient& HttpClient::of(Engine& engine) {
  if (auto* client = engine.system<HttpClient>()) return *client;
  return engine.add_system<HttpClient>();
}

std::shared_ptr<HttpTransfer> HttpClient::get(const std::string& url, const HttpLimits& limits) {
  return start(url, limits, false, 0);
}

std::shared_ptr<HttpTransfer> HttpClient::get_picture(const std::string& url,
                                                      const HttpLimits& limits, int max_side) {
  return start(url, limits, true, max_side);
}

std::shared_ptr<HttpTransfer> HttpClient::start(const std::string& url, const HttpLimits& limits,
                                                bool picture, int max_side) {
  auto t = std::make_shared<HttpTransfer>();
  t->picture_ = picture;
  t->max_picture_side_ = max_side;
  t->max_body_bytes_ = limits.max_body_bytes;
  auto refuse = [&](std::string why) {
    t->result_.network_error = true;
    t->result_.error = std::move(why);
    t->finished_ = true;
    return t;
  };
  if (!is_web_address(url)) return refuse("address refused: only http and https addresses");
  CURL* easy = multi_ ? curl_easy_init() : nullptr;
  if (!easy) return refuse("cannot start a transfer");
  t->error_buffer_.assign(CURL_ERROR_SIZE + 1, '\0');
  if (!set_all(easy, t.get(), url, limits, t->error_buffer_.data(), &HttpClient::write_body)) {
    curl_easy_cleanup(easy);
    return refuse("this libcurl cannot apply the transfer limits");
  }
  if (curl_multi_add_handle(as_multi(multi_), easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    return refuse("cannot start a transfer");
  }
  t->easy_ = easy;
  running_.push_back(t);
  return t;
}

size_t HttpClient::write_body(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<HttpTransfer*>(user);
  const size_t n = size * count;
  if (n > t.max_body_bytes_ - std::min(t.max_body_bytes_, t.result_.body.size())) {
    t.over_cap_ = true;
    return 0;  // anything but n ends the transfer
  }
  t.result_.body.append(data, n);
  return n;
}

void HttpClient::after_frame_steps(Engine& engine) {
  pump();
}

void HttpClient::pump() {
  // A cancelled transfer reads nothing more.
  for (auto& t : running_)
    if (t->abandoned_) release(*t);
  std::erase_if(decoding_, [](auto& t) { return t->abandoned_; });

  if (multi_ && std::any_of(running_.begin(), running_.end(), [](auto& t) { return t->easy_; })) {
    int still_running = 0;
    curl_multi_perform(as_multi(multi_), &still_running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(as_multi(multi_), &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      // The message is freed with its handle: read it all first.
      CURL* easy = message->easy_handle;
      const CURLcode code = message->data.result;
      HttpTransfer* t = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &t);
      if (t) complete(*t, code);
    }
  }
  for (auto it = running_.begin(); it != running_.end();) {
    if ((*it)->easy_) {
      ++it;
      continue;
    }
    if ((*it)->picture_ && !(*it)->finished_ && !(*it)->abandoned_) decoding_.push_back(*it);
    it = running_.erase(it);
  }

  for (int i = 0; i < kPicturesDecodedPerFrame && !decoding_.empty(); ++i) {
    auto t = decoding_.front();
    decoding_.pop_front();
    decode(*t);
  }
}

void HttpClient::complete(HttpTransfer& t, int code) {
  auto& r = t.result_;
  long status = 0;
  curl_easy_getinfo(as_easy(t.easy_), CURLINFO_RESPONSE_CODE, &status);
  r.status = status;
  if (code != CURLE_OK) {
    r.network_error = true;
    r.body.clear();
    if (t.over_cap_ || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = fmt::format("body larger than the {} bytes allowed", t.max_body_bytes_);
    } else {
      const std::string detail = t.error_buffer_.c_str();
      r.error = one_line(detail.empty() ? curl_easy_strerror(static_cast<CURLcode>(code)) : detail);
    }
  } else if (status >= 400) {
    r.http_error = true;
    r.error = fmt::format("HTTP error {}", status);
  }
  release(t);
  // A picture that arrived still has to be decoded; everything else is final.
  if (!t.picture_ || r.network_error || r.http_error) t.finished_ = true;
}

void HttpClient::release(HttpTransfer& t) {
  if (!t.easy_) return;
  curl_multi_remove_handle(as_multi(multi_), as_easy(t.easy_));
  curl_easy_cleanup(as_easy(t.easy_));
  t.easy_ = nullptr;
}

void HttpClient::decode(HttpTransfer& t) {
  auto& r = t.result_;
  const auto* bytes = reinterpret_cast<const uint8_t*>(r.body.data());
  std::string why;
  r.texture = decode_picture({bytes, r.body.size()}, t.max_picture_side_, &why);
  if (!r.texture) {
    r.picture_error = true;
    r.error = why;
  }
  r.body.clear();
  r.body.shrink_to_fit();
  t.finished_ = true;
}

}  // namespace kick
#endif  // __EMSCRIPTEN__
