// SPDX-License-Identifier: MIT
// Runs the real zoomlet on the headless desktop, as a user's session would:
// a profile and a lock folder of its own, an input script, screenshots and
// the call trace in one temporary folder.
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
#include "trace_records.h"

namespace scenario {

namespace fs = std::filesystem;
using test_support::Hex;
using test_support::TraceRecord;

using Record = std::array<std::int16_t, 7>;  // the seven words of the settings record

struct Finished {
  int status = -1;  // exit status, or -1 when killed
  pid_t pid = -1;
  std::string errors;
};

class Session {
 public:
  Session();
  ~Session();
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;

  const fs::path &Folder() const { return m_folder; }
  // A variable the next runs get on top of the session's own.
  void SetEnv(const std::string &name, const std::string &value) { m_env.emplace_back(name, value); }

  // Runs zoomlet on `script` to its end.
  Finished Run(const std::string &script, const std::string &name = "zoomlet");
  // Starts zoomlet reading its script from a pipe the test keeps writing to.
  void Start(const std::string &name = "zoomlet");
  void Send(const std::string &lines);
  // Closes the pipe: the script ends, the desktop closes the frames.
  Finished Finish();
  // Ends the running zoomlet with SIGKILL, as a crash would.
  void Kill();

  // The stored record, through pmini; nullopt when there is none.
  std::optional<std::vector<std::uint8_t>> StoredBytes() const;
  std::optional<Record> Stored() const;
  void Store(const std::vector<std::uint8_t> &bytes) const;
  // The trace of the run called `name`, a record per API call.
  std::vector<TraceRecord> Trace(const std::string &name = "zoomlet") const;
  // Its records named `api` (a call or a message), in order.
  std::vector<TraceRecord> Calls(const std::string &api, const std::string &name = "zoomlet") const;
  pm::Surface Shot(const std::string &file) const;

 private:
  pid_t Spawn(const std::string &name, const fs::path &script);
  Finished Wait(pid_t pid, const std::string &name);

  fs::path m_folder;
  pid_t m_running = -1;
  int m_pipe = -1;
  std::string m_runningName;
  std::vector<std::pair<std::string, std::string>> m_env;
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

// The bytes as pmini writes them.
std::string HexBytes(const std::vector<std::uint8_t> &bytes);
std::vector<std::uint8_t> Bytes(const Record &record);

}  // namespace scenario
