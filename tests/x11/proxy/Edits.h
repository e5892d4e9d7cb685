// SPDX-License-Identifier: MIT
// The ways a test proxy's case alters the server's replies. An edit gets
// the whole reply (32 bytes and its data) and the request it answers; the
// proxy sets the length field from what the edit leaves, and a reply an
// edit turned into an error goes on as its 32 bytes.
#pragma once

#include "Wire.h"

#include <functional>

namespace x11_proxy {

using Edit = std::function<void(Bytes &reply, const Request &request)>;

struct ReplyRule {
  RequestKind kind;
  Edit edit;
};

// Appends `words` words of data the request's reply does not have.
Edit AppendWords(int words);
// Sets the `size`-byte field at byte `offset` to `value`.
Edit SetField(std::size_t offset, int size, std::uint32_t value);
// An error of `code` instead of the reply.
Edit ErrorInstead(std::uint8_t code);

// A QueryExtension reply about `extension` with its first event (or major
// opcode) changed to `value`.
ReplyRule FirstEventOf(const std::string &extension, std::uint8_t value);
ReplyRule MajorOpcodeOf(const std::string &extension, std::uint8_t value);
// A QueryExtension reply that says the server lacks `extension`.
ReplyRule Lacking(const std::string &extension);

// A RandR GetMonitors reply that lists these monitors, the first primary,
// each with no outputs.
struct Monitor {
  int x, y, width, height;
};
ReplyRule MonitorsAre(std::vector<Monitor> monitors);

// The requests the cases name.
inline const RequestKind kShmAttach{"MIT-SHM", 1};
inline const RequestKind kShmGetImage{"MIT-SHM", 4};
inline const RequestKind kShmAttachFd{"MIT-SHM", 6};
inline const RequestKind kShmCreateSegment{"MIT-SHM", 7};
inline const RequestKind kGetImage{"", 73};
inline const RequestKind kQueryPointer{"", 38};
inline const RequestKind kGetMonitors{"RANDR", 42};

// GetMonitors' counts: monitors (byte 12), outputs of them all (16), and
// the first monitor's own outputs (32 + 6).
inline constexpr std::size_t kMonitorCount = 12;
inline constexpr std::size_t kOutputCount = 16;
inline constexpr std::size_t kFirstMonitorOutputs = 38;

}  // namespace x11_proxy
