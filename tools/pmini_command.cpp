// SPDX-License-Identifier: MIT
// The commands of pmini, apart from its main() so that tests can run them.
#include <cstdio>
#include <exception>
#include <ostream>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/profile/ProfileCodec.h"
#include "core/profile/ProfileError.h"
#include "core/profile/ProfileStore.h"
#include "pmini_command.h"

namespace {

using namespace pm::profile;

// Turns a command line into one action on the profile and an exit status. RunPmini answers the
// usage and version requests itself and hands the rest to Command, which picks a method by name
// and argument count. Names are decoded on the way in and escaped again on the way out, so the
// store works with raw bytes while the user sees printable text. Problems found here travel as
// Failure exceptions, which RunPmini turns into a line on err and a status.
constexpr int kSuccess = 0;
constexpr int kMissing = 1;
constexpr int kTrouble = 2;

constexpr std::string_view kUsage =
    "usage: pmini list [APP]         the applications, or the keys of APP\n"
    "       pmini get APP KEY        the data of a key, in hexadecimal\n"
    "       pmini set APP KEY HEX    sets a key (two hex digits a byte)\n"
    "       pmini delete APP [KEY]   deletes one key, or the whole application\n"
    "       pmini --version          the version of Zoomlet it comes with\n"
    "Names are spelled as \"pmini list\" shows them: %XX stands for a byte.\n"
    "The profile is $PM_PROFILE, else $XDG_CONFIG_HOME/pm/os2.ini\n"
    "(~/.config/pm/os2.ini).\n";

// Ends the command with an exit status and a one-line message.
class Failure : public std::runtime_error {
 public:
  Failure(int status, const std::string &message) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

// Takes decoded names as well as raw arguments that failed to decode; both are escaped before they
// go into a message.
std::string quoted(std::string_view name) { return "\"" + EscapeName(name) + "\""; }

// Gives the decoded name, which callers pass to the store as it is. Its messages quote the
// argument as typed, since a decoded form may not exist.
std::string nameArgument(std::string_view text) {
  const std::optional<std::string> name = UnescapeName(text);
  if (!name) throw Failure(kTrouble, "bad name " + quoted(text) + ": % needs two hex digits");
  if (name->empty()) throw Failure(kTrouble, "empty name");
  if (!IsValidName(*name)) throw Failure(kTrouble, "bad name " + quoted(text) + ": too long or holds %00");
  return *name;
}

// Data too large for an entry is refused by the profile itself.
Bytes dataArgument(std::string_view text) {
  std::optional<Bytes> data = FromHex(text);
  // Looked at only after decoding has failed, to choose the message: "abc" is reported for its odd
  // length, "zz" as not hexadecimal.
  if (!data && text.size() % 2 != 0) throw Failure(kTrouble, "bad data " + quoted(text) + ": odd number of hex digits");
  if (!data) throw Failure(kTrouble, "bad data " + quoted(text) + ": not hexadecimal");
  return std::move(*data);
}

Failure noApplication(std::string_view app) { return Failure(kMissing, "no application " + quoted(app)); }
Failure noKey(std::string_view app, std::string_view key) {
  return Failure(kMissing, "no key " + quoted(key) + " in application " + quoted(app));
}

class Command {
 public:
  Command(ProfileStore store, std::ostream &out) : store_(std::move(store)), out_(out) {}

  // args holds what follows the command name, so "get APP KEY" arrives here with two elements.
  void run(std::string_view name, std::span<const std::string_view> args) {
    if (name == "list" && args.size() <= 1) return args.empty() ? listApplications() : listKeys(args[0]);
    if (name == "get" && args.size() == 2) return get(args[0], args[1]);
    if (name == "set" && args.size() == 3) return set(args[0], args[1], args[2]);
    if (name == "delete" && args.size() == 1) return deleteApplication(args[0]);
    if (name == "delete" && args.size() == 2) return deleteKey(args[0], args[1]);
    // Reached when no name and count matched above. A known name here means a wrong count, as with
    // "get APP"; it must stay below the dispatch.
    if (name == "list" || name == "get" || name == "set" || name == "delete")
      throw Failure(kTrouble, "wrong arguments for " + std::string(name) + " (pmini --help shows the usage)");
    throw Failure(kTrouble, "unknown command " + quoted(name) + " (pmini --help shows the usage)");
  }

