// SPDX-License-Identifier: MIT
// Runs the real zoomlet on the headless desktop, as a user's session would
// (test_support::ProgramSession), from an input script, its screenshots in
// the session's folder; and what the view must show.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/Surface.h"
#include "program_session.h"

namespace scenario {

namespace fs = std::filesystem;
using test_support::Bytes;
using test_support::Hex;
using test_support::HexBytes;
using test_support::Record;
using test_support::TraceRecord;

struct Finished {
  int status = -1;  // exit status, or -1 when killed
  pid_t pid = -1;
  std::string errors;
};

// The program session on the headless desktop: each run reads an input
// script and leaves its screenshots in the session's folder.
class Session : public test_support::ProgramSession {
 public:
  Session();
  ~Session();

  // A variable the next runs get on top of the session's own.
  void SetEnv(const std::string &name, const std::string &value) { m_env.emplace_back(name, value); }

  // Runs zoomlet on `script` to its end.
  Finished Run(const std::string &script, const std::string &name = "zoomlet");
  // Starts zoomlet reading its script from a pipe the test keeps writing to.
  void Start(const std::string &name = "zoomlet");
  void Send(const std::string &lines);
  // Closes the pipe: the script ends, the desktop closes the frames.
  Finished Finish();
  // Sends `signal` to the running zoomlet and waits for its end, its script
  // still open; then closes the script.
  Finished Signal(int signal);
  // Ends the running zoomlet with SIGKILL, as a crash would.
  void Kill();

  std::vector<TraceRecord> Trace(const std::string &name = "zoomlet") const { return ProgramSession::Trace(name); }
  std::vector<TraceRecord> Calls(const std::string &api, const std::string &name = "zoomlet") const {
    return ProgramSession::Calls(api, name);
  }
  pm::Surface Shot(const std::string &file) const;

 private:
  pid_t Spawn(const std::string &name, const fs::path &script);
  Finished Wait(pid_t pid, const std::string &name);

  pid_t m_running = -1;
  int m_pipe = -1;
  std::string m_runningName;
  Environment m_env;
};

// Where the view lies on the screen and how it is enlarged; the defaults
// are a first start's.
struct ViewAt {
  LONG m = 7;
  LONG cSource = 16;      // columns and rows
  LONG x0 = 11, y0 = 11;  // the client's lower-left corner: frame at (7, 7), 4-pixel border
  bool fGrid = true;
};

// Every screen pixel of the block at the pointer shows as its square of
// client pixels, the pointer's own pixel upper left, with white lines
// between squares and none along the edges when the grid is on.
void ExpectView(const pm::Surface &shot, POINTL ptlPointer, const ViewAt &view);

}  // namespace scenario
