// SPDX-License-Identifier: MIT
// Consent once: the portal's restore token, which lets a later start share
// the same monitors without the dialog. It is the platform's, not the
// program's: kept in the user profile under the window system's own
// application, PM_ScreenCast, key RestoreToken. A token serves one start
// (the portal hands a new one each time), so it is replaced at every start;
// one the portal no longer knows (revoked, from another desktop) makes it
// ask again, and the token it then gives replaces it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pm::portal {

inline constexpr const char *kTokenApp = "PM_ScreenCast";
inline constexpr const char *kTokenKey = "RestoreToken";

// A stored token as the profile holds it, which anyone may have edited:
// printable ASCII without spaces, not empty, at most 512 bytes.
std::optional<std::string> UsableToken(std::span<const std::uint8_t> stored);

enum class StartOutcome { Granted, Cancelled, Failed };

struct TokenChange {
  enum Kind { Keep, Store, Erase } kind = Keep;
  std::string token;  // Store
  bool operator==(const TokenChange &) const = default;
};

// What the profile keeps after a start ended so, given the token the portal
// handed back (if any). A dialog shown and cancelled means the token sent
// was not honoured: it goes. A failure before any answer keeps it.
TokenChange AfterStart(StartOutcome outcome, const std::optional<std::string> &handedBack);

// The profile's entry, read and written under the profile's own rules
// (ProfileStore); a profile that cannot be read or written is no token.
class TokenStore {
 public:
  // The user profile, found as the runtime finds it.
  TokenStore();
  explicit TokenStore(std::string profilePath) : m_path(std::move(profilePath)) {}

  std::optional<std::string> Load() const;
  // False when the profile could not be written.
  bool Apply(const TokenChange &change) const;

 private:
  std::string m_path;
};

}  // namespace pm::portal
