#pragma once
// The store's details-page address for a package id, built from the configured form.

#include <string>
#include <string_view>

namespace game {

namespace promoted_games {

inline constexpr std::string_view kPackagePlaceholder = "{package}";

// `form` with every "{package}" replaced by the percent-encoded id. Empty when the form is
// empty or has no placeholder, the id is not a store package id, or the result is not an
// http or https address.
std::string StorePageAddress(std::string_view form, std::string_view package);

}  // namespace promoted_games

}  // namespace game
