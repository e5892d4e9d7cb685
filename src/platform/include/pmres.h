// SPDX-License-Identifier: MIT
// Resource types, as resource files and the runtime number them.
#pragma once

#define RT_POINTER 1
#define RT_BITMAP 2
#define RT_MENU 3
#define RT_DIALOG 4
#define RT_STRING 5
#define RT_RCDATA 9
