#pragma once
// A phone's browser shows its on-screen keyboard only for a focused text element, and a
// page's canvas is none: while a text field edits, the web build has the page focus a
// hidden input of its own (page.js), whose typing comes back here as SDL text events, and
// the characters a keyboard takes back (a corrected word) as an event of the type below.
// Elsewhere this does nothing.

#include <cstdint>

namespace kick::window {

void web_text_entry(bool on);
// The SDL event type whose `user.code` is a count of characters to take back; 0 (none)
// outside the web build.
uint32_t web_erase_event_type();

}  // namespace kick::window
