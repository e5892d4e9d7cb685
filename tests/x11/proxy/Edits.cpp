// SPDX-License-Identifier: MIT
#include "Edits.h"

#include <algorithm>

namespace x11_proxy {

// Builds the edits and rules that a test hands to the proxy, each a closure holding its own copies
// of the arguments, so it can outlive the call that made it. Link::Answer runs an edit on a reply
// whose request matches the rule's kind. Offsets count from the reply's first byte, which puts the
// data after the header at 32.
Edit AppendWords(int words) {
  return [words](Bytes &reply, const Request &) {
    for (int i = 0; i < words; ++i) {
      reply.resize(reply.size() + 4);
      Put(reply, reply.size() - 4, 4, 0xDEADBEEFu);
    }
  };
}

// A reply too short for the field is left as it is: 2 bytes at offset 38 need at least 40.
Edit SetField(std::size_t offset, int size, std::uint32_t value) {
  return [=](Bytes &reply, const Request &) {
    if (reply.size() >= offset + static_cast<std::size_t>(size)) Put(reply, offset, size, value);
  };
}

Edit ErrorInstead(std::uint8_t code) {
  return [code](Bytes &reply, const Request &request) {
    // The zero in byte 0 is what makes the packet an error, and Link::Answer goes by it.
    reply.assign(32, 0);
    reply[1] = code;
    Put(reply, 2, 2, request.sequence);
    // A core request has no minor opcode; its second byte is data, so it is not reported.
    Put(reply, 8, 2, request.extension.empty() ? 0 : request.minor);
    reply[10] = request.major;
  };
}

namespace {

// QueryExtension's reply: present (byte 8), major opcode (9), first event (10).
ReplyRule QueryExtensionField(const std::string &extension, std::size_t offset, std::uint8_t value) {
  return {{"", kQueryExtension}, [=](Bytes &reply, const Request &request) {
            // The kind matches a query about any extension, so the name is checked here.
            if (request.queried == extension && reply[8] != 0) reply[offset] = value;
          }};
}

}  // namespace

ReplyRule FirstEventOf(const std::string &extension, std::uint8_t value) {
  return QueryExtensionField(extension, 10, value);
}
ReplyRule MajorOpcodeOf(const std::string &extension, std::uint8_t value) {
  return QueryExtensionField(extension, 9, value);
}

ReplyRule Lacking(const std::string &extension) {
  return {{"", kQueryExtension}, [=](Bytes &reply, const Request &request) {
            // Present, major opcode, first event and first error, all zero.
            if (request.queried == extension) std::fill(reply.begin() + 8, reply.begin() + 12, 0);
          }};
}

ReplyRule MonitorsAre(std::vector<Monitor> monitors) {
  return {kGetMonitors, [monitors = std::move(monitors)](Bytes &reply, const Request &) {
            // The name of the server's first monitor, for all of them.
            const std::uint32_t name = reply.size() >= 36 ? Get(reply, 32, 4) : 0;
            // Drops the server's own records, so the name has to be read before this.
            reply.resize(32);
            Put(reply, kMonitorCount, 4, static_cast<std::uint32_t>(monitors.size()));
            Put(reply, kOutputCount, 4, 0);
            for (std::size_t i = 0; i < monitors.size(); ++i) {
              const Monitor &m = monitors[i];
              const std::size_t at = reply.size();
              // The zero fill also sets the record's output count, at byte 6.
              reply.resize(at + 24, 0);
              Put(reply, at, 4, name);
              reply[at + 4] = i == 0;  // primary
              reply[at + 5] = 0;       // automatic
              // The cast keeps a negative origin's low 16 bits: -100 goes out as 0xFF9C.
              Put(reply, at + 8, 2, static_cast<std::uint16_t>(m.x));
              Put(reply, at + 10, 2, static_cast<std::uint16_t>(m.y));
              Put(reply, at + 12, 2, static_cast<std::uint16_t>(m.width));
              Put(reply, at + 14, 2, static_cast<std::uint16_t>(m.height));
              Put(reply, at + 16, 4, static_cast<std::uint32_t>(m.width / 4));  // millimetres, at about 100 dpi
              Put(reply, at + 20, 4, static_cast<std::uint32_t>(m.height / 4));
            }
          }};
}

}  // namespace x11_proxy
