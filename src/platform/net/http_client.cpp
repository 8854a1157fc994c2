/*
 * Carries GET transfers from start to a final result, one pump per frame. A transfer sits in
 * running_ while the transport holds its request; complete then fills in the result and releases
 * the request. A picture whose body arrived moves on to decoding_, and the others leave the
 * client. Callers share each transfer through a shared_ptr and watch finished_, which is set only
 * once the result will not change any more.
 */
#include "platform/net/http_client.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/net/http_transport.h"
#include "platform/net/picture_decoder.h"
#include "platform/net/web_address.h"
#include "platform/render/render_data.h"

namespace kick {

HttpClient::HttpClient() : transport_(make_http_transport(kMaxConnections)) {}

// Callers may still hold these transfers, so each is marked finished. Requests are closed here,
// while transport_ still exists.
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
  // A refused transfer is returned already finished and never enters running_, so its caller can
  // see the refusal without waiting for a pump.
  auto refuse = [&](std::string why) {
    t->result_.network_error = true;
    t->result_.error = std::move(why);
    t->finished_ = true;
    return t;
  };
  if (!is_web_address(url)) return refuse("address refused: only http and https addresses");
  std::string why;
  t->request_ = transport_->open(url, limits, &why);
  if (!t->request_) return refuse(why);
  running_.push_back(t);
  return t;
}

void HttpClient::after_frame_steps(Engine& engine) {
  pump();
}

void HttpClient::pump() {
  // A cancelled transfer reads nothing more.
  for (auto& t : running_)
    if (t->abandoned_) release(*t);
  std::erase_if(decoding_, [](auto& t) { return t->abandoned_; });

  // With no request open, the transport is not called at all.
  if (std::any_of(running_.begin(), running_.end(), [](auto& t) { return t->request_; })) {
    transport_->pass();
    for (auto& t : running_)
      if (t->request_)
        if (std::optional<HttpArrival> arrival = transport_->arrival(t->request_))
          complete(*t, std::move(*arrival));
  }
  // A null request_ marks a transfer that is through with the network, whether completed or
  // abandoned. Only a picture still lacking its final result goes on to decoding_.
  for (auto it = running_.begin(); it != running_.end();) {
    if ((*it)->request_) {
      ++it;
      continue;
    }
    if ((*it)->picture_ && !(*it)->finished_ && !(*it)->abandoned_) decoding_.push_back(*it);
    it = running_.erase(it);
  }
  decode_pictures();
}

void HttpClient::complete(HttpTransfer& t, HttpArrival arrival) {
  auto& r = t.result_;
  r.status = arrival.status;
  if (arrival.over_cap) {
    t.over_cap_ = true;
    r.network_error = true;
    r.error = fmt::format("body larger than the {} bytes allowed", t.max_body_bytes_);
  } else if (arrival.failure) {
    r.network_error = true;
    r.error = std::move(*arrival.failure);
  } else {
    r.body = std::move(arrival.body);
    // The body is kept with an error status too: a 404 page stays readable beside http_error.
    if (r.status >= 400) {
      r.http_error = true;
      r.error = fmt::format("HTTP error {}", r.status);
    }
  }
  release(t);
  // A picture that arrived still has to be decoded; everything else is final.
  if (!t.picture_ || r.network_error || r.http_error) t.finished_ = true;
}

// Clearing request_ makes a second call harmless and is what lets pump drop the transfer from
// running_.
void HttpClient::release(HttpTransfer& t) {
  if (!t.request_) return;
  transport_->close(t.request_);
  t.request_ = nullptr;
}

void HttpClient::decode_pictures() {
  // The oldest picture goes first. With a budget of one, three pictures arriving in the same pass
  // are finished in that pass and the two after it.
  for (int i = 0; i < kPicturesDecodedPerFrame && !decoding_.empty(); ++i) {
    auto t = decoding_.front();
    decoding_.pop_front();
    decode(*t);
  }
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
  // `bytes` points into the body, so it can be emptied only after decoding; the caller gets the
  // texture without the encoded data.
  r.body.clear();
  r.body.shrink_to_fit();
  t.finished_ = true;
}

}  // namespace kick
