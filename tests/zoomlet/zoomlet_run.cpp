// SPDX-License-Identifier: MIT
#include "zoomlet_run.h"

#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "gfx/Png.h"
#include "gfx/Wallpaper.h"

namespace scenario {
namespace {

using test_support::ReadFile;

std::pair<int, std::string> Pmini(const fs::path &profile, const std::vector<std::string> &args) {
  return test_support::RunPmini(ZOOMLET_PMINI, profile, args);
}

}  // namespace

void ExpectView(const pm::Surface &shot, POINTL ptlPointer, const ViewAt &view) {
  constexpr pm::Pixel kWhite = 0xFFFFFF;
  const LONG m = view.m, cSource = view.cSource, x0 = view.x0, y0 = view.y0;
  const bool fGrid = view.fGrid;
  const LONG cClient = m * cSource - (fGrid ? 1 : 0);
  const LONG cVisible = fGrid ? m - 1 : m;
  int cBad = 0;
  for (LONG j = 0; j < cSource; ++j)
    for (LONG i = 0; i < cSource; ++i) {
      const pm::Pixel expected = pm::WallpaperPixel(ptlPointer.x + i, ptlPointer.y - j);
      // The top row of a square lies one enlarged pixel lower for each row of the block.
      const LONG yTop = y0 + cClient - m * j - 1;
      for (LONG dy = 0; dy < cVisible; ++dy)
        for (LONG dx = 0; dx < cVisible; ++dx) {
          const LONG x = x0 + m * i + dx, y = yTop - dy;
          if (shot.At(x, y) != expected && cBad++ < 5)
            ADD_FAILURE() << "block pixel (" << i << ", " << j << ") at screen (" << x << ", " << y << ")";
        }
    }
  for (LONG k = 1; k < cSource; ++k) {
    const LONG line = m * k - 1;
    for (LONG t = 0; t < cClient; ++t) {
      const bool fColumnWhite = shot.At(x0 + line, y0 + t) == kWhite;
      const bool fRowWhite = shot.At(x0 + t, y0 + line) == kWhite;
      if ((fColumnWhite != fGrid || fRowWhite != fGrid) && cBad++ < 5)
        ADD_FAILURE() << "grid line " << line << " at " << t;
    }
  }
  if (fGrid)
    for (LONG t = 0; t < cClient; ++t)
      if (t % m != m - 1 &&  // where a line across meets the edge it is white
          (shot.At(x0 + cClient - 1, y0 + t) == kWhite || shot.At(x0 + t, y0 + cClient - 1) == kWhite) && cBad++ < 5)
        ADD_FAILURE() << "a line along the client's edge at " << t;
  EXPECT_EQ(cBad, 0);
}

std::string HexBytes(const std::vector<std::uint8_t> &bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

std::vector<std::uint8_t> Bytes(const Record &record) {
  std::vector<std::uint8_t> bytes;
  for (std::int16_t word : record) {
    const auto u = static_cast<std::uint16_t>(word);
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return bytes;
}

Session::Session() {
  char folder[] = "/tmp/zoomlet-scenario-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp");
  m_folder = folder;
  fs::create_directory(m_folder / "run");
  fs::permissions(m_folder / "run", fs::perms::owner_all);
}

Session::~Session() {
  if (m_running > 0) {
    kill(m_running, SIGKILL);
    waitpid(m_running, nullptr, 0);
  }
  if (m_pipe >= 0) close(m_pipe);
  if (std::getenv("ZOOMLET_KEEP_SCENARIO") == nullptr) fs::remove_all(m_folder);
}

pid_t Session::Spawn(const std::string &name, const fs::path &script) {
  const fs::path errors = m_folder / (name + ".stderr");
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(fd, 2);
  setenv("PM_DISPLAY", "headless", 1);
  unsetenv("DISPLAY");
  setenv("PM_PROFILE", (m_folder / "os2.ini").c_str(), 1);
  setenv("PM_HEADLESS_INPUT", script.c_str(), 1);
  setenv("PM_HEADLESS_SHOTS", m_folder.c_str(), 1);
  setenv("PM_TRACE", (m_folder / (name + ".trace")).c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (m_folder / "run").c_str(), 1);
  for (const auto &[variable, value] : m_env) setenv(variable.c_str(), value.c_str(), 1);
  execl(ZOOMLET_PATH, "zoomlet", static_cast<char *>(nullptr));
  _exit(127);
}

Finished Session::Wait(pid_t pid, const std::string &name) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + seconds(60);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  Finished done;
  done.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  done.pid = pid;
  done.errors = ReadFile(m_folder / (name + ".stderr"));
  return done;
}

Finished Session::Run(const std::string &script, const std::string &name) {
  const fs::path path = m_folder / (name + ".script");
  std::ofstream(path) << script;
  return Wait(Spawn(name, path), name);
}

void Session::Start(const std::string &name) {
  const fs::path path = m_folder / (name + ".fifo");
  if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
  m_running = Spawn(name, path);
  m_runningName = name;
  m_pipe = open(path.c_str(), O_WRONLY);  // waits for the program to open it
}

void Session::Send(const std::string &lines) {
  std::string_view rest = lines;
  while (!rest.empty()) {
    const ssize_t n = write(m_pipe, rest.data(), rest.size());
    if (n <= 0) throw std::runtime_error("the running zoomlet stopped reading its script");
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

Finished Session::Finish() {
  close(m_pipe);
  m_pipe = -1;
  const Finished done = Wait(m_running, m_runningName);
  m_running = -1;
  return done;
}

void Session::Kill() {
  kill(m_running, SIGKILL);
  waitpid(m_running, nullptr, 0);
  m_running = -1;
  close(m_pipe);
  m_pipe = -1;
}

std::optional<std::vector<std::uint8_t>> Session::StoredBytes() const {
  const auto [status, out] = Pmini(m_folder / "os2.ini", {"get", "Zoomlet", "Position"});
  if (status != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < out.size() && out[i] != '\n'; i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(out.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::optional<Record> Session::Stored() const {
  const auto bytes = StoredBytes();
  if (!bytes || bytes->size() != 14) return std::nullopt;
  Record record{};
  for (std::size_t i = 0; i < record.size(); ++i)
    record[i] = static_cast<std::int16_t>((*bytes)[2 * i] | ((*bytes)[2 * i + 1] << 8));
  return record;
}

void Session::Store(const std::vector<std::uint8_t> &bytes) const {
  const auto [status, out] = Pmini(m_folder / "os2.ini", {"set", "Zoomlet", "Position", HexBytes(bytes)});
  if (status != 0) throw std::runtime_error("pmini set failed");
}

std::vector<TraceRecord> Session::Trace(const std::string &name) const {
  return test_support::ParseTrace(ReadFile(m_folder / (name + ".trace")));
}

std::vector<TraceRecord> Session::Calls(const std::string &api, const std::string &name) const {
  return test_support::Named(Trace(name), api);
}

pm::Surface Session::Shot(const std::string &file) const {
  pm::Surface surface;
  pm::ReadPng((m_folder / file).string(), surface);
  return surface;
}

}  // namespace scenario
