// SPDX-License-Identifier: MIT
// What the driver makes of the server's answers before it uses them: the
// numbers an extension announces, the errors that arrive unasked, and the
// key symbols a press means.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "drivers/x11/KeyboardMap.h"
#include "drivers/x11/PointerCheck.h"
#include "drivers/x11/XConnection.h"

namespace pm::x11 {
namespace {

// One entry of SYNC's ListSystemCounters: counter, resolution, the name's
// length, the name, padded to whole words.
std::vector<std::uint8_t> Counter(std::uint32_t id, const std::string &name, std::uint16_t told) {
  // The fixed part is 14 bytes: the id at 0, the resolution at 4 to 11 (left zero), the name's
  // length at 12. Adding 3 before dividing rounds up to whole words: IDLETIME gives 14 + 8 = 22,
  // so 24 bytes, while SERVERTIME gives 24 and needs no padding.
  std::vector<std::uint8_t> out((14 + name.size() + 3) / 4 * 4);
  std::memcpy(out.data(), &id, 4);
  // The length the entry claims is written apart from the name's real size, so that a case can
  // make the two disagree.
  std::memcpy(out.data() + 12, &told, 2);
  std::memcpy(out.data() + 14, name.data(), name.size());
  return out;
}

TEST(FindSystemCounter, OnlyANameInsideTheAnswerIsFound) {
  const auto idle = Counter(0x20, "IDLETIME", 8);
  const auto time = Counter(0x21, "SERVERTIME", 10);
  std::vector<std::uint8_t> both = idle;
  both.insert(both.end(), time.begin(), time.end());
  // Two entries of 24 bytes make 48. Without the last 4 the second name, which starts at byte 38,
  // has 6 of its 10 bytes left.
  std::vector<std::uint8_t> cut(both.begin(), both.end() - 4);
  std::vector<std::uint8_t> longName = Counter(0x21, "SERVERTIME", 200);
  // The count and the bytes bound the search separately: a count of 1 hides the second entry
  // though its bytes are there, and a count of 1000 must not carry the search past the 24 bytes
  // given.
  const struct {
    const char *what;
    std::vector<std::uint8_t> list;
    std::uint32_t count;
    std::optional<std::uint32_t> found;
  } cases[] = {
      {"the second of two", both, 2, 0x21},
      {"a count that stops before it", both, 1, std::nullopt},
      {"a count past the list", idle, 1000, std::nullopt},
      {"a list cut inside the name", cut, 2, std::nullopt},
      {"a name's length past the answer", longName, 1, std::nullopt},
      {"none", {}, 0, std::nullopt},
  };
  for (const auto &c : cases) EXPECT_EQ(FindSystemCounter(c.list, c.count, "SERVERTIME"), c.found) << c.what;
}

// The protocol leaves extensions the major opcodes from 128 and the event numbers 64 to 127, since
// an event's top bit marks one sent by a client. The whole range must fit: base 127 with one event
// ends at 127 and is kept, with two it would reach 128 and is not.
TEST(SoundExtension, NumbersThatCannotBeMakeTheExtensionAbsent) {
  const struct {
    const char *name;
    bool present;
    int opcode;
    int firstEvent;
    int events;
    bool kept;
  } cases[] = {
      {"as a server tells", true, 143, 91, 1, true},
      {"not present", false, 143, 91, 1, false},
      {"a core request's opcode", true, 12, 91, 1, false},
      {"an event base among the core events (KeyPress is 2)", true, 143, 2, 1, false},
      {"an event base just below the extensions'", true, 143, 63, 1, false},
      {"the first event base there can be", true, 143, 64, 1, true},
      {"events that run past 127", true, 143, 127, 2, false},
      {"the last event number there can be", true, 143, 127, 1, true},
  };
  for (const auto &c : cases) {
    xcb_query_extension_reply_t r{};
    r.present = c.present ? 1 : 0;
    r.major_opcode = static_cast<std::uint8_t>(c.opcode);
    r.first_event = static_cast<std::uint8_t>(c.firstEvent);
    const auto got = SoundExtension(r, c.events);
    EXPECT_EQ(got.has_value(), c.kept) << c.name;
    // A refused extension has no value to read, so the base is compared only when there is one.
    if (got) {
      EXPECT_EQ(got->firstEvent, c.firstEvent) << c.name;
    }
  }
}

// Only the 32-bit full_sequence is filled in, the 16-bit sequence stays zero, so pairing has to go
// by the full number. The resource is the same for each error unless a test replaces it.
xcb_generic_error_t Error(unsigned int sequence, int major, int minor, int code = 8) {
  xcb_generic_error_t e{};
  e.error_code = static_cast<std::uint8_t>(code);
  e.major_code = static_cast<std::uint8_t>(major);
  e.minor_code = static_cast<std::uint16_t>(minor);
  e.resource_id = 0x400001;
  e.full_sequence = sequence;
  return e;
}

TEST(ErrorLog, EachKindOfRequestIsToldOnceAndExpectedErrorsNever) {
  ErrorLog log;
  const auto first = log.Take(Error(10, 130, 4));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, "zoomlet: X error 8 on request 130.4 (resource 0x400001); going on");
  // The error code is 9 here and 8 before, yet nothing is told: a kind is the major and minor
  // opcode, without the code.
  EXPECT_FALSE(log.Take(Error(11, 130, 4, 9))) << "the same request again";
  EXPECT_TRUE(log.Take(Error(12, 130, 5))) << "another minor code is another request";
  EXPECT_TRUE(log.Take(Error(13, 42, 0))) << "a core request";

