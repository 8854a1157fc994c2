#include "ads/store_page.h"

#include "ads/promoted_games_feed.h"
#include "platform/net/web_address.h"

namespace game {

namespace promoted_games {

std::string StorePageAddress(std::string_view form, std::string_view package) {
  if (form.find(kPackagePlaceholder) == std::string_view::npos) return {};
  if (!IsStorePackageId(package)) return {};
  // Checked ids hold nothing to encode today; encoding anyway keeps the address intact if
  // the check ever lets more through.
  const std::string encoded = kick::percent_encode(package);
  std::string address;
  for (size_t at = 0;;) {
    const size_t hole = form.find(kPackagePlaceholder, at);
    address.append(form.substr(at, hole - at));
    if (hole == std::string_view::npos) break;
    address += encoded;
    at = hole + kPackagePlaceholder.size();
  }
  return kick::is_web_address(address) ? address : std::string();
}

}  // namespace promoted_games

}  // namespace game
