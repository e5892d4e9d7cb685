// SPDX-License-Identifier: MIT
// pack_icon SOURCE OUTPUT: packs an icon source (a picture and its hot spot,
// see core/resource/IconPicture.h) into the platform's 288-byte icon.
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "core/resource/IconFormat.h"
#include "core/resource/IconPicture.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pack_icon SOURCE OUTPUT\n");
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error("cannot open the source");
    std::ostringstream text;
    text << in.rdbuf();
    const pm::resource::IconFile bytes = pm::resource::EncodeIcon(pm::resource::IconFromSource(text.str()));
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::remove(argv[2]);
      throw std::runtime_error(std::string("cannot write ") + argv[2]);
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "pack_icon: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