  log.MayFail(20);
  log.MayFail(22);
  EXPECT_FALSE(log.Take(Error(20, 73, 0))) << "expected";
  // The expected error at 20 had the same opcodes. It must not mark the kind as told, or this
  // first unexpected one would be lost.
  EXPECT_TRUE(log.Take(Error(21, 73, 0))) << "the same kind, not expected this time";
  EXPECT_FALSE(log.Take(Error(22, 74, 0))) << "expected";
  log.MayFail(30);
  EXPECT_TRUE(log.Take(Error(31, 75, 0))) << "an expectation of an earlier request is over";
  // Counted are 10, 11, 12, 13, 21 and 31. The repeat at 11 counts though it gave no text; the
  // expected 20 and 22 do not.
  EXPECT_EQ(log.Count(), 6u);  // told or not
}

// Requests that may fail and did not bring an error each before the one
// that did: the expectations passed over are done, the one met is no news.
TEST(ErrorLog, AnExpectedErrorBehindExpectedRequestsThatBroughtNoneIsNoNews) {
  // Expectations are registered in the order the requests were sent. With 20, 21 and 22 expected,
  // an error at 22 drops the two before it, so a later error at 21 counts as news; an error at 21
  // between 20 and 22 drops only 20.
  const struct {
    const char *what;
    std::vector<unsigned int> mayFail;
    std::vector<unsigned int> errors;
    unsigned long told;
  } cases[] = {
      {"behind one", {20, 21}, {21}, 0},
      {"behind two", {20, 21, 22}, {22}, 0},
      {"behind three, and the next expected after it", {20, 21, 22, 23, 30}, {23, 30}, 0},
      {"behind two, then one of those passed over", {20, 21, 22}, {22, 21}, 1},
      {"between two expected, not one of them", {20, 22}, {21, 22}, 1},
      {"past every one", {20, 21}, {25}, 1},
      {"behind two, across the wrap of the numbers", {0xFFFFFFFEu, 0xFFFFFFFFu, 1}, {1}, 0},
  };
  for (const auto &c : cases) {
    ErrorLog log;
    for (unsigned int s : c.mayFail) log.MayFail(s);
    for (unsigned int s : c.errors) log.Take(Error(s, 73, 0));
    // Every error here is of one kind, so Take would give text at most once; the count shows each
    // unexpected error.
    EXPECT_EQ(log.Count(), c.told) << c.what;
  }
}

// Another client destroyed a window of ours: requests about it sent
// before we heard fail, and say nothing; errors about others still do.
TEST(ErrorLog, ErrorsAboutAResourceAnotherClientDestroyedAreNoNews) {
  ErrorLog log;
  log.Gone(0x400001);
  log.Gone(0x400003);
  EXPECT_FALSE(log.Take(Error(40, 12, 0))) << "about the first one gone";
  xcb_generic_error_t second = Error(40, 12, 0);
  second.resource_id = 0x400003;
  EXPECT_FALSE(log.Take(second)) << "about the second";
  // Same opcodes as the two silenced errors, so this also shows that silencing them did not use up
  // the kind's one message.
  xcb_generic_error_t other = Error(41, 12, 0);
  other.resource_id = 0x400002;
  EXPECT_TRUE(log.Take(other)) << "about another";
  // The memory of destroyed resources is bounded: these eight push out 0x400001. The check after
  // them uses new opcodes, 13.0, because a kind already told would be silent for another reason.
  for (std::uint32_t r = 0x500000; r < 0x500008; ++r) log.Gone(r);
  EXPECT_TRUE(log.Take(Error(42, 13, 0))) << "the first gone is forgotten after eight more";
}

// Request 2 comes three after 0xFFFFFFFF. Compared as plain numbers it would look older, and its
// expectation could be dropped or missed.
TEST(ErrorLog, SequencesThatWrapStillPair) {
  ErrorLog log;
  log.MayFail(0xFFFFFFFFu);
  log.MayFail(2);
  EXPECT_FALSE(log.Take(Error(0xFFFFFFFFu, 73, 0)));
  EXPECT_FALSE(log.Take(Error(2, 73, 0)));
  EXPECT_EQ(log.Count(), 0u);
}

// As X's own clients choose from a key's first two symbols.
TEST(ChooseSymbol, ShiftCapsLockAndNumLockPickTheSymbol) {
  // X fixes no modifier bit for Num Lock, so the caller passes the mask in; Mod2 is this test's
  // choice.
  constexpr std::uint16_t kNumLock = XCB_MOD_MASK_2;
  const struct {
    const char *name;
    KeySymbol first, second;
    std::uint16_t state;
    KeySymbol want;
  } cases[] = {
      {"a letter", XK_a, XK_A, 0, XK_a},
      {"shifted", XK_a, XK_A, XCB_MOD_MASK_SHIFT, XK_A},
      {"Caps Lock", XK_a, XK_A, XCB_MOD_MASK_LOCK, XK_A},
      {"a digit under Caps Lock", XK_1, XK_exclam, XCB_MOD_MASK_LOCK, XK_1},
      {"a digit shifted", XK_1, XK_exclam, XCB_MOD_MASK_SHIFT, XK_exclam},
      {"one symbol: its upper case shifted", XK_e, 0, XCB_MOD_MASK_SHIFT, XK_E},
      {"one symbol, Latin-1", XK_eacute, 0, XCB_MOD_MASK_SHIFT, XK_Eacute},
      {"a function key shifted", XK_F4, 0, XCB_MOD_MASK_SHIFT, XK_F4},
      {"Alt is no choice", XK_F4, 0, XCB_MOD_MASK_1, XK_F4},
      {"the keypad without Num Lock", XK_KP_Up, XK_KP_8, 0, XK_KP_Up},
      {"the keypad with Num Lock", XK_KP_Up, XK_KP_8, kNumLock, XK_KP_8},
      {"the keypad with Num Lock, shifted", XK_KP_Up, XK_KP_8, kNumLock | XCB_MOD_MASK_SHIFT, XK_KP_Up},
      {"Num Lock on a letter", XK_a, XK_A, kNumLock, XK_a},
      {"no symbol", 0, 0, 0, 0},
      {"VoidSymbol is none", XK_VoidSymbol, XK_VoidSymbol, 0, 0},
  };
  // Shift undoes Num Lock on the keypad, so both together give the first symbol again. Num Lock
  // leaves letters alone, and Caps Lock leaves digits alone.
  for (const auto &c : cases) EXPECT_EQ(ChooseSymbol(c.first, c.second, c.state, kNumLock), c.want) << c.name;
}

// Keys that type no text give an empty string, not an error.
TEST(TextOf, PrintableAsciiAndTheKeypadsCharactersType) {
  EXPECT_EQ(TextOf(XK_a), "a");
  EXPECT_EQ(TextOf(XK_asciitilde), "~");
  EXPECT_EQ(TextOf(XK_KP_7), "7");
  EXPECT_EQ(TextOf(XK_KP_Add), "+");
  EXPECT_EQ(TextOf(XK_KP_Equal), "=");
  EXPECT_EQ(TextOf(XK_space), "");  // Space has its own name
  // A printable Latin-1 letter still gives nothing, since only ASCII passes.
  EXPECT_EQ(TextOf(XK_eacute), "");
  EXPECT_EQ(TextOf(XK_Return), "");
  EXPECT_EQ(TextOf(XK_KP_Up), "");
}

}  // namespace
}  // namespace pm::x11
