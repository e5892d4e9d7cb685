// SPDX-License-Identifier: MIT
#include "program_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "program_run.h"

namespace test_support {

namespace fs = std::filesystem;

namespace {

// A run's trace and errors are polled while it starts: one not written yet
// reads as nothing.
std::string ReadWritten(const fs::path &path) {
  // The error code overload reports a failed lookup as false instead of throwing.
  std::error_code error;
  return fs::exists(path, error) ? ReadFile(path) : std::string();
}

}  // namespace

// Low byte first, whatever the host's byte order: 300 is 0x012C and gives 2C 01. Going through the
// unsigned type keeps negative words plain: -2 gives FE FF.
std::vector<std::uint8_t> Bytes(const Record &record) {
  std::vector<std::uint8_t> bytes;
  for (std::int16_t word : record) {
    const auto u = static_cast<std::uint16_t>(word);
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return bytes;
}

// Two lower-case digits per byte, high half first, without separators; StoredBytes reads the same
// form back.
std::string HexBytes(const std::vector<std::uint8_t> &bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

ProgramSession::ProgramSession(fs::path program, fs::path pmini)
    : m_folder("zoomlet-session", "ZOOMLET_KEEP_SCENARIO"), m_program(std::move(program)), m_pmini(std::move(pmini)) {
  fs::create_directory(Folder() / "run");
  // A runtime folder is expected to be open to its owner alone, so the permissions are replaced,
  // not added to.
  fs::permissions(Folder() / "run", fs::perms::owner_all);
}

// The waits reap the killed children, and the folder, being a member, is destroyed only after this
// body, when none of them still writes to it.
ProgramSession::~ProgramSession() {
  for (const pid_t pid : m_running) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

pid_t ProgramSession::Spawn(const std::string &name, const Environment &env, const std::vector<std::string> &unset) {
  const fs::path errors = Folder() / (name + ".stderr");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    // The order decides who wins: removals first, then the session's variables, then env, which
    // can override both.
    for (const std::string &variable : unset) unsetenv(variable.c_str());
    setenv("PM_PROFILE", (Folder() / "os2.ini").c_str(), 1);
    setenv("PM_TRACE", (Folder() / (name + ".trace")).c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (Folder() / "run").c_str(), 1);
    for (const auto &[variable, value] : env) setenv(variable.c_str(), value.c_str(), 1);
    execl(m_program.c_str(), "zoomlet", static_cast<char *>(nullptr));
    // _exit skips the exit handlers and stream buffers copied from the test process. A program
    // that could not be started thus shows up in Wait as 127.
    _exit(127);
  }
  m_running.insert(pid);
  return pid;
}

// Polls every 5 ms until the deadline. On each way out the child has been waited for and its pid
// leaves m_running, so the destructor won't signal a number the system may have given to another
// process.
int ProgramSession::Wait(pid_t pid, int ms) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + milliseconds(ms);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0) {
    if (steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      m_running.erase(pid);
      return -1;
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  m_running.erase(pid);
  return ended == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ProgramSession::Kill(pid_t pid) {
  // A pid that is not held, such as one already waited for, gets no signal.
  if (m_running.erase(pid) == 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

bool ProgramSession::Running(pid_t pid) { return m_running.count(pid) != 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

std::optional<std::vector<std::uint8_t>> ProgramSession::StoredBytes() const {
  const auto [status, out] = RunPmini(m_pmini, Folder() / "os2.ini", {"get", "Zoomlet", "Position"});
  if (status != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  // Reads two digits at a time up to the line's end: "2c01" gives 0x2C, 0x01. An odd last digit is
  // dropped.
  for (std::size_t i = 0; i + 1 < out.size() && out[i] != '\n'; i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(out.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::optional<Record> ProgramSession::Stored() const {
  const auto bytes = StoredBytes();
  // Seven words of two bytes each; any other length counts as no record.
  if (!bytes || bytes->size() != 14) return std::nullopt;
  Record record{};
  for (std::size_t i = 0; i < record.size(); ++i)
    record[i] = static_cast<std::int16_t>((*bytes)[2 * i] | ((*bytes)[2 * i + 1] << 8));
  return record;
}

void ProgramSession::StoreBytes(const std::vector<std::uint8_t> &bytes) const {
  const auto [status, out] = RunPmini(m_pmini, Folder() / "os2.ini", {"set", "Zoomlet", "Position", HexBytes(bytes)});
  if (status != 0) throw std::runtime_error("pmini set failed");
}

// Reads and parses the file anew on each call, so a test can poll it while the program runs.
std::vector<TraceRecord> ProgramSession::Trace(const std::string &name) const {
  return ParseTrace(ReadWritten(Folder() / (name + ".trace")));
}

std::vector<TraceRecord> ProgramSession::Calls(const std::string &api, const std::string &name) const {
  return Named(Trace(name), api);
}

std::string ProgramSession::Errors(const std::string &name) const { return ReadWritten(Folder() / (name + ".stderr")); }

}  // namespace test_support
