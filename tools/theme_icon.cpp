// SPDX-License-Identifier: MIT
#include "theme_icon.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <variant>
#include <vector>

#include "core/resource/IconFormat.h"

namespace theme_icon {

using pm::resource::Icon;
using pm::resource::IconPixel;

Icon ReadIcon(const char *path) {
  // Binary mode keeps the packed bytes exact where text mode would translate line endings.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the icon");
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto decoded = pm::resource::DecodeIcon(bytes);
  // Decoding reports failure through the variant, so throwing here guarantees that the std::get
  // below finds an Icon.
  if (const auto *error = std::get_if<pm::resource::IconError>(&decoded)) throw std::runtime_error(Describe(*error));
  return std::get<Icon>(decoded);
}

std::optional<Rgba> ColourOf(IconPixel p) {
  switch (p) {
    case IconPixel::White:
      return Rgba{255, 255, 255, 255};
    case IconPixel::Transparent:
      return std::nullopt;
    // Both leave the switch for the shared opaque black below, as would a value outside the
    // enumerators; only Transparent yields no colour.
    case IconPixel::Black:
    case IconPixel::Invert:
      break;
  }
  return Rgba{0, 0, 0, 255};
}

}  // namespace theme_icon
