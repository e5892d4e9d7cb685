// SPDX-License-Identifier: MIT
// What a test that runs the real zoomlet keeps of a user's session, on any
// display: a temporary folder holding the profile (os2.ini), a private
// runtime folder (run/, for the instance lock) and, per run, its call trace
// (NAME.trace) and its errors (NAME.stderr). The folder stays after the test
// when ZOOMLET_KEEP_SCENARIO is set. The headless and the X11 fixtures start
// their programs through it and add what their display needs.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "temp_dir.h"
#include "trace_records.h"

namespace test_support {

using Record = std::array<std::int16_t, 7>;  // the seven words of the settings record

// The record's bytes as stored, and as pmini writes them.
std::vector<std::uint8_t> Bytes(const Record &record);
std::string HexBytes(const std::vector<std::uint8_t> &bytes);

class ProgramSession {
 public:
  using Environment = std::vector<std::pair<std::string, std::string>>;

  // `program` is the zoomlet to run, `pmini` the tool that reads its profile.
  ProgramSession(std::filesystem::path program, std::filesystem::path pmini);
  // Kills whatever it started that still runs.
  ~ProgramSession();
  ProgramSession(const ProgramSession &) = delete;
  ProgramSession &operator=(const ProgramSession &) = delete;

  const std::filesystem::path &Folder() const { return m_folder.Path(); }

  // Starts the program as run `name` with the session's profile, runtime
  // folder and trace, and `env` on top; `unset` names variables it must
  // not inherit.
  pid_t Spawn(const std::string &name, const Environment &env, const std::vector<std::string> &unset = {});
  // Its exit status, or -1 when it did not exit by itself within `ms`
  // (then it is killed) or was killed.
  int Wait(pid_t pid, int ms);
  // At once, with SIGKILL, as a crash would end it.
  void Kill(pid_t pid);
  bool Running(pid_t pid);

  // The stored record, through pmini; nullopt when there is none (or, for
  // the record, when it is not 14 bytes).
  std::optional<std::vector<std::uint8_t>> StoredBytes() const;
  std::optional<Record> Stored() const;
  void StoreBytes(const std::vector<std::uint8_t> &bytes) const;
  void Store(const Record &record) const { StoreBytes(Bytes(record)); }

  // The trace of run `name`, a record per API call; its records named
  // `api` (a call or a message), in order; what it wrote to its errors.
  // A run that has not written them yet has none.
  std::vector<TraceRecord> Trace(const std::string &name) const;
  std::vector<TraceRecord> Calls(const std::string &api, const std::string &name) const;
  std::string Errors(const std::string &name) const;

 private:
  TempDir m_folder;
  std::filesystem::path m_program;
  std::filesystem::path m_pmini;
  std::set<pid_t> m_running;
};

}  // namespace test_support
