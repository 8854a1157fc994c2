#pragma once
// Opens web addresses with the desktop's own handler (a browser, a store client) through
// SDL, which starts it with an argument vector, never through a shell.

#include "platform/net/url_opener.h"

namespace kick::window {

class SdlUrlOpener final : public UrlOpener {
 protected:
  bool open_checked(const std::string& address) override;
};

}  // namespace kick::window
