// SPDX-License-Identifier: MIT
// pmrc: the resource compiler. Turns resource files into the C++ source of
// an executable's resource table (core/resource/ResourceTable.h).
//
//   pmrc OUTPUT.cpp TYPE ID FILE [TYPE ID FILE]...
//
// TYPE is a number or a name such as RT_POINTER; ID is a number. The output
// is written only when everything could be read.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/resource/ResourceSource.h"

namespace {

using pm::resource::ResourceInput;

std::vector<std::uint8_t> ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return bytes;
}

ResourceInput ReadInput(const std::string &type, const std::string &id, const std::string &path) {
  auto t = pm::resource::ParseResourceType(type);
  if (!t) throw std::runtime_error("not a resource type: " + type);
  auto i = pm::resource::ParseResourceId(id);
  if (!i) throw std::runtime_error("not a resource id (1 to 65535): " + id);
  return {*t, *i, path, ReadFile(path)};
}

void WriteFile(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::remove(path.c_str());
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || (args.size() - 1) % 3 != 0) {
    std::fprintf(stderr, "usage: pmrc OUTPUT.cpp TYPE ID FILE [TYPE ID FILE]...\n");
    return 2;
  }
  try {
    std::vector<ResourceInput> inputs;
    for (std::size_t i = 1; i < args.size(); i += 3) inputs.push_back(ReadInput(args[i], args[i + 1], args[i + 2]));
    WriteFile(args[0], pm::resource::ResourceTableSource(inputs));
  } catch (const std::exception &e) {
    std::fprintf(stderr, "pmrc: %s\n", e.what());
    return 1;
  }
  return 0;
}
