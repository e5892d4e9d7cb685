// Update regions and WM_PAINT, presentation spaces and the GPI calls, and
// what reaches the screen.
#include <functional>

#include "Runtime.h"
#include "core/gpi/ColorTable.h"
#include "gfx/Wallpaper.h"

namespace pm::test {
namespace {

// What the test's client does in its paint.
std::function<void(HWND, HPS)> g_paint;
RECTL g_paintRect{};
int g_paints = 0;

MRESULT PaintingProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  ++g_paints;
  const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &g_paintRect);
  if (g_paint) g_paint(hwnd, hps);
  WinEndPaint(hps);
  return 0;
}

// Fills the whole window: lines across every row.
void FillWith(HWND hwnd, HPS hps, LONG color) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  GpiSetColor(hps, color);
  for (LONG y = 0; y < r.yTop; ++y) {
    POINTL a{0, y}, b{r.xRight - 1, y};
    GpiMove(hps, &a);
    GpiLine(hps, &b);
  }
}

Pixel Rgb(LONG index) { return *RgbFromColorIndex(index); }

class PaintTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    g_paint = nullptr;
    g_paints = 0;
    g_clientOverride = PaintingProc;
    frame = MakeFrame(FCF_SIZEBORDER, {10, 10, 110, 90}, &client);  // client 92 x 72 at (14, 14)
    g_paint = [](HWND hwnd, HPS hps) { FillWith(hwnd, hps, CLR_RED); };
    Drain();
    g_paints = 0;
  }
  void TearDown() override {
    g_paint = nullptr;
    RuntimeTest::TearDown();
  }
  HWND frame = NULLHANDLE;
  HWND client = NULLHANDLE;
};

TEST_F(PaintTest, NothingInvalidNoPaint) {
  Drain();
  EXPECT_EQ(g_paints, 0);
  EXPECT_EQ(driver->ScreenAt(14, 14), Rgb(CLR_RED)) << "the first paint reached the screen";
  EXPECT_EQ(driver->ScreenAt(10, 10), Rgb(CLR_DARKGRAY)) << "the frame drew its border";
  EXPECT_EQ(driver->ScreenAt(12, 50), Rgb(CLR_PALEGRAY));
  EXPECT_EQ(driver->ScreenAt(5, 5), WallpaperPixel(5, 5));
}

TEST_F(PaintTest, OnlyTheInvalidAreaIsPainted) {
  RECTL part{10, 20, 30, 25};
  ASSERT_TRUE(WinInvalidateRect(client, &part, FALSE));
  RECTL more{25, 20, 40, 25};
  ASSERT_TRUE(WinInvalidateRect(client, &more, FALSE));
  RECTL pending{};
  ASSERT_TRUE(WinQueryUpdateRect(client, &pending));
  g_paint = [](HWND hwnd, HPS hps) { FillWith(hwnd, hps, CLR_WHITE); };
  Drain();
  EXPECT_EQ(g_paints, 1) << "two invalidations, one paint";
  EXPECT_EQ(g_paintRect.xLeft, 10);
  EXPECT_EQ(g_paintRect.yBottom, 20);
  EXPECT_EQ(g_paintRect.xRight, 40);
  EXPECT_EQ(g_paintRect.yTop, 25);
  EXPECT_FALSE(WinQueryUpdateRect(client, nullptr)) << "valid after the paint";
  struct Probe {
    LONG x, y;
    bool painted;
  };
  // Client (0, 0) is screen (14, 14).
  static const Probe probes[] = {{24, 34, true},  {53, 38, true},  {23, 34, false}, {54, 34, false},
                                 {30, 33, false}, {30, 39, false}, {70, 70, false}};
  for (const Probe &p : probes) {
    EXPECT_EQ(driver->ScreenAt(p.x, p.y), p.painted ? Rgb(CLR_WHITE) : Rgb(CLR_RED)) << p.x << "," << p.y;
  }
  EXPECT_EQ(driver->presented.back().xLeft, 14) << "only the painted part is presented (frame surface)";
  EXPECT_EQ(driver->presented.back().xRight, 44);
}

TEST_F(PaintTest, ValidatedAreasAreNotPainted) {
  ASSERT_TRUE(WinInvalidateRect(client, nullptr, FALSE));
  ASSERT_TRUE(WinValidateRect(client, nullptr, FALSE));
  Drain();
  EXPECT_EQ(g_paints, 0);
}

