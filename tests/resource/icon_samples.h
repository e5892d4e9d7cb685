// SPDX-License-Identifier: MIT
// Icons the resource tests share.
#pragma once

#include "core/resource/Icon.h"

namespace pm::resource::testing {

// All four kinds of pixel in a pattern that differs from row to row and is
// not symmetric, so a swapped plane, a mirrored row or rows read in the
// wrong order all show.
inline Icon Sampler() {
  Icon icon;
  for (LONG y = 0; y < Icon::kSize; ++y)
    for (LONG x = 0; x < Icon::kSize; ++x) icon.Set(x, y, static_cast<IconPixel>((x + 3 * y + x * y / 5) % 4));
  icon.SetHotspot({5, 27});
  return icon;
}

}  // namespace pm::resource::testing
