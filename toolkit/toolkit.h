// Everything the application's forms use of the toolkit.
#pragma once

#include "toolkit/core/Application.h"
#include "toolkit/core/Buttons.h"
#include "toolkit/core/ComboBox.h"
#include "toolkit/core/Controls.h"
#include "toolkit/core/Conversions.h"
#include "toolkit/core/Edit.h"
#include "toolkit/core/Exception.h"
#include "toolkit/core/Form.h"
#include "toolkit/core/Static.h"
#include "toolkit/core/Timer.h"
