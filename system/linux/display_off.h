#pragma once

namespace sys::standin {

// Switches the display off through the first way this session offers; where it offers none,
// nothing happens.
void SwitchDisplayOffOnThisDesktop();

}  // namespace sys::standin
