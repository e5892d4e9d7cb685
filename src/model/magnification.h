// SPDX-License-Identifier: MIT
// The factors the view enlarges by, whole numbers from 3 to 20: the model's
// rule. The companion's watch, the largest block the view can show, is
// sized by the smallest, so it takes them from here and not a copy.
#pragma once

#define MAGNIFICATION_MIN 3
#define MAGNIFICATION_MAX 20
