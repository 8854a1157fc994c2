#include "platform/net/url_opener.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/web_address.h"

namespace kick {
namespace {

constexpr size_t kLoggedAddressLength = 120;
// Legal in an address but meaningful to a shell; desktop openers are often shell scripts, and
// no address the game builds needs them.
constexpr std::string_view kShellCharacters = "'\"`$;|<>(){}\\!*^";

// The engine holds the opener as one of its systems; it takes no part in the frame.
class UrlOpenerSlot final : public EngineSystem {
 public:
  std::unique_ptr<UrlOpener> opener = std::make_unique<RecordingUrlOpener>();
};

UrlOpenerSlot& slot(Engine& engine) {
  if (auto* s = engine.system<UrlOpenerSlot>()) return *s;
  return engine.add_system<UrlOpenerSlot>();
}

// A refused address may come from outside: it is logged short and on one line.
std::string printable(std::string_view address) {
  std::string out(address.substr(0, kLoggedAddressLength));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
  if (address.size() > kLoggedAddressLength) out += "...";
  return out;
}

}  // namespace

UrlOpener& UrlOpener::of(Engine& engine) {
  return *slot(engine).opener;
}

void UrlOpener::install(Engine& engine, std::unique_ptr<UrlOpener> opener) {
  if (opener) slot(engine).opener = std::move(opener);
}

bool UrlOpener::open(std::string_view address) {
  if (!is_web_address(address) ||
      address.find_first_of(kShellCharacters) != std::string_view::npos) {
    logf("refused to open an address that is not a plain http or https one: {}",
         printable(address));
    return false;
  }
  return open_checked(std::string(address));
}

bool RecordingUrlOpener::open_checked(const std::string& address) {
  logf("open address: {}", address);
  opened_.push_back(address);
  return true;
}

}  // namespace kick
