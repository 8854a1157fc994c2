#pragma once
// What an HTTP GET gives back, and the limits every transfer runs under.

#include <cstddef>
#include <memory>
#include <string>

namespace kick {

struct Texture;

// Per-transfer limits. The defaults suit small documents; a caller that expects less
// asks for less.
struct HttpLimits {
  static constexpr size_t kDefaultMaxBodyBytes = 1024 * 1024;
  static constexpr long kDefaultConnectTimeoutMs = 10'000;
  static constexpr long kDefaultTotalTimeoutMs = 30'000;

  size_t max_body_bytes = kDefaultMaxBodyBytes;        // a longer body ends the transfer
  long connect_timeout_ms = kDefaultConnectTimeoutMs;  // to reach the server
  long total_timeout_ms = kDefaultTotalTimeoutMs;      // for the whole transfer, redirects too
};

struct HttpResult {
  std::string body;            // what arrived, also with an HTTP error status
  long status = 0;             // of the last response; 0 when none came
  bool network_error = false;  // no complete response: no host, no connection, a time-out,
                               // an address or redirect refused, a limit passed
  bool http_error = false;     // a complete response with a status of 400 or more
  std::string error;           // what went wrong, one line for the log; empty on success
};

struct TextureResult : HttpResult {
  std::shared_ptr<Texture> texture;  // null unless a picture within the limits arrived
  bool picture_error = false;        // the body arrived but is not a picture the game accepts
};

}  // namespace kick
