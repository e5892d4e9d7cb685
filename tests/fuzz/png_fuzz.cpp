// SPDX-License-Identifier: MIT
// The PNG reader: any file is either read or refused with a PngError. A
// picture read has sides within the limit, reads the same when only a part
// is asked for, and a small one written out reads back pixel for pixel.
#include <algorithm>

#include "FuzzSupport.h"
#include "gfx/Png.h"
#include "gfx/Surface.h"

namespace {

// The upper-left corners agree (rows counted from the top, as memory holds them).
bool SameCorner(const pm::Surface &whole, const pm::Surface &part) {
  for (LONG top = 0; top < part.Height(); ++top) {
    const pm::Pixel *a = part.Data() + top * part.Width();
    if (!std::equal(a, a + part.Width(), whole.Data() + top * whole.Width())) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string path = fuzz::ScratchFolder() + "/in.png";
  fuzz::WriteFile(path, fuzz::AsText(data, size));
  pm::Surface picture;
  try {
    pm::ReadPng(path, picture);
  } catch (const pm::PngError &error) {
    FUZZ_CHECK(std::string_view(error.what()).starts_with(path + ": "));
    return 0;
  }
  FUZZ_CHECK(picture.Width() >= 1 && picture.Width() <= pm::kMaxPngSide);
  FUZZ_CHECK(picture.Height() >= 1 && picture.Height() <= pm::kMaxPngSide);

  pm::Surface part;
  pm::ReadPng(path, part, std::max<LONG>(1, picture.Width() / 2), std::max<LONG>(1, picture.Height() - 1));
  FUZZ_CHECK(part.Width() == std::max<LONG>(1, picture.Width() / 2));
  FUZZ_CHECK(part.Height() == std::max<LONG>(1, picture.Height() - 1));
  FUZZ_CHECK(SameCorner(picture, part));

  if (picture.Width() * picture.Height() > 256 * 256) return 0;  // keep each run quick
  const std::string out = fuzz::ScratchFolder() + "/out.png";
  pm::WritePng(picture, out);
  pm::Surface again;
  pm::ReadPng(out, again);
  FUZZ_CHECK(again.Width() == picture.Width() && again.Height() == picture.Height());
  FUZZ_CHECK(SameCorner(picture, again));
  return 0;
}
