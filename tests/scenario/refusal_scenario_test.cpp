// SPDX-License-Identifier: MIT
// The refusal of a second instance, as the magnifier's start-up shows it:
// a message box for a frame that is still hidden, answered on the headless
// desktop by the pointer or the keyboard, and its screenshot.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/gpi/ColorTable.h"
#include "core/msgbox/MessageBoxLayout.h"
#include "core/msgbox/MessageBoxStyle.h"
#include "core/win/WindowSystem.h"
#include "drivers/headless/HeadlessDriver.h"
#include "gfx/Png.h"
#include "gfx/Wallpaper.h"
#include "os2.h"

namespace pm::test {
namespace {

struct Refusal {
  USHORT answer = 0;
  BOOL terminated = FALSE;
};

// Start-up up to the companion's refusal, then the short teardown.
Refusal RunSecondInstance(HAB hab) {
  Refusal r;
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "Zoomlet", WinDefWindowProc, CS_SIZEREDRAW, 0);
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_NOBYTEALIGN | FCF_ICON;
  HWND hwndClient = NULLHANDLE;
  const HWND hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "Zoomlet", "Zoomlet", 0, NULLHANDLE, 1, &hwndClient);
  r.answer =
      WinMessageBox(HWND_DESKTOP, hwndFrame, "ZOOMLET is already running.", "Whoops!", 0, MB_CANCEL | MB_ICONHAND);
  WinDestroyWindow(hwndFrame);
  WinDestroyMsgQueue(hmq);
  r.terminated = WinTerminate(hab);
  return r;
}

class RefusalScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::path(testing::TempDir()) / ("pm_refusal_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // PM_KEEP_SHOTS=folder keeps the screenshots to look at.
    if (const char *keep = std::getenv("PM_KEEP_SHOTS"); keep && std::filesystem::exists(dir / "refusal.png")) {
      std::filesystem::copy_file(dir / "refusal.png", std::filesystem::path(keep) / "refusal.png",
                                 std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove_all(dir);
  }
  Refusal Run(const std::string &script) {
    std::ofstream(dir / "input") << script;
    HeadlessConfig config;
    config.width = 640;
    config.height = 480;
    config.input = (dir / "input").string();
    config.shots = dir.string();
    const HAB hab = WindowSystem::Start(std::make_unique<HeadlessDriver>(config));
    EXPECT_NE(hab, NULLHANDLE);
    return hab ? RunSecondInstance(hab) : Refusal{};
  }
  std::filesystem::path dir;
};

TEST_F(RefusalScenario, TheBoxShowsOverTheHiddenFrameAndEscapeCancels) {
  const Refusal r = Run("shot refusal.png\nkey Escape\n");
  EXPECT_EQ(r.answer, MBID_CANCEL);
  EXPECT_EQ(r.terminated, TRUE);

  Surface shot;
  ReadPng((dir / "refusal.png").string(), shot);
  const auto rgb = [](LONG index) { return *RgbFromColorIndex(index); };
  // Centred on the screen, as the owner is hidden: its caption bar, the
  // hand icon's red disc at the left of its body, and the one button.
  LONG top = -1, bottom = -1;
  for (LONG y = 0; y < 480; ++y) {
    if (shot.At(320, y) == rgb(CLR_DARKBLUE)) {
      if (bottom < 0) bottom = y;
      top = y;
    }
  }
  ASSERT_GE(bottom, 0) << "a caption across the middle";
  EXPECT_EQ(top - bottom + 1, 18);
  int red = 0, black = 0;
  for (LONG y = 160; y < 320; ++y) {
    for (LONG x = 160; x < 480; ++x) {
      red += shot.At(x, y) == rgb(CLR_RED) ? 1 : 0;
      black += shot.At(x, y) == rgb(CLR_BLACK) ? 1 : 0;
    }
  }
  EXPECT_GT(red, 400) << "the hand icon";
  EXPECT_GT(black, 150) << "the text and the Cancel button";
  EXPECT_EQ(shot.At(5, 5), WallpaperPixel(5, 5)) << "no frame shown: it is still hidden";
}

TEST_F(RefusalScenario, AClickOnCancelAnswersCancel) {
  const auto l = msgbox::MessageBoxLayout::Compute(text::SystemFont(), "ZOOMLET is already running.", "Whoops!",
                                                   *msgbox::StyleFromFlags(MB_CANCEL | MB_ICONHAND), 18, 640, 480);
  const RECTL &b = l.buttons.at(0);
  const LONG x = (640 - l.cx) / 2 + (b.xLeft + b.xRight) / 2;
  const LONG y = (480 - l.cy) / 2 + (b.yBottom + b.yTop) / 2;
  const Refusal r = Run("move " + std::to_string(x) + " " + std::to_string(y) + "\nclick 1\n");
  EXPECT_EQ(r.answer, MBID_CANCEL);
}

}  // namespace
}  // namespace pm::test
