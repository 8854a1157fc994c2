#pragma once
// Addresses the game may fetch or open: absolute http or https addresses with a host, in
// plain ASCII with no spaces or control characters. Anything else (file:, javascript:, a
// custom scheme, a bare path) is refused before it reaches the network or the desktop.

#include <string>
#include <string_view>

namespace kick {

// The longest address accepted.
inline constexpr size_t kMaxWebAddressLength = 2048;

bool is_web_address(std::string_view address);

// Whether a redirect from the address the game asked for may be followed: to a web address
// on the same host, or to any https one. Anywhere else (another machine of the user's
// network, say) is not the server the game was told to trust.
bool redirect_allowed(std::string_view asked, std::string_view target);

// `text` with every byte outside the unreserved set (letters, digits, "-._~") written as %XX,
// so it can sit in any part of an address without changing what the address means.
std::string percent_encode(std::string_view text);

}  // namespace kick
