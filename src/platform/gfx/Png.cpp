// SPDX-License-Identifier: MIT
// libpng, loaded on first use (PngLibrary.h), reports errors by longjmp. Each call that may jump sits in a small
// function holding only trivially destructible locals, so a jump skips no
// destructor; the RAII owners of the png structs and the FILE live in the
// callers, and the callers turn a failed step into a PngError.
#include "gfx/Png.h"

#include "gfx/PngLibrary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace pm {

namespace {

const PngLibrary &Lib() { return LoadPng(); }

// png_jmpbuf, which names libpng's function directly.
std::jmp_buf &JumpBuffer(png_structp png) { return *Lib().set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)); }

struct ErrorState {
  char message[256] = "";
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto *state = static_cast<ErrorState *>(Lib().get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  std::longjmp(JumpBuffer(png), 1);
}

void OnWarning(png_structp, png_const_charp) {}

struct FileCloser {
  void operator()(std::FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// libpng's structures for one read or one write, freed as they were made.
template <bool kWrite>
class PngStructs {
 public:
  explicit PngStructs(ErrorState &state)
      : m_png(kWrite ? Lib().create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning)
                     : Lib().create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning)),
        m_info(m_png ? Lib().create_info_struct(m_png) : nullptr) {}
  ~PngStructs() {
    if constexpr (kWrite) {
      Lib().destroy_write_struct(&m_png, m_info ? &m_info : nullptr);
    } else {
      Lib().destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr);
    }
  }
  PngStructs(const PngStructs &) = delete;
  PngStructs &operator=(const PngStructs &) = delete;
  bool Ok() const { return m_png && m_info; }
  png_structp Png() const { return m_png; }
  png_infop Info() const { return m_info; }

 private:
  png_structp m_png;
  png_infop m_info;
};
using ReadStructs = PngStructs<false>;
using WriteStructs = PngStructs<true>;

// Pixel is 0x00RRGGBB in a native 32-bit word; these set libpng's byte
// order to match.
void SetNativePixelLayout(png_structp png) {
  if constexpr (std::endian::native == std::endian::little) {
    Lib().set_bgr(png);
    Lib().set_filler(png, 0, PNG_FILLER_AFTER);
  } else {
    Lib().set_filler(png, 0, PNG_FILLER_BEFORE);
  }
}

struct Header {
  png_uint_32 width;
  png_uint_32 height;
  std::size_t rowBytes;
  int passes;  // 7 for an interlaced picture, else 1
};

bool ReadHeader(png_structp png, png_infop info, std::FILE *file, Header *header) {
  if (setjmp(JumpBuffer(png))) return false;
  Lib().init_io(png, file);
  Lib().set_sig_bytes(png, 8);
  Lib().set_user_limits(png, static_cast<png_uint_32>(kMaxPngSide), static_cast<png_uint_32>(kMaxPngSide));
  Lib().read_info(png, info);
  Lib().set_expand(png);
  Lib().set_scale_16(png);
  Lib().set_gray_to_rgb(png);
  Lib().set_strip_alpha(png);
  SetNativePixelLayout(png);
  header->passes = Lib().set_interlace_handling(png);
  Lib().read_update_info(png, info);
  header->width = Lib().get_image_width(png, info);
  header->height = Lib().get_image_height(png, info);
  header->rowBytes = Lib().get_rowbytes(png, info);
  return true;
}

// Rows past `kept` go through `scratch`. A picture that is not interlaced is
// read no further than its last kept row; an interlaced one has rows kept
// in every pass.
bool ReadRows(png_structp png, const Header &header, png_bytepp rows, png_uint_32 kept, png_bytep scratch) {
  if (setjmp(JumpBuffer(png))) return false;
  const png_uint_32 last = header.passes == 1 ? kept : header.height;
  for (int pass = 0; pass < header.passes; ++pass) {
    for (png_uint_32 y = 0; y < last; ++y) Lib().read_row(png, y < kept ? rows[y] : scratch, nullptr);
  }
  if (last == header.height) Lib().read_end(png, nullptr);
  return true;
}

bool WriteRows(png_structp png, png_infop info, std::FILE *file, png_uint_32 width, png_uint_32 height,
               png_bytepp rows) {
  if (setjmp(JumpBuffer(png))) return false;
  Lib().init_io(png, file);
  Lib().set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
  Lib().write_info(png, info);
  SetNativePixelLayout(png);
  Lib().write_image(png, rows);
  Lib().write_end(png, nullptr);
  return true;
}

PngError Failure(const std::string &path, const std::string &what) { return PngError(path + ": " + what); }

std::string SystemReason() { return std::strerror(errno); }

void RequireLibrary(const std::string &path) {
  try {
    LoadPng();
  } catch (const PngError &e) {
    throw Failure(path, e.what());
  }
}

