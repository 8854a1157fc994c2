#pragma once

namespace kick {
class Engine;
}

namespace game {

// The message popup ("Menu/MessageSystem") and the toast ("Message") templates.
void register_popup_content(kick::Engine& engine);

}  // namespace game
