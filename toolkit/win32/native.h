// The system's headers, as the backend's files include them: after the toolkit's own headers,
// with the A/W macros that would rename the toolkit's methods (MessageBox, FindResource)
// taken back out.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h first: commctrl.h needs its types.
#include <commctrl.h>

#undef MessageBox
#undef FindResource
