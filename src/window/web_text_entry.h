#pragma once
// A phone's browser shows its on-screen keyboard only for a focused text element, and a
// page's canvas is none: while a text field edits, the web build has the page focus a
// hidden input of its own (page.js), whose typing comes back here as SDL text events.
// Elsewhere this does nothing.

namespace kick::window {

void web_text_entry(bool on);

}  // namespace kick::window
