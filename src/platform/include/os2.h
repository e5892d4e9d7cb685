// SPDX-License-Identifier: MIT
// The Presentation Manager API, as a program includes it.
#pragma once

#include "os2def.h"
#include "pmwin.h"
#include "pmshl.h"
#include "pmgpi.h"
#include "pmmenu.h"
#include "pmmsgbox.h"
#include "pmswitch.h"
