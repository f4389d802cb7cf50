// Everything the application's forms use of the toolkit.
#pragma once

#include "toolkit/core/application.h"
#include "toolkit/core/buttons.h"
#include "toolkit/core/combo_box.h"
#include "toolkit/core/controls.h"
#include "toolkit/core/conversions.h"
#include "toolkit/core/edit.h"
#include "toolkit/core/exception.h"
#include "toolkit/core/form.h"
#include "toolkit/core/static.h"
#include "toolkit/core/timer.h"
