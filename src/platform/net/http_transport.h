#pragma once
// The wire under the HTTP client: libcurl's multi interface on the desktop
// (http_transport_curl.cpp), the browser's requests in the web build
// (http_transport_web.cpp). A transport carries requests and says how each ended; the
// client above it keeps the transfers, their results, the abandoned ones and the
// pictures' decoding, the same in both builds.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/http_result.h"

namespace kick {

// How a request ended, as the wire saw it.
struct HttpArrival {
  long status = 0;                     // of the last response; 0 when none came
  std::string body;                    // what arrived
  bool over_cap = false;               // the body cap ended it
  std::optional<std::string> failure;  // no complete response: why, one printable line
};

class HttpTransport {
 public:
  using Request = void*;  // the transport's own, from open() to close()

  virtual ~HttpTransport() = default;

  // Puts a request of an http or https address on its way under `limits`; a request
  // beyond the connections allowed waits its turn. None, with `why`, when it cannot.
  virtual Request open(const std::string& url, const HttpLimits& limits, std::string* why) = 0;
  // Moves every open request on as far as it can without waiting.
  virtual void pass() = 0;
  // How the request ended, once it has.
  virtual std::optional<HttpArrival> arrival(Request request) = 0;
  // Stops the request if it still runs, and frees it.
  virtual void close(Request request) = 0;
};

// This build's transport, allowing `max_connections` requests on the network at once.
std::unique_ptr<HttpTransport> make_http_transport(long max_connections);

}  // namespace kick
