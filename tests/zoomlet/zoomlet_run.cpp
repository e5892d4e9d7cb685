// SPDX-License-Identifier: MIT
#include "zoomlet_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "gfx/Png.h"
#include "gfx/Wallpaper.h"

namespace scenario {

// Checks the client in three passes: the squares' colours, the lines between them, then the right
// and top edges. Coordinates count from the lower left, so block row j is the wallpaper row j
// below the pointer.
void ExpectView(const pm::Surface &shot, POINTL ptlPointer, const ViewAt &view) {
  constexpr pm::Pixel kWhite = 0xFFFFFF;
  const LONG m = view.m, cSource = view.cSource, x0 = view.x0, y0 = view.y0;
  const bool fGrid = view.fGrid;
  // With the grid, the last square has no line after it: 7 * 16 - 1 = 111 client pixels, six of
  // each seven showing colour.
  const LONG cClient = m * cSource - (fGrid ? 1 : 0);
  const LONG cVisible = fGrid ? m - 1 : m;
  int cBad = 0;
  for (LONG j = 0; j < cSource; ++j)
    for (LONG i = 0; i < cSource; ++i) {
      // With j = 0 and the default view, yTop is 11 + 111 - 1 = 121, the client's top row.
      const pm::Pixel expected = pm::WallpaperPixel(ptlPointer.x + i, ptlPointer.y - j);
      // The top row of a square lies one enlarged pixel lower for each row of the block.
      const LONG yTop = y0 + cClient - m * j - 1;
      for (LONG dy = 0; dy < cVisible; ++dy)
        for (LONG dx = 0; dx < cVisible; ++dx) {
          const LONG x = x0 + m * i + dx, y = yTop - dy;
          // Every mismatch is counted, but only the first five across all passes are reported; the
          // final check gives the total.
          if (shot.At(x, y) != expected && cBad++ < 5)
            ADD_FAILURE() << "block pixel (" << i << ", " << j << ") at screen (" << x << ", " << y << ")";
        }
    }
  for (LONG k = 1; k < cSource; ++k) {
    const LONG line = m * k - 1;
    for (LONG t = 0; t < cClient; ++t) {
      const bool fColumnWhite = shot.At(x0 + line, y0 + t) == kWhite;
      const bool fRowWhite = shot.At(x0 + t, y0 + line) == kWhite;
      // With the grid off, a white pixel here counts as a mismatch, so the block under test must
      // hold no white.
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

Session::Session() : ProgramSession(ZOOMLET_PATH, ZOOMLET_PMINI) {}

Session::~Session() {
  if (m_pipe >= 0) close(m_pipe);
}

pid_t Session::Spawn(const std::string &name, const fs::path &script) {
  Environment env = {
      {"PM_DISPLAY", "headless"}, {"PM_HEADLESS_INPUT", script.string()}, {"PM_HEADLESS_SHOTS", Folder().string()}};
  // The test's own variables follow the defaults, so a test can name one again, as with
  // PM_DISPLAY=x11.
  env.insert(env.end(), m_env.begin(), m_env.end());
  return ProgramSession::Spawn(name, env, {"DISPLAY"});
}

Finished Session::Wait(pid_t pid, const std::string &name) {
  Finished done;
  done.status = ProgramSession::Wait(pid, 60000);
  done.pid = pid;
  // Read only after the program has ended, so the text is complete.
  done.errors = Errors(name);
  return done;
}

Finished Session::Run(const std::string &script, const std::string &name) {
  const fs::path path = Folder() / (name + ".script");
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before Spawn.
  std::ofstream(path) << script;
  return Wait(Spawn(name, path), name);
}

void Session::Start(const std::string &name) {
  const fs::path path = Folder() / (name + ".fifo");
  if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
  // Must come before the open below, which blocks until the FIFO has a reader.
  m_running = Spawn(name, path);
  m_runningName = name;
  m_pipe = open(path.c_str(), O_WRONLY);  // waits for the program to open it
}

void Session::Send(const std::string &lines) {
  std::string_view rest = lines;
  while (!rest.empty()) {
    // A pipe may take only part of the text, so the loop goes on with the rest.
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

Finished Session::Signal(int signal) {
  // A pid of -1 would make kill signal every process the user may reach.
  if (m_running > 0) kill(m_running, signal);
  const Finished done = Wait(m_running, m_runningName);
  m_running = -1;
  close(m_pipe);
  m_pipe = -1;
  return done;
}

void Session::Kill() {
  ProgramSession::Kill(m_running);
  m_running = -1;
  close(m_pipe);
  m_pipe = -1;
}

pm::Surface Session::Shot(const std::string &file) const {
  pm::Surface surface;
  // Spawn passes this same folder as PM_HEADLESS_SHOTS, so `file` is the name in the script's shot
  // line.
  pm::ReadPng((Folder() / file).string(), surface);
  return surface;
}

}  // namespace scenario
