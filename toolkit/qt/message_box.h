// The modal message box of the Qt backend.
#pragma once

#include <string>

namespace tk::qt {

// A QMessageBox with the caption and text exactly as given (plain text, line feeds kept), the
// icon the flags name and one OK button, centred on the screen of the window that was active.
// Runs its own loop, so messages (timer ticks among them) go on; returns the button: kIdOk.
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags);

}  // namespace tk::qt
