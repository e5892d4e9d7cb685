// SPDX-License-Identifier: MIT
// The sequence comparison itself: it must notice every kind of difference
// and let optional rows be missing.
#include <gtest/gtest-spi.h>

#include "Runtime.h"

namespace pm::test {
namespace {

// Checks how OK_SEQUENCE compares a log with a table of expected rows. SetUp feeds the log by hand
// with made-up handles, so each test starts from the same two entries: a sent WM_SIZE with
// parameters 1 and 2 for "a", then a posted WM_MOVE for "b". One test gives tables that must
// match; the other gives tables with one fault each and passes when the comparison reports a
// failure.
class MessageLogTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    log->Watch(0x11, "a");
    log->Watch(0x22, "b");
    log->Add(0x11, WM_SIZE, kSent, MPFROMLONG(1), MPFROMLONG(2));
    log->Add(0x22, WM_MOVE, kPosted, 0, 0);
    log->Add(0x33, WM_PAINT, kSent, 0, 0);  // not watched: not logged
  }
};

TEST_F(MessageLogTest, MatchesWhatWasLogged) {
  static const MessageRow exact[] = {{WM_SIZE, kSent | kMp1 | kMp2, 1, 2, "a"}, {WM_MOVE, kPosted, 0, 0, "b"}, {0, 0}};
  OK_SEQUENCE(*log, exact, "exact");
  // A row compares only what it flags: WM_SIZE was logged with 1 and 2 but matches 0, 0 here
  // without kMp1 and kMp2, and a null name fits either window.
  static const MessageRow withOptional[] = {
      {WM_SHOW, kSent | kOptional, 0, 0, nullptr},   {WM_SIZE, kSent, 0, 0, nullptr},
      {WM_CLOSE, kSent | kOptional, 0, 0, nullptr},  {WM_MOVE, kPosted, 0, 0, nullptr},
      {WM_QUIT, kPosted | kOptional, 0, 0, nullptr}, {0, 0},
  };
  OK_SEQUENCE(*log, withOptional, "optional rows may be missing");
}

TEST_F(MessageLogTest, NoticesEveryDifference) {
  static const MessageRow wrongMessage[] = {{WM_SIZE, kSent, 0, 0}, {WM_SHOW, kPosted, 0, 0}, {0, 0}};
  static const MessageRow wrongKind[] = {{WM_SIZE, kPosted, 0, 0}, {WM_MOVE, kPosted, 0, 0}, {0, 0}};
  static const MessageRow wrongMp1[] = {{WM_SIZE, kSent | kMp1, 9, 0}, {WM_MOVE, kPosted, 0, 0}, {0, 0}};
  static const MessageRow wrongMp2[] = {{WM_SIZE, kSent | kMp2, 0, 9}, {WM_MOVE, kPosted, 0, 0}, {0, 0}};
  static const MessageRow wrongWindow[] = {{WM_SIZE, kSent, 0, 0, "b"}, {WM_MOVE, kPosted, 0, 0}, {0, 0}};
  // Stops before the logged WM_MOVE: an entry left over counts as a difference.
  static const MessageRow tooShort[] = {{WM_SIZE, kSent, 0, 0}, {0, 0}};
  static const MessageRow tooLong[] = {
      {WM_SIZE, kSent, 0, 0}, {WM_MOVE, kPosted, 0, 0}, {WM_SHOW, kSent, 0, 0}, {0, 0}};
  // EXPECT_NONFATAL_FAILURE passes when its statement gives exactly one non-fatal failure whose
  // text contains the given string.
  EXPECT_NONFATAL_FAILURE(OK_SEQUENCE(*log, wrongMessage, "ctx"), "msg 0005");
  EXPECT_NONFATAL_FAILURE(OK_SEQUENCE(*log, wrongKind, "ctx"), "differs");
  EXPECT_NONFATAL_FAILURE(OK_SEQUENCE(*log, wrongMp1, "ctx"), "differs");
  EXPECT_NONFATAL_FAILURE(OK_SEQUENCE(*log, wrongMp2, "ctx"), "differs");
  EXPECT_NONFATAL_FAILURE(OK_SEQUENCE(*log, wrongWindow, "ctx"), "differs");
  EXPECT_NONFATAL_FAILURE(OK_SEQUENCE(*log, tooShort, "ctx"), "differs");
  EXPECT_NONFATAL_FAILURE(OK_SEQUENCE(*log, tooLong, "the context"), "the context");
}

}  // namespace
}  // namespace pm::test
