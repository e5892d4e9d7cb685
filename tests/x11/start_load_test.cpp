// SPDX-License-Identifier: MIT
// What the loader does before Zoomlet's first request, at every start, on a
// machine where each library costs some 40 us and each CPUID instruction 5
// (a virtual machine's): of the X libraries only XCB and its own, and no
// function of the runtime's chosen by the processor's features at load.
#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zoomlet_x11.h"

namespace x11_test {
namespace {

TEST(StartLoad, ABareXStartMapsNoExtensionsLibraryOfXcbNorXlibNorLibpng) {
  Probe probe;
  ZoomletSession session;
  session.Start("bare");
  ASSERT_TRUE(WaitForWindow(probe, "Zoomlet")) << session.Errors("bare");
  std::ifstream maps("/proc/" + std::to_string(session.Pid("bare")) + "/maps");
  const std::string mapped{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
  ASSERT_NE(mapped.find("/libxcb.so"), std::string::npos) << mapped;
  for (const char *library : {"libxcb-shm", "libxcb-randr", "libxcb-damage", "libxcb-xfixes", "libxcb-xinput",
                              "libxcb-sync", "libX11", "libpng"}) {
    EXPECT_EQ(mapped.find(library), std::string::npos) << library << " is mapped";
  }
  session.Kill("bare");
}

// The IFUNC relocations of a 64-bit ELF file's dynamic relocation tables.
int IfuncRelocations(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Elf64_Ehdr header{};
  if (file.size() < sizeof header) return -1;
  std::memcpy(&header, file.data(), sizeof header);
  int found = 0;
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section{};
    const std::size_t at = header.e_shoff + std::size_t{i} * header.e_shentsize;
    if (at + sizeof section > file.size()) return -1;
    std::memcpy(&section, file.data() + at, sizeof section);
    if (section.sh_type != SHT_RELA || section.sh_offset + section.sh_size > file.size()) continue;
    for (std::size_t r = 0; r + sizeof(Elf64_Rela) <= section.sh_size; r += sizeof(Elf64_Rela)) {
      Elf64_Rela rela{};
      std::memcpy(&rela, file.data() + section.sh_offset + r, sizeof rela);
      if (ELF64_R_TYPE(rela.r_info) == R_X86_64_IRELATIVE) ++found;
    }
  }
  return found;
}

#if defined(__x86_64__)
TEST(StartLoad, TheRuntimeHasNoFunctionChosenAtLoad) {
  // libgcc's resolver for target_clones asks the processor a dozen times.
  ASSERT_TRUE(std::filesystem::exists(PM_LIBRARY));
  EXPECT_EQ(IfuncRelocations(PM_LIBRARY), 0);
}
#endif

}  // namespace
}  // namespace x11_test
