// SPDX-License-Identifier: MIT
#include "drivers/portal/RestoreToken.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "core/profile/ProfilePath.h"
#include "core/profile/ProfileStore.h"

namespace pm::portal {

namespace {

// Decides which stored bytes count as a restore token, and moves a token between the start's
// outcome and the user profile. UsableToken is the one gate: Load passes what the profile held
// through it, and AfterStart passes what the portal handed back, so both ways obey the same rule.
// AfterStart only computes a TokenChange; nothing is written until that value is given to Apply.
constexpr std::size_t kMaxToken = 512;

bool Printable(std::uint8_t c) { return c > 0x20 && c < 0x7F; }

}  // namespace

std::optional<std::string> UsableToken(std::span<const std::uint8_t> stored) {
  if (stored.empty() || stored.size() > kMaxToken || !std::all_of(stored.begin(), stored.end(), Printable)) {
    return std::nullopt;
  }
  return std::string(stored.begin(), stored.end());
}

TokenChange AfterStart(StartOutcome outcome, const std::optional<std::string> &handedBack) {
  switch (outcome) {
    case StartOutcome::Granted: {
      // Granted without a new token still erases: a token serves one start, so the old one is
      // spent.
      if (!handedBack) return {TokenChange::Erase, {}};
      const auto *bytes = reinterpret_cast<const std::uint8_t *>(handedBack->data());
      if (const auto token = UsableToken({bytes, handedBack->size()})) return {TokenChange::Store, *token};
      return {TokenChange::Erase, {}};
    }
    case StartOutcome::Cancelled:
      return {TokenChange::Erase, {}};
    case StartOutcome::Failed:
      break;
  }
  // A default TokenChange has kind Keep, which Apply treats as success without opening the
  // profile.
  return {};
}

TokenStore::TokenStore() : m_path(profile::ProfilePath()) {}

std::optional<std::string> TokenStore::Load() const {
  // A profile that throws looks the same to the caller as one with no entry.
  try {
    const std::optional<profile::Bytes> data = profile::ProfileStore(m_path).Find(kTokenApp, kTokenKey);
    return data ? UsableToken(*data) : std::nullopt;
  } catch (const std::exception &) {
    return std::nullopt;
  }
}

bool TokenStore::Apply(const TokenChange &change) const {
  if (change.kind == TokenChange::Keep) return true;
  try {
    profile::ProfileStore(m_path).Update([&](profile::ProfileDocument &p) {
      if (change.kind == TokenChange::Erase) return p.Erase(kTokenApp, kTokenKey);
      const profile::Bytes bytes(change.token.begin(), change.token.end());
      const std::optional<profile::Bytes> old = p.Find(kTokenApp, kTokenKey);
      // The callback returns false when the stored bytes already equal the token, so it reports no
      // change and skips Set.
      if (old && *old == bytes) return false;
      p.Set(kTokenApp, kTokenKey, bytes);
      return true;
    });
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

}  // namespace pm::portal