 private:
  void listApplications() {
    const ParsedProfile parsed = store_.Read();
    for (const auto &[app, keys] : parsed.profile.Applications()) out_ << EscapeName(app) << '\n';
  }

  void listKeys(std::string_view appText) {
    const std::string app = nameArgument(appText);
    const ParsedProfile parsed = store_.Read();
    // keys points into parsed, so parsed has to stay a named local until the loop is done.
    const Keys *keys = parsed.profile.KeysOf(app);
    if (keys == nullptr) throw noApplication(app);
    for (const auto &[key, data] : *keys) out_ << EscapeName(key) << '\n';
  }

  void get(std::string_view appText, std::string_view keyText) {
    const std::string app = nameArgument(appText);
    const std::string key = nameArgument(keyText);
    const ParsedProfile parsed = store_.Read();
    // Checked apart from the key so that the message tells a missing application from a missing
    // key.
    if (parsed.profile.KeysOf(app) == nullptr) throw noApplication(app);
    const Bytes *data = parsed.profile.Find(app, key);
    if (data == nullptr) throw noKey(app, key);
    out_ << ToHex(*data) << '\n';
  }

  void set(std::string_view appText, std::string_view keyText, std::string_view hex) {
    const std::string app = nameArgument(appText);
    const std::string key = nameArgument(keyText);
    // All three arguments are decoded before Update, so a bad one ends the command with the
    // profile untouched.
    Bytes data = dataArgument(hex);
    store_.Update([&](ProfileDocument &profile) {
      // data is moved out here, so the callback is good for a single call.
      profile.Set(app, key, std::move(data));
      return true;
    });
  }

  void deleteApplication(std::string_view appText) {
    const std::string app = nameArgument(appText);
    if (!store_.Update([&](ProfileDocument &profile) { return profile.Erase(app); })) throw noApplication(app);
  }

  void deleteKey(std::string_view appText, std::string_view keyText) {
    const std::string app = nameArgument(appText);
    const std::string key = nameArgument(keyText);
    bool appFound = false;
    const bool erased = store_.Update([&](ProfileDocument &profile) {
      // Noted inside the callback, so that it describes the same document Erase works on; it only
      // serves to choose the message when nothing was erased.
      appFound = profile.HasApplication(app);
      return profile.Erase(app, key);
    });
    if (!erased) throw appFound ? noKey(app, key) : noApplication(app);
  }

  ProfileStore store_;
  // A reference: the caller's stream must outlive the Command.
  std::ostream &out_;
};

}  // namespace

int RunPmini(std::span<const std::string_view> args, const std::string &profile, std::ostream &out, std::ostream &err) {
  if (args.empty()) {
    err << kUsage;
    return kTrouble;
  }
  if (args[0] == "--help") {
    out << kUsage;
    // A stream keeps its failed state, so this also catches an earlier failed write, for example
    // to a full disk.
    return out.flush() ? kSuccess : kTrouble;
  }
  // With further arguments this does not match, and "--version x" ends as an unknown command with
  // status 2.
  if (args[0] == "--version" && args.size() == 1) {
    out << "pmini (Zoomlet) " ZOOMLET_VERSION "\n";
    return out.flush() ? kSuccess : kTrouble;
  }
  try {
    Command(ProfileStore(profile), out).run(args[0], args.subspan(1));
    if (!out.flush()) throw Failure(kTrouble, "cannot write the output");
    return kSuccess;
  } catch (const Failure &failure) {
    // Failure is itself a std::exception, so its handler must come first; otherwise status 1 would
    // turn into 2.
    err << "pmini: " << failure.what() << '\n';
    return failure.status();
  } catch (const std::exception &error) {
    err << "pmini: " << error.what() << '\n';
    return kTrouble;
  }
}
