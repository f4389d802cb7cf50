// The display-off module's entry points (display_off_module.h): the only symbols it exports.
#include "system/linux/display.h"
#include "system/linux/display_off_module.h"
#include "system/linux/display_wlroots.h"

extern "C" {

__attribute__((visibility("default"))) sys::standin::WaylandOutputPower moxel_switch_outputs_off_through_wlroots() {
  return sys::standin::SwitchOutputsOffThroughWlroots();
}

__attribute__((visibility("default"))) void moxel_switch_display_off_through_x11() {
  sys::standin::SwitchDisplayOffWithin(sys::standin::MakeX11DisplayPort());
}

}  // extern "C"
