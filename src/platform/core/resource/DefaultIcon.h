// SPDX-License-Identifier: MIT
// The icon a frame shows when its program's icon resource is missing or
// rejected: a plain window.
#pragma once

#include "core/resource/Icon.h"

namespace pm::resource {

Icon DefaultIcon();

}  // namespace pm::resource