TEST_F(PaintTest, HiddenAndParkedWindowsCollectNothing) {
  ASSERT_TRUE(WinShowWindow(frame, FALSE));
  ASSERT_TRUE(WinInvalidateRect(client, nullptr, FALSE));
  EXPECT_FALSE(WinQueryUpdateRect(client, nullptr));
  const HWND parked = WinCreateWindow(HWND_OBJECT, kLoggingClass, "", WS_VISIBLE, 0, 0, 10, 10, NULLHANDLE, HWND_TOP,
                                      0, nullptr, nullptr);
  ASSERT_TRUE(WinInvalidateRect(parked, nullptr, FALSE));
  Drain();
  EXPECT_EQ(g_paints, 0);
  ASSERT_TRUE(WinShowWindow(frame, TRUE));
  Drain();
  EXPECT_EQ(g_paints, 1) << "showing again paints";
}

TEST_F(PaintTest, SizeRedrawRepaintsAllOtherwiseOnlyWhatGrew) {
  struct Case {
    const char *name;
    ULONG style;
    bool oldPartRepainted;
  };
  static const Case cases[] = {{"CS_SIZEREDRAW", CS_SIZEREDRAW, true}, {"plain", 0, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WinRegisterClass(hab, c.name, PaintingProc, c.style, 0));
    const HWND child =
        WinCreateWindow(client, c.name, "", WS_VISIBLE, 2, 2, 20, 20, client, HWND_TOP, 1, nullptr, nullptr);
    g_paint = [](HWND hwnd, HPS hps) { FillWith(hwnd, hps, CLR_BLUE); };
    Drain();
    ASSERT_EQ(driver->ScreenAt(14 + 2 + 5, 14 + 2 + 5), Rgb(CLR_BLUE));
    g_paint = [](HWND hwnd, HPS hps) { FillWith(hwnd, hps, CLR_GREEN); };
    ASSERT_TRUE(WinSetWindowPos(child, NULLHANDLE, 0, 0, 30, 25, SWP_SIZE));
    Drain();
    EXPECT_EQ(driver->ScreenAt(16 + 5, 16 + 5), c.oldPartRepainted ? Rgb(CLR_GREEN) : Rgb(CLR_BLUE));
    EXPECT_EQ(driver->ScreenAt(16 + 25, 16 + 5), Rgb(CLR_GREEN)) << "the new strip on the right";
    EXPECT_EQ(driver->ScreenAt(16 + 5, 16 + 22), Rgb(CLR_GREEN)) << "the new strip on top";
    WinDestroyWindow(child);
    Drain();
  }
}

