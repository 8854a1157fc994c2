#ifdef __EMSCRIPTEN__
// The web build's HTTP transport: the browser makes the requests (emscripten_fetch), the
// frame moves them on exactly as libcurl's multi interface does on the desktop, under the
// same limits where a page can set them:
//  - http and https only, checked before the request and again on the address the browser
//    ended at; the browser refuses every other scheme in a redirect by itself;
//  - the connect and total time-outs, enforced by the frame (a request with no response
//    headers by the connect time-out, or not done by the total one, is aborted);
//  - the body cap, against the announced length and the bytes as they arrive;
//  - at most kMaxConnections requests on the network, the rest waiting their turn.
// The browser verifies TLS itself and cannot be told otherwise; it follows up to 20
// redirects, not kMaxRedirects, and sends its own user agent.
#include <emscripten.h>
#include <emscripten/fetch.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/net/http_transport.h"
#include "platform/net/web_address.h"

namespace kick {
namespace {

struct WebRequest {
  std::string url;
  HttpLimits limits;
  emscripten_fetch_t* fetch = nullptr;  // null until started
  double started_ms = 0;
  bool done = false;      // the browser called back with success or failure
  bool failed = false;    // ... with failure
  bool aborted = false;   // ours: a limit ended it
  bool over_cap = false;  // ... the body cap
  std::string why;        // why it was aborted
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

// The requests beyond the connections allowed wait here, in the order they came, as
// libcurl's multi interface keeps them.
class WebTransport final : public HttpTransport {
 public:
  explicit WebTransport(long max_connections) : max_connections_(max_connections) {}
  ~WebTransport() override {
    for (WebRequest* r : open_) free(r);
  }

  Request open(const std::string& url, const HttpLimits& limits, std::string*) override {
    auto* request = new WebRequest;
    request->url = url;
    request->limits = limits;
    open_.push_back(request);  // started by the next pass that has a connection free
    return request;
  }

  void pass() override {
    const double now = emscripten_get_now();
    long on_network = 0;
    for (WebRequest* r : open_) {
      if (!r->fetch) {
        if (on_network >= max_connections_) continue;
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
      const size_t cap = r->limits.max_body_bytes;
      if (announced > cap || bytes_so_far(f) > cap) {
        r->aborted = r->over_cap = true;
      } else if (f->readyState < 2 && now - r->started_ms > r->limits.connect_timeout_ms) {
        r->aborted = true;
        r->why = fmt::format("no response within {} ms", r->limits.connect_timeout_ms);
      } else if (now - r->started_ms > r->limits.total_timeout_ms) {
        r->aborted = true;
        r->why = fmt::format("not done within {} ms", r->limits.total_timeout_ms);
      }
      if (r->aborted) r->done = r->failed = true;
    }
  }

  std::optional<HttpArrival> arrival(Request handle) override {
    auto* request = static_cast<WebRequest*>(handle);
    if (!request->done) return std::nullopt;
    HttpArrival a;
    emscripten_fetch_t* f = request->fetch;
    a.status = f ? f->status : 0;
    std::string final_url;
    if (f && !request->aborted) {
      char* text = kick_request_final_url(f->id);
      final_url = text;
      std::free(text);
    }
    if (request->aborted) {
      if (request->over_cap)
        a.over_cap = true;
      else
        a.failure = request->why;
    } else if (!f || (request->failed && f->status == 0)) {
      // The browser tells a page nothing more (no host, refused, CORS, a time-out).
      a.status = 0;
      a.failure = f && f->statusText[0] ? fmt::format("network error: {}", f->statusText)
                                        : std::string("network error");
    } else if (!final_url.empty() && !is_web_address(final_url)) {
      a.failure = "redirect refused: only http and https addresses";
    } else if (!final_url.empty() && final_url != request->url &&
               !redirect_allowed(request->url, final_url)) {
      // The browser followed it already; what it brought is not used.
      a.failure = "redirect refused: only to the same host, or to https";
    } else if (f->numBytes > request->limits.max_body_bytes) {
      a.over_cap = true;
    } else {
      a.body.assign(f->data ? f->data : "", static_cast<size_t>(f->numBytes));
    }
    return a;
  }

  void close(Request handle) override {
    auto* request = static_cast<WebRequest*>(handle);
    std::erase(open_, request);
    free(request);
  }

 private:
  static void free(WebRequest* request) {
    if (request->fetch) {
      if (!request->done || request->aborted) kick_abort_request(request->fetch->id);
      // Closing calls the failure handler of a fetch in flight: it finds the request still here.
      emscripten_fetch_close(request->fetch);
    }
    delete request;
  }

  long max_connections_;
  std::vector<WebRequest*> open_;  // between open() and close(), in the order they came
};

}  // namespace

std::unique_ptr<HttpTransport> make_http_transport(long max_connections) {
  return std::make_unique<WebTransport>(max_connections);
}

}  // namespace kick
#endif  // __EMSCRIPTEN__
