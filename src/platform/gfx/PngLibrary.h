// SPDX-License-Identifier: MIT
// libpng, loaded the first time a PNG is read or written. Programs on the
// X11 desktop never touch one, and linking it would load libpng, zlib and
// libm into every one of them at start: about half a megabyte resident.
#pragma once

#include <png.h>

namespace pm {

// clang-format off
#define PM_PNG_FUNCTIONS(F) \
  F(create_info_struct) \
  F(create_read_struct) \
  F(create_write_struct) \
  F(destroy_read_struct) \
  F(destroy_write_struct) \
  F(get_error_ptr) \
  F(get_image_height) \
  F(get_image_width) \
  F(get_rowbytes) \
  F(init_io) \
  F(read_end) \
  F(read_info) \
  F(read_row) \
  F(read_update_info) \
  F(set_bgr) \
  F(set_expand) \
  F(set_filler) \
  F(set_gray_to_rgb) \
  F(set_IHDR) \
  F(set_interlace_handling) \
  F(set_longjmp_fn) \
  F(set_scale_16) \
  F(set_sig_bytes) \
  F(set_strip_alpha) \
  F(set_user_limits) \
  F(sig_cmp) \
  F(write_end) \
  F(write_image) \
  F(write_info)
// clang-format on

// The functions the runtime uses, each named as libpng names it without
// its "png_" prefix.
struct PngLibrary {
#define PM_PNG_POINTER(name) decltype(&png_##name) name;
  PM_PNG_FUNCTIONS(PM_PNG_POINTER)
#undef PM_PNG_POINTER
};

// Loads libpng on the first call; throws PngError when it cannot.
const PngLibrary &LoadPng();

}  // namespace pm
