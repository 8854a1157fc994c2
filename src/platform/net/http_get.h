#pragma once
// HTTP GETs for routines:
//
//   Routine Feed::Fetch(std::string url) {
//     HttpResult result = co_await http_get(engine(), url);
//     if (result.network_error) co_return;
//     ...
//   }
//
// The routine resumes in the frame its transfer ends. A routine dropped while it waits (its
// owner destroyed) is never resumed, and its transfer is ended at the client's next pass.

#include <memory>
#include <string>

#include "platform/core/routine.h"
#include "platform/net/http_result.h"
#include "platform/net/picture_decoder.h"

namespace kick {

class Engine;
class HttpTransfer;

class HttpAwaitable {
 public:
  HttpAwaitable(Engine& engine, std::string url, HttpLimits limits, bool picture, int max_side);
  HttpAwaitable(HttpAwaitable&& other) noexcept;
  HttpAwaitable& operator=(HttpAwaitable&&) = delete;
  ~HttpAwaitable();

  bool await_ready() const noexcept { return false; }
  // Starts the transfer; false (resume at once) when it was refused on the spot.
  bool await_suspend(Routine::Handle handle);

 protected:
  TextureResult take();

 private:
  Engine* engine_;
  std::string url_;
  HttpLimits limits_;
  bool picture_;
  int max_side_;
  std::shared_ptr<HttpTransfer> transfer_;  // once started
};

struct HttpGet : HttpAwaitable {
  using HttpAwaitable::HttpAwaitable;
  HttpResult await_resume() { return take(); }
};

struct HttpGetTexture : HttpAwaitable {
  using HttpAwaitable::HttpAwaitable;
  TextureResult await_resume() { return take(); }
};

inline HttpGet http_get(Engine& engine, std::string url, HttpLimits limits = {}) {
  return HttpGet(engine, std::move(url), limits, false, 0);
}

// The body is decoded into a texture of at most `max_side` pixels each way; a body that is
// no such picture gives no texture and picture_error.
inline HttpGetTexture http_get_texture(Engine& engine, std::string url, HttpLimits limits = {},
                                       int max_side = kMaxPictureSide) {
  return HttpGetTexture(engine, std::move(url), limits, true, max_side);
}

}  // namespace kick