// A FIFO would hold the reader until someone wrote to it, and a device
// such as /dev/zero never ends: only a regular file is read, and opening
// it does not wait.
FilePtr OpenRegular(const std::string &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw Failure(path, "cannot open: " + SystemReason());
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    throw Failure(path, S_ISDIR(status.st_mode) ? "is a directory" : "not a regular file");
  }
  FilePtr file(::fdopen(fd, "rb"));
  if (!file) {
    const std::string reason = SystemReason();
    ::close(fd);
    throw Failure(path, "cannot open: " + reason);
  }
  return file;
}

}  // namespace

void ReadPng(const std::string &path, Surface &out, LONG maxWidth, LONG maxHeight) {
  if (maxWidth <= 0 || maxHeight <= 0) throw Failure(path, "nothing of the picture is wanted");
  RequireLibrary(path);
  const FilePtr file = OpenRegular(path);
  png_byte signature[8];
  const std::size_t got = std::fread(signature, 1, sizeof signature, file.get());
  if (std::ferror(file.get())) throw Failure(path, "cannot read: " + SystemReason());
  if (got < sizeof signature || Lib().sig_cmp(signature, 0, sizeof signature) != 0) {
    throw Failure(path, "not a PNG file");
  }

  ErrorState state;
  ReadStructs structs(state);
  if (!structs.Ok()) throw Failure(path, "out of memory");
  Header header{};
  if (!ReadHeader(structs.Png(), structs.Info(), file.get(), &header)) throw Failure(path, state.message);
  if (header.rowBytes != std::size_t{header.width} * sizeof(Pixel)) throw Failure(path, "unexpected pixel layout");

  // libpng's limits keep both sides within kMaxPngSide. Only the kept rows
  // are held, each whole, since an interlaced picture fills a row in passes.
  const png_uint_32 keptRows = std::min(header.height, static_cast<png_uint_32>(maxHeight));
  const png_uint_32 keptColumns = std::min(header.width, static_cast<png_uint_32>(maxWidth));
  std::vector<Pixel> wide;
  Pixel *pixels = nullptr;
  if (keptColumns == header.width) {
    out.Resize(static_cast<LONG>(keptColumns), static_cast<LONG>(keptRows));
    pixels = out.Data();
  } else {
    wide.resize(std::size_t{keptRows} * header.width);
    pixels = wide.data();
  }
  std::vector<Pixel> scratch(header.width);
  std::vector<png_bytep> rows(keptRows);
  for (png_uint_32 i = 0; i < keptRows; ++i)
    rows[i] = reinterpret_cast<png_bytep>(pixels + std::size_t{i} * header.width);
  if (!ReadRows(structs.Png(), header, rows.data(), keptRows, reinterpret_cast<png_bytep>(scratch.data()))) {
    throw Failure(path, state.message);
  }
  if (wide.empty()) return;
  out.Resize(static_cast<LONG>(keptColumns), static_cast<LONG>(keptRows));
  for (png_uint_32 i = 0; i < keptRows; ++i) {
    std::copy_n(wide.data() + std::size_t{i} * header.width, keptColumns, out.Data() + std::size_t{i} * keptColumns);
  }
}

void WritePng(const Surface &surface, const std::string &path) {
  if (surface.Empty()) throw Failure(path, "cannot write an empty picture");
  RequireLibrary(path);
  const auto width = static_cast<png_uint_32>(surface.Width());
  const auto height = static_cast<png_uint_32>(surface.Height());
  // libpng copies each row before stripping the filler byte, so the const
  // pixels are only read.
  std::vector<png_bytep> rows(height);
  for (png_uint_32 i = 0; i < height; ++i) {
    rows[i] = reinterpret_cast<png_bytep>(const_cast<Pixel *>(surface.Data()) + std::size_t{i} * width);
  }

  FilePtr file(std::fopen(path.c_str(), "wb"));
  if (!file) throw Failure(path, "cannot create: " + SystemReason());
  // After a failure only a regular file is removed, never a device or a
  // pipe the name pointed at.
  struct stat status {};
  const bool regular = ::fstat(::fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode);
  std::string failure;
  {
    ErrorState state;
    WriteStructs structs(state);
    if (!structs.Ok()) {
      failure = "out of memory";
    } else if (!WriteRows(structs.Png(), structs.Info(), file.get(), width, height, rows.data())) {
      failure = state.message;
    }
  }
  if (failure.empty() && std::fflush(file.get()) != 0) failure = "cannot write: " + SystemReason();
  if (failure.empty() && std::fclose(file.release()) != 0) failure = "cannot write: " + SystemReason();
  if (!failure.empty()) {
    file.reset();
    if (regular) std::remove(path.c_str());
    throw Failure(path, failure);
  }
}

}  // namespace pm