TEST_F(PaintTest, StretchedCopyFromTheScreen) {
  // Screen pixels (200, 100) to (201, 101) onto the client's lower-left
  // 4 x 4: each becomes a 2 x 2 square; (-1, -1) lies off the screen.
  g_paint = [](HWND, HPS hps) {
    const HPS screen = WinGetScreenPS(HWND_DESKTOP);
    POINTL blt[4] = {{0, 0}, {4, 4}, {200, 100}, {202, 102}};
    EXPECT_EQ(GpiBitBlt(hps, screen, 4, blt, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    POINTL off[4] = {{10, 10}, {12, 12}, {-1, -1}, {0, 0}};
    EXPECT_EQ(GpiBitBlt(hps, screen, 4, off, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    // A block far larger than the screen, mostly off it: its corner pixel
    // (319, 0) is the screen's last column, the rest black.
    POINTL huge[4] = {{20, 0}, {30, 10}, {319, -99999990}, {100000319, 10}};
    EXPECT_EQ(GpiBitBlt(hps, screen, 4, huge, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(GpiBitBlt(hps, screen, 4, blt, 0x0055, BBO_IGNORE), GPI_ERROR) << "only the plain copy";
    EXPECT_EQ(GpiBitBlt(hps, screen, 2, blt, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(screen, hps, 4, blt, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR) << "not onto the screen";
    WinReleasePS(screen);
  };
  WinInvalidateRect(client, nullptr, FALSE);
  Drain();
  struct Probe {
    LONG cx, cy, sx, sy;
  };
  static const Probe probes[] = {{0, 0, 200, 100}, {1, 1, 200, 100}, {2, 0, 201, 100},
                                 {3, 3, 201, 101}, {0, 3, 200, 101}};
  for (const Probe &p : probes) {
    EXPECT_EQ(driver->ScreenAt(14 + p.cx, 14 + p.cy), WallpaperPixel(p.sx, p.sy)) << p.cx << "," << p.cy;
  }
  EXPECT_EQ(driver->ScreenAt(14 + 10, 14 + 10), 0u) << "off the screen reads black";
  EXPECT_EQ(driver->ScreenAt(14 + 20, 14 + 9), 0u) << "the huge block is black where it is off the screen";
  EXPECT_EQ(driver->ScreenAt(14 + 4, 14 + 4), Rgb(CLR_RED)) << "outside the target nothing changed";
}

TEST_F(PaintTest, ColourAndLinesBothEndsDrawn) {
  g_paint = [](HWND, HPS hps) {
    EXPECT_TRUE(GpiSetColor(hps, CLR_WHITE));
    EXPECT_FALSE(GpiSetColor(hps, 1000));
    POINTL from{5, 6}, to{9, 6};
    EXPECT_TRUE(GpiMove(hps, &from));
    EXPECT_EQ(GpiLine(hps, &to), GPI_OK);
    EXPECT_FALSE(GpiMove(hps, nullptr));
  };
  WinInvalidateRect(client, nullptr, FALSE);
  Drain();
  for (LONG x = 5; x <= 9; ++x) EXPECT_EQ(driver->ScreenAt(14 + x, 14 + 6), Rgb(CLR_WHITE)) << x;
  EXPECT_EQ(driver->ScreenAt(14 + 10, 14 + 6), Rgb(CLR_RED));
  EXPECT_EQ(driver->ScreenAt(14 + 4, 14 + 6), Rgb(CLR_RED));
}

TEST_F(PaintTest, AWindowPresentationSpaceDrawsClippedToTheWindow) {
  const HPS hps = WinGetPS(client);
  ASSERT_NE(hps, NULLHANDLE);
  GpiSetColor(hps, CLR_YELLOW);
  POINTL a{-20, 10}, b{200, 10};
  GpiMove(hps, &a);
  GpiLine(hps, &b);
  const std::size_t before = driver->presented.size();
  ASSERT_TRUE(WinReleasePS(hps));
  EXPECT_GT(driver->presented.size(), before) << "released: shown";
  EXPECT_FALSE(WinReleasePS(hps));
  EXPECT_EQ(driver->ScreenAt(14, 24), Rgb(CLR_YELLOW));
  EXPECT_EQ(driver->ScreenAt(14 + 91, 24), Rgb(CLR_YELLOW));
  // The border's inner line, just outside the client, stays the frame's.
  EXPECT_EQ(driver->ScreenAt(13, 24), Rgb(CLR_DARKGRAY));
  EXPECT_EQ(driver->ScreenAt(14 + 92, 24), Rgb(CLR_DARKGRAY));
}

TEST_F(PaintTest, PaintSpacesEndOnlyOnce) {
  g_paint = [](HWND, HPS hps) {
    EXPECT_FALSE(WinReleasePS(hps)) << "a paint's space is ended, not released";
  };
  WinInvalidateRect(client, nullptr, FALSE);
  Drain();
  EXPECT_EQ(g_paints, 1);
  const HPS hps = WinBeginPaint(client, NULLHANDLE, nullptr);
  EXPECT_TRUE(WinEndPaint(hps));
  EXPECT_FALSE(WinEndPaint(hps));
  EXPECT_EQ(GpiSetColor(hps, CLR_WHITE), FALSE) << "a stale space";
}

// A paint may draw through the window's own presentation space.
HPS g_ownPs = NULLHANDLE;
HPS g_paintGot = NULLHANDLE;

MRESULT OwnSpaceProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  g_paintGot = WinBeginPaint(hwnd, g_ownPs, &g_paintRect);
  FillWith(hwnd, g_paintGot, CLR_WHITE);
  WinEndPaint(g_paintGot);
  return 0;
}

TEST_F(PaintTest, APaintThroughTheWindowsOwnSpace) {
  g_ownPs = WinGetPS(client);
  ASSERT_NE(g_ownPs, NULLHANDLE);
  g_clientOverride = OwnSpaceProc;
  RECTL part{0, 0, 10, 10};
  WinInvalidateRect(client, &part, FALSE);
  Drain();
  EXPECT_EQ(g_paintGot, g_ownPs);
  EXPECT_EQ(driver->ScreenAt(14 + 5, 14 + 5), Rgb(CLR_WHITE));
  EXPECT_EQ(driver->ScreenAt(14 + 20, 14 + 5), Rgb(CLR_RED)) << "clipped to the update region";
  // After the paint it draws on the whole window again, until released.
  FillWith(client, g_ownPs, CLR_BLUE);
  EXPECT_TRUE(WinReleasePS(g_ownPs));
  EXPECT_EQ(driver->ScreenAt(14 + 20, 14 + 5), Rgb(CLR_BLUE));
  EXPECT_EQ(WinBeginPaint(client, g_ownPs, nullptr), NULLHANDLE) << "released: no longer the window's";
  const HPS other = WinGetPS(frame);
  EXPECT_EQ(WinBeginPaint(client, other, nullptr), NULLHANDLE) << "another window's space";
  WinReleasePS(other);
}

}  // namespace
}  // namespace pm::test
