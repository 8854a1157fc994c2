#ifdef __EMSCRIPTEN__
// The web build's HTTP client: the browser makes the requests (emscripten_fetch), the
// frame moves them on exactly as libcurl's multi interface does on the desktop, under the
// same limits where a page can set them:
//  - http and https only, checked before the request and again on the address the browser
//    ended at; the browser refuses every other scheme in a redirect by itself;
//  - the connect and total time-outs, enforced by the frame (a request with no response
//    headers by the connect time-out, or not done by the total one, is aborted);
//  - the body cap, against the announced length and the bytes as they arrive;
//  - at most kMaxConnections requests on the network, the rest waiting their turn;
//  - one picture decoded a frame.
// The browser verifies TLS itself and cannot be told otherwise; it follows up to 20
// redirects, not kMaxRedirects, and sends its own user agent.
#include <emscripten.h>
#include <emscripten/fetch.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "platform/net/http_client.h"
#include "platform/net/picture_decoder.h"
#include "platform/net/web_address.h"
#include "platform/render/render_data.h"

namespace kick {
namespace {

// A request of the page; the transfer's `easy_` points at it while it is open.
struct WebRequest {
  std::string url;
  HttpLimits limits;
  emscripten_fetch_t* fetch = nullptr;  // null until started
  double started_ms = 0;
  bool done = false;     // the browser called back with success or failure
  bool failed = false;   // ... with failure
  bool aborted = false;  // ours: a limit ended it
  std::string why;       // why it was aborted
};

// The browser's request object is dropped with its fetch but not stopped: stop it first
// and silence it, so that nothing it does later reaches freed memory.
EM_JS(void, kick_abort_request, (unsigned id), {
  var xhr = Fetch.xhrs[id - 1];
  if (!xhr) return;
  xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
  xhr.abort();
});

// The address the request ended at, after any redirects (empty before the response).
EM_JS(char*, kick_request_final_url, (unsigned id), {
  var xhr = Fetch.xhrs[id - 1];
  var url = xhr && xhr.responseURL ? xhr.responseURL : "";
  var length = lengthBytesUTF8(url) + 1;
  var text = _malloc(length);
  stringToUTF8(url, text, length);
  return text;
});

void on_done(emscripten_fetch_t* fetch) {
  static_cast<WebRequest*>(fetch->userData)->done = true;
}

void on_failed(emscripten_fetch_t* fetch) {
  auto* r = static_cast<WebRequest*>(fetch->userData);
  r->done = true;
  r->failed = true;
}

uint64_t bytes_so_far(const emscripten_fetch_t* fetch) {
  // Without streaming, the progress events keep the running count here.
  return std::max<uint64_t>(fetch->dataOffset + fetch->numBytes, fetch->numBytes);
}

}  // namespace

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
  for (auto& t : running_) {
    release(*t);
    t->result_.network_error = true;
    t->result_.error = "transfer cancelled";
    t->finished_ = true;
  }
  for (auto& t : decoding_) t->finished_ = true;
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
  if (!is_web_address(url)) {
    t->result_.network_error = true;
    t->result_.error = "address refused: only http and https addresses";
    t->finished_ = true;
    return t;
  }
  auto* request = new WebRequest;
  request->url = url;
  request->limits = limits;
  t->easy_ = request;  // started by the next pass that has a connection free
  running_.push_back(t);
  return t;
}

void HttpClient::after_frame_steps(Engine& engine) {
  pump();
}

void HttpClient::pump() {
  for (auto& t : running_)
    if (t->abandoned_) release(*t);
  std::erase_if(decoding_, [](auto& t) { return t->abandoned_; });

  const double now = emscripten_get_now();
  long on_network = 0;
  for (auto& t : running_) {
    auto* r = static_cast<WebRequest*>(t->easy_);
    if (!r) continue;
    if (!r->fetch) {
      if (on_network >= kMaxConnections) continue;
      emscripten_fetch_attr_t attr;
      emscripten_fetch_attr_init(&attr);
      std::strcpy(attr.requestMethod, "GET");
      attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
      attr.timeoutMSecs = static_cast<uint32_t>(std::max(1L, r->limits.total_timeout_ms));
      attr.onsuccess = on_done;
      attr.onerror = on_failed;
      attr.userData = r;
      r->started_ms = now;
      r->fetch = emscripten_fetch(&attr, r->url.c_str());
      if (!r->fetch) {
        r->done = r->failed = true;
        continue;
      }
    }
    ++on_network;
    emscripten_fetch_t* f = r->fetch;
    if (r->done) continue;
    const uint64_t announced = f->totalBytes;
    if (announced > t->max_body_bytes_ || bytes_so_far(f) > t->max_body_bytes_) {
      t->over_cap_ = true;
      r->aborted = true;
      r->why = fmt::format("body larger than the {} bytes allowed", t->max_body_bytes_);
    } else if (f->readyState < 2 && now - r->started_ms > r->limits.connect_timeout_ms) {
      r->aborted = true;
      r->why = fmt::format("no response within {} ms", r->limits.connect_timeout_ms);
    } else if (now - r->started_ms > r->limits.total_timeout_ms) {
      r->aborted = true;
      r->why = fmt::format("not done within {} ms", r->limits.total_timeout_ms);
    }
    if (r->aborted) r->done = r->failed = true;
  }

  for (auto& t : running_) {
    auto* r = static_cast<WebRequest*>(t->easy_);
    if (r && r->done) complete(*t, 0);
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

void HttpClient::complete(HttpTransfer& t, int) {
  auto* request = static_cast<WebRequest*>(t.easy_);
  auto& r = t.result_;
  emscripten_fetch_t* f = request->fetch;
  r.status = f ? f->status : 0;
  std::string final_url;
  if (f && !request->aborted) {
    char* text = kick_request_final_url(f->id);
    final_url = text;
    std::free(text);
  }
  if (request->aborted) {
    r.network_error = true;
    r.error = request->why;
  } else if (!f || (request->failed && f->status == 0)) {
    // The browser tells a page nothing more (no host, refused, CORS, a time-out).
    r.network_error = true;
    r.status = 0;
    r.error = f && f->statusText[0] ? fmt::format("network error: {}", f->statusText)
                                    : std::string("network error");
  } else if (!final_url.empty() && !is_web_address(final_url)) {
    r.network_error = true;
    r.error = "redirect refused: only http and https addresses";
  } else if (f->numBytes > t.max_body_bytes_) {
    t.over_cap_ = true;
    r.network_error = true;
    r.error = fmt::format("body larger than the {} bytes allowed", t.max_body_bytes_);
  } else {
    r.body.assign(f->data ? f->data : "", static_cast<size_t>(f->numBytes));
    if (f->status >= 400) {
      r.http_error = true;
      r.error = fmt::format("HTTP error {}", f->status);
    }
  }
  if (r.network_error) r.body.clear();
  release(t);
  if (!t.picture_ || r.network_error || r.http_error) t.finished_ = true;
}

void HttpClient::release(HttpTransfer& t) {
  auto* request = static_cast<WebRequest*>(t.easy_);
  if (!request) return;
  if (request->fetch) {
    if (!request->done || request->aborted) kick_abort_request(request->fetch->id);
    // Closing calls the failure handler of a fetch in flight: it finds the request still here.
    emscripten_fetch_close(request->fetch);
  }
  delete request;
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
