#pragma once
// HTTP GETs driven from the frame: once a frame, just before the routines are resumed, the
// client moves every transfer on as far as it can without waiting and finishes the ones
// that are done, so a routine resumes in the frame its transfer ends. There is no thread
// of ours and the frame never blocks on the network. The wire is this build's transport
// (libcurl on the desktop, the browser on the web: http_transport.h); what a transfer
// gives back, and when, is the client's and the same in both.
//
// Every transfer: http and https only, also after a redirect; at most kMaxRedirects of
// them, each only to the same host or to https (redirect_allowed); TLS peers and host names
// verified; the connect and total time-outs and the body
// cap of its HttpLimits (the cap counts the bytes as they arrive, whatever the server
// announced); at most kMaxConnections on the network, the rest waiting their turn.
// Pictures are decoded at most kPicturesDecodedPerFrame a frame (decode_pictures).

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/net/http_result.h"
#include "platform/net/http_transport.h"

namespace kick {

// One GET, shared by the client and the routine waiting for it.
class HttpTransfer {
 public:
  bool finished() const { return finished_; }
  // The waiting routine went away: the client ends the transfer at its next pass.
  void abandon() { abandoned_ = true; }
  bool abandoned() const { return abandoned_; }
  TextureResult take_result() { return std::move(result_); }

 private:
  friend class HttpClient;
  HttpTransport::Request request_ = nullptr;  // the transport's, while on the network
  bool picture_ = false;                      // decode the body into a texture
  int max_picture_side_ = 0;                  // pixels
  size_t max_body_bytes_ = 0;                 // the cap the write callback enforces
  bool over_cap_ = false;                     // the cap ended it
  bool finished_ = false;                     // the result is final
  bool abandoned_ = false;                    // nobody waits for it any more
  TextureResult result_;
};

class HttpClient final : public EngineSystem {
 public:
  static constexpr const char* kProtocols = "http,https";
  static constexpr long kMaxRedirects = 3;
  static constexpr long kMaxConnections = 6;  // transfers beyond this wait their turn
  static constexpr int kPicturesDecodedPerFrame = 1;
  static constexpr const char* kUserAgent = "Kickabout";

  HttpClient();
  ~HttpClient() override;

  // The engine's client, added on first use.
  static HttpClient& of(Engine& engine);

  // Starts a GET of `url`. An address that is not http or https finishes at once with a
  // network error; otherwise the transfer finishes in a later frame.
  std::shared_ptr<HttpTransfer> get(const std::string& url, const HttpLimits& limits);
  // The same, with the body decoded into a texture no wider or taller than `max_side`.
  std::shared_ptr<HttpTransfer> get_picture(const std::string& url, const HttpLimits& limits,
                                            int max_side);

  // Transfers on the network or waiting to be decoded.
  size_t active_count() const { return running_.size() + decoding_.size(); }

  void after_frame_steps(Engine& engine) override;
  // One pass of the transfers, as the frame makes it (tests call it between frames too).
  void pump();

 private:
  std::shared_ptr<HttpTransfer> start(const std::string& url, const HttpLimits& limits,
                                      bool picture, int max_side);
  void complete(HttpTransfer& transfer, HttpArrival arrival);
  void release(HttpTransfer& transfer);
  // The pictures' step: those whose bodies are in, decoded under the frame's budget.
  void decode_pictures();
  void decode(HttpTransfer& transfer);

  std::unique_ptr<HttpTransport> transport_;
  std::vector<std::shared_ptr<HttpTransfer>> running_;  // on the network
  std::deque<std::shared_ptr<HttpTransfer>> decoding_;  // body in, picture not yet decoded
};

}  // namespace kick
