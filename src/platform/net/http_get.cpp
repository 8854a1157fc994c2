/*
 * Ties a routine's co_await to an HttpTransfer: await_suspend starts it and leaves a readiness
 * check in the promise, and take moves the result out on resumption.
 */
#include "platform/net/http_get.h"

#include "platform/net/http_client.h"

namespace kick {

HttpAwaitable::HttpAwaitable(Engine& engine, std::string url, HttpLimits limits, bool picture,
                             int max_side)
    : engine_(&engine),
      url_(std::move(url)),
      limits_(limits),
      picture_(picture),
      max_side_(max_side) {}

// The moved-from object is left with a null transfer_, so its destructor abandons nothing.
HttpAwaitable::HttpAwaitable(HttpAwaitable&& other) noexcept
    : engine_(other.engine_),
      url_(std::move(other.url_)),
      limits_(other.limits_),
      picture_(other.picture_),
      max_side_(other.max_side_),
      transfer_(std::move(other.transfer_)) {}

HttpAwaitable::~HttpAwaitable() {
  if (transfer_ && !transfer_->finished()) transfer_->abandon();
}

bool HttpAwaitable::await_suspend(Routine::Handle handle) {
  HttpClient& client = HttpClient::of(*engine_);
  transfer_ = picture_ ? client.get_picture(url_, limits_, max_side_) : client.get(url_, limits_);
  if (transfer_->finished()) return false;
  // The check holds its own shared_ptr, so it does not depend on this awaitable's address or
  // lifetime.
  handle.promise().ready = [t = transfer_] { return t->finished(); };
  return true;
}

TextureResult HttpAwaitable::take() {
  if (!transfer_) return {};
  return transfer_->take_result();
}

}  // namespace kick
