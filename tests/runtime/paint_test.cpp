// SPDX-License-Identifier: MIT
// Update regions and WM_PAINT, presentation spaces and the GPI calls, and
// what reaches the screen.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime.h"
#include "core/gpi/ColorTable.h"
#include "gfx/Wallpaper.h"

namespace pm::test {
namespace {

// What the test's client does in its paint.
std::function<void(HWND, HPS)> g_paint;
// The update rectangle from the last WinBeginPaint, in window coordinates. Paint callbacks read it
// to draw no more than was asked for.
RECTL g_paintRect{};
// Counts each WM_PAINT that reaches PaintingProc, with or without a g_paint. Tests set it to zero
// before the step they measure.
int g_paints = 0;

// Shared by the client and by the child classes that the size test registers, so g_paint may run
// for either and must use the window it is given. Begin and end are called even when g_paint is
// empty: they make the update region valid, without which WM_PAINT would keep coming.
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
    // The rectangle excludes its right edge but GpiLine draws both ends, so a row 92 wide runs
    // from 0 to 91.
    POINTL a{0, y}, b{r.xRight - 1, y};
    GpiMove(hps, &a);
    GpiLine(hps, &b);
  }
}

// Dereferences the lookup directly, so the index must be one the colour table knows.
Pixel Rgb(LONG index) { return *RgbFromColorIndex(index); }

// Each test starts from a client that is all red, valid and on the screen, with the count at zero.
// Pixels that stay red were therefore not painted by the test. The 100 x 80 frame has a 4-pixel
// border on each side, which leaves the client 92 x 72 and puts client (x, y) at screen (14 + x,
// 14 + y).
class PaintTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    g_paint = nullptr;
    g_paints = 0;
    // Set before the frame is made, so the client's first paint already goes through PaintingProc.
    g_clientOverride = PaintingProc;
    frame = MakeFrame(FCF_SIZEBORDER, {10, 10, 110, 90}, &client);  // client 92 x 72 at (14, 14)
    g_paint = [](HWND hwnd, HPS hps) { FillWith(hwnd, hps, CLR_RED); };
    Drain();
    g_paints = 0;
  }
  void TearDown() override {
    // Cleared first, so a paint during the base teardown runs no callback of the finished test.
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
  // The border is probed at its outer corner and then two pixels in; (5, 5) lies outside the
  // frame, where the wallpaper must show.
  EXPECT_EQ(driver->ScreenAt(10, 10), Rgb(CLR_DARKGRAY)) << "the frame drew its border";
  EXPECT_EQ(driver->ScreenAt(12, 50), Rgb(CLR_PALEGRAY));
  EXPECT_EQ(driver->ScreenAt(5, 5), WallpaperPixel(5, 5));
}

TEST_F(PaintTest, OnlyTheInvalidAreaIsPainted) {
  RECTL part{10, 20, 30, 25};
  ASSERT_TRUE(WinInvalidateRect(client, &part, FALSE));
  // Overlaps the first part from 25 to 30. Together they cover x 10 to 40 and y 20 to 25, which is
  // the rectangle the paint must report.
  RECTL more{25, 20, 40, 25};
  ASSERT_TRUE(WinInvalidateRect(client, &more, FALSE));
  RECTL pending{};
  ASSERT_TRUE(WinQueryUpdateRect(client, &pending));
  // Asks for the whole client in white, so whatever stays red was kept out by the clipping of the
  // paint's space.
  g_paint = [](HWND hwnd, HPS hps) { FillWith(hwnd, hps, CLR_WHITE); };
  Drain();
  EXPECT_EQ(g_paints, 1) << "two invalidations, one paint";
  EXPECT_EQ(g_paintRect.xLeft, 10);
  EXPECT_EQ(g_paintRect.yBottom, 20);
  EXPECT_EQ(g_paintRect.xRight, 40);
  EXPECT_EQ(g_paintRect.yTop, 25);
  EXPECT_FALSE(WinQueryUpdateRect(client, nullptr)) << "valid after the paint";
  // The points lie on both sides of the edges: client (10, 20) is screen (24, 34) and is painted,
  // (23, 34) is not; the last painted corner, client (39, 24), is (53, 38), and (54, 34) is just
  // outside.
  struct Probe {
    LONG x, y;
    bool painted;
  };
  // Client (0, 0) is screen (14, 14).
  static const Probe probes[] = {
      {24, 34, true},  {53, 38, true},  {23, 34, false}, {54, 34, false},
      {30, 33, false}, {30, 39, false}, {70, 70, false},
  };
  for (const Probe &p : probes) {
    EXPECT_EQ(driver->ScreenAt(p.x, p.y), p.painted ? Rgb(CLR_WHITE) : Rgb(CLR_RED)) << p.x << "," << p.y;
  }
  // These are coordinates in the frame's surface: client x 10 and 40, each plus the 4-pixel
  // border.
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
  // The call succeeds although a hidden window records nothing; only the query below shows the
  // difference.
  ASSERT_TRUE(WinInvalidateRect(client, nullptr, FALSE));
  EXPECT_FALSE(WinQueryUpdateRect(client, nullptr));
  const HWND parked = WinCreateWindow(HWND_OBJECT, kLoggingClass, "", WS_VISIBLE, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 0,
                                      nullptr, nullptr);
  // A window under HWND_OBJECT has no place on the screen, so its WS_VISIBLE style must not bring
  // it a paint.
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
    // PaintingProc is the class's own procedure here, so the two cases differ only in their style
    // bits.
    ASSERT_TRUE(WinRegisterClass(hab, c.name, PaintingProc, c.style, 0));
    const HWND child =
        WinCreateWindow(client, c.name, "", WS_VISIBLE, 2, 2, 20, 20, client, HWND_TOP, 1, nullptr, nullptr);
    g_paint = [](HWND hwnd, HPS hps) { FillWith(hwnd, hps, CLR_BLUE); };
    Drain();
    ASSERT_EQ(driver->ScreenAt(14 + 2 + 5, 14 + 2 + 5), Rgb(CLR_BLUE));
    g_paint = [](HWND hwnd, HPS hps) { FillWith(hwnd, hps, CLR_GREEN); };
    // The origin is at the lower left, so growing from 20 x 20 to 30 x 25 adds columns 20 to 29 on
    // the right and rows 20 to 24 on top. The old part is blue by now and new paint is green,
    // which tells a repaint from kept pixels.
    ASSERT_TRUE(WinSetWindowPos(child, NULLHANDLE, 0, 0, 30, 25, SWP_SIZE));
    Drain();
    EXPECT_EQ(driver->ScreenAt(16 + 5, 16 + 5), c.oldPartRepainted ? Rgb(CLR_GREEN) : Rgb(CLR_BLUE));
    EXPECT_EQ(driver->ScreenAt(16 + 25, 16 + 5), Rgb(CLR_GREEN)) << "the new strip on the right";
    EXPECT_EQ(driver->ScreenAt(16 + 5, 16 + 22), Rgb(CLR_GREEN)) << "the new strip on top";
    // Removed and drained so that the next class starts with no sibling over the same place and no
    // paint pending.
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
    // The source is the single pixel (-1, -1), stretched to 2 x 2.
    POINTL off[4] = {{10, 10}, {12, 12}, {-1, -1}, {0, 0}};
    EXPECT_EQ(GpiBitBlt(hps, screen, 4, off, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    // A block far larger than the screen, mostly off it: its corner pixel
    // (319, 0) is the screen's last column, the rest black.
    POINTL huge[4] = {{20, 0}, {30, 10}, {319, -99999990}, {100000319, 10}};
    // The source is 100,000,000 pixels each way for a 10 x 10 target, so one target pixel spans
    // 10,000,000 source pixels. The copy has to cope with such sizes without walking over the
    // source or overflowing.
    EXPECT_EQ(GpiBitBlt(hps, screen, 4, huge, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    // Refused calls: another raster operation, too few points, and the screen as target. They must
    // leave the pixels already copied alone.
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
  // Halving the client offset gives the source pixel: (3, 3) comes from (200 + 1, 100 + 1). The
  // frame ends at x 110, so the source area shows plain wallpaper.
  static const Probe probes[] = {
      {0, 0, 200, 100}, {1, 1, 200, 100}, {2, 0, 201, 100}, {3, 3, 201, 101}, {0, 3, 200, 101},
  };
  for (const Probe &p : probes) {
    EXPECT_EQ(driver->ScreenAt(14 + p.cx, 14 + p.cy), WallpaperPixel(p.sx, p.sy)) << p.cx << "," << p.cy;
  }
  EXPECT_EQ(driver->ScreenAt(14 + 10, 14 + 10), 0u) << "off the screen reads black";
  EXPECT_EQ(driver->ScreenAt(14 + 20, 14 + 9), 0u) << "the huge block is black where it is off the screen";
  // The first pixel beyond the 4 x 4 target. The callback fills nothing, so the red from SetUp
  // must still be there.
  EXPECT_EQ(driver->ScreenAt(14 + 4, 14 + 4), Rgb(CLR_RED)) << "outside the target nothing changed";
}

TEST_F(PaintTest, ColourAndLinesBothEndsDrawn) {
  g_paint = [](HWND, HPS hps) {
    EXPECT_TRUE(GpiSetColor(hps, CLR_WHITE));
    // A refused colour leaves the current one in force: the line below still comes out white.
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
  // Starts left of the client and ends far to its right, so both ends depend on clipping. Client
  // row 10 is screen row 24.
  POINTL a{-20, 10}, b{200, 10};
  GpiMove(hps, &a);
  GpiLine(hps, &b);
  // Counted before the release, because releasing the space is what has to bring the drawing to
  // the screen.
  const std::size_t before = driver->presented.size();
  ASSERT_TRUE(WinReleasePS(hps));
  EXPECT_GT(driver->presented.size(), before) << "released: shown";
  EXPECT_FALSE(WinReleasePS(hps));
  EXPECT_EQ(driver->ScreenAt(14, 24), Rgb(CLR_YELLOW));
  // Column 91 is the client's last; column 92 is already the border.
  EXPECT_EQ(driver->ScreenAt(14 + 91, 24), Rgb(CLR_YELLOW));
  // The border's inner line, just outside the client, stays the frame's.
  EXPECT_EQ(driver->ScreenAt(13, 24), Rgb(CLR_DARKGRAY));
  EXPECT_EQ(driver->ScreenAt(14 + 92, 24), Rgb(CLR_DARKGRAY));
}

TEST_F(PaintTest, PaintSpacesEndOnlyOnce) {
  g_paint = [](HWND, HPS hps) { EXPECT_FALSE(WinReleasePS(hps)) << "a paint's space is ended, not released"; };
  WinInvalidateRect(client, nullptr, FALSE);
  Drain();
  EXPECT_EQ(g_paints, 1);
  // Nothing is invalid any more, yet a space is still given, and it must be ended like any other.
  const HPS hps = WinBeginPaint(client, NULLHANDLE, nullptr);
  EXPECT_TRUE(WinEndPaint(hps));
  EXPECT_FALSE(WinEndPaint(hps));
  EXPECT_EQ(GpiSetColor(hps, CLR_WHITE), FALSE) << "a stale space";
}

// A copy from the screen and lines over it. The runtime may hold the copy
// back to write a grid with it; a call between the two (any entry point
// that is not GpiSetColor, GpiMove or GpiLine) draws the copy at once, as
// the lines alone would find it. Both must leave the same pixels.
struct Stroke {
  // A colour index, not a pixel value; the end points below are client coordinates and both are
  // drawn.
  LONG color;
  POINTL from, to;
};

std::vector<Stroke> g_strokes;
// True makes CopyAndStroke put a query before each line, which forces a held copy to be drawn.
bool g_settleBetween = false;

void CopyAndStroke(HWND hwnd, HPS hps) {
  const HPS screen = WinGetScreenPS(HWND_DESKTOP);
  // 13 x 10 screen pixels, one of them off the screen's left edge, at 7.
  POINTL blt[4] = {{0, 0}, {90, 69}, {-1, 100}, {12, 110}};
  // 13 x 10 cells at 7 would need 91 x 70; the target is one pixel short each way, so the last
  // cell is 6 wide. Cell 1 still starts at pixel 7, since 7 * 13 / 90 is just over 1.
  GpiBitBlt(hps, screen, 4, blt, ROP_SRCCOPY, BBO_IGNORE);
  for (Stroke s : g_strokes) {
    if (g_settleBetween) {
      RECTL r;
      // The rectangle is not used. The call itself matters, being an entry point that ends the
      // holding back, so it must not be dropped as dead code.
      WinQueryWindowRect(hwnd, &r);
    }
    GpiSetColor(hps, s.color);
    GpiMove(hps, &s.from);
    GpiLine(hps, &s.to);
  }
  WinReleasePS(screen);
}

// The magnifier's grid for the copy above: rows first, each line one pixel
// past the copy's far edge.
std::vector<Stroke> Crosshatch(LONG color) {
  std::vector<Stroke> lines;
  // Lines lie on the last pixel of a cell: 6, 13, 20 and so on. That gives 9 rows, up to y 62, and
  // 12 columns, up to x 83.
  for (LONG y = 6; y < 68; y += 7) lines.push_back({color, {0, y}, {90, y}});
  for (LONG x = 6; x < 89; x += 7) lines.push_back({color, {x, 0}, {x, 69}});
  return lines;
}

TEST_F(PaintTest, AGridOverACopyGivesThePixelsOfTheCopyThenTheLines) {
  std::vector<Stroke> mixed = Crosshatch(CLR_WHITE);
  mixed.push_back({CLR_WHITE, {20, 3}, {20, 50}});    // down part of the copy
  mixed.push_back({CLR_WHITE, {91, 0}, {91, 71}});    // beside it
  mixed.push_back({CLR_WHITE, {-5, 30}, {200, 30}});  // across and far past it
  std::vector<Stroke> twoColours = Crosshatch(CLR_WHITE);
  // Changes every third line, so the colour switches within the rows and within the columns.
  for (std::size_t i = 0; i < twoColours.size(); i += 3) twoColours[i].color = CLR_BLUE;
  std::vector<Stroke> diagonal = Crosshatch(CLR_WHITE);
  // Put in after the fourth row, so it interrupts the grid before the rows are finished.
  diagonal.insert(diagonal.begin() + 4, {CLR_WHITE, {0, 0}, {60, 40}});
  std::vector<Stroke> reversed = Crosshatch(CLR_YELLOW);
  // Same pixels, opposite direction: the result must not depend on which end GpiMove was given.
  for (Stroke &s : reversed) std::swap(s.from, s.to);
  const struct {
    const char *name;
    std::vector<Stroke> strokes;
  } cases[] = {
      {"the crosshatch", Crosshatch(CLR_WHITE)},
      {"lines that are no grid among it", mixed},
      {"two colours", twoColours},
      {"a diagonal among it", diagonal},
      {"each line drawn backwards", reversed},
      {"a copy alone", {}},
  };
  // The whole client, then two pieces of it.
  const std::vector<std::vector<RECTL>> updates = {{}, {{10, 20, 30, 25}, {40, 5, 70, 60}}};
  for (const auto &c : cases) {
    for (const auto &update : updates) {
      // Index 0 holds the run in which the copy may be held back, index 1 the run that settles it
      // before each line.
      std::vector<Pixel> seen[2];
      for (int settle = 0; settle < 2; ++settle) {
        // Back to red before each run. Otherwise the second would start from the first one's
        // pixels, and something left undrawn could go unnoticed.
        g_paint = [](HWND hwnd, HPS hps) { FillWith(hwnd, hps, CLR_RED); };
        WinInvalidateRect(client, nullptr, FALSE);
        Drain();
        g_strokes = c.strokes;
        g_settleBetween = settle == 1;
        // Switched only after the red paint has been drained, so the copy is drawn by the next
        // paint alone.
        g_paint = CopyAndStroke;
        if (update.empty()) WinInvalidateRect(client, nullptr, FALSE);
        for (RECTL r : update) WinInvalidateRect(client, &r, FALSE);
        Drain();
        for (LONG y = 10; y < 90; ++y)
          for (LONG x = 10; x < 110; ++x) seen[settle].push_back(driver->ScreenAt(x, y));
      }
      // Compares the frame's 100 x 80 pixels, border included, so drawing that strays outside the
      // client shows up too.
      ASSERT_EQ(seen[0], seen[1]) << c.name << (update.empty() ? ", whole client" : ", two pieces");
      // Equal pictures could both be wrong, so the plain crosshatch on the whole client is also
      // checked against known pixels.
      if (&c != &cases[0] || !update.empty()) continue;
      const auto at = [&](LONG cx, LONG cy) {
        // The picture is stored by rows of 100 from screen (10, 10): client (6, 40) is row 44,
        // column 10, index 4410.
        return seen[0][static_cast<std::size_t>((14 + cy - 10) * 100 + 14 + cx - 10)];
      };
      EXPECT_EQ(at(6, 40), Rgb(CLR_WHITE)) << "a grid column";
      EXPECT_EQ(at(40, 13), Rgb(CLR_WHITE)) << "a grid row";
      EXPECT_EQ(at(90, 13), Rgb(CLR_WHITE)) << "a row's end past the copy";
      EXPECT_EQ(at(3, 40), 0u) << "the column off the screen is black";
      EXPECT_EQ(at(8, 0), WallpaperPixel(0, 100)) << "the lowest row of the first column on the screen";
      EXPECT_EQ(at(91, 40), Rgb(CLR_RED)) << "beside the copy";
    }
  }
}

// A picture each pixel of which tells where in the window it lies, near
// enough: rows in bands of colour, every 37th column white.
constexpr LONG kBandColors[] = {CLR_BLUE, CLR_RED, CLR_PINK, CLR_GREEN, CLR_CYAN, CLR_YELLOW, CLR_BROWN};
// Bands are 23 rows high and repeat after 7 * 23 = 161 rows: (1, 50) has 50 / 23 = 2 and is pink,
// (37, 50) is white. Coordinates must not be negative, or the index could leave the array.
LONG PatternAt(LONG x, LONG y) { return x % 37 == 0 ? CLR_WHITE : kBandColors[(y / 23) % 7]; }

void DrawPattern(HPS hps, const RECTL &r) {
  for (LONG y = r.yBottom; y < r.yTop; ++y) {
    // Column 1 is never a white one, so this gives the band's colour for the row; the white
    // columns are drawn over the rows afterwards.
    GpiSetColor(hps, PatternAt(1, y));
    POINTL a{r.xLeft, y}, b{r.xRight - 1, y};
    GpiMove(hps, &a);
    GpiLine(hps, &b);
  }
  GpiSetColor(hps, CLR_WHITE);
  // Rounds the left edge up to the next multiple of 37: 0 stays 0, 37 stays 37 and 38 becomes 74.
  // The columns thus keep their place whichever part is redrawn.
  for (LONG x = (r.xLeft + 36) / 37 * 37; x < r.xRight; x += 37) {
    POINTL a{x, r.yBottom}, b{x, r.yTop - 1};
    GpiMove(hps, &a);
    GpiLine(hps, &b);
  }
}

// The pixels of `client`'s part of the screen that are not its picture.
int PatternMismatches(DriverSpy &driver, HWND client, std::string *first) {
  // The client's lower-left corner on the screen; it may be far below or left of it.
  POINTL at{0, 0};
  WinMapWindowPoints(client, HWND_DESKTOP, &at, 1);
  SWP pos;
  WinQueryWindowPos(client, &pos);
  Surface screen;
  driver.ReadScreen({0, 0, driver.ScreenWidth(), driver.ScreenHeight()}, screen);
  int bad = 0;
  // Both loops cut the client to the screen. With the frame's bottom at -1800 the client starts at
  // -1796, so the comparison begins at screen row 0 with the client's row 1796.
  for (LONG y = std::max<LONG>(at.y, 0); y < std::min<LONG>(at.y + pos.cy, screen.Height()); ++y) {
    for (LONG x = std::max<LONG>(at.x, 0); x < std::min<LONG>(at.x + pos.cx, screen.Width()); ++x) {
      if (screen.At(x, y) == Rgb(PatternAt(x - at.x, y - at.y))) continue;
      // Written for the first mismatch only, so the caller's string stays empty when the picture
      // is right.
      if (bad++ == 0) *first = "first at the screen's (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  return bad;
}

// A window larger than twice the 320 x 240 screen has pixels only for a
// band of it: whichever part of it is on the screen shows the window's
// own pixels there, however it got there.
TEST_F(PaintTest, AWindowLargerThanItsPixelsShowsItsOwnWhereverItIsOnTheScreen) {
  // Where the frame is put, given by its edges on the screen. The client's picture is checked
  // after each step.
  struct Step {
    RECTL frame;
    bool unpainted = false;  // no paint of the client: its band covers what came on the screen
  };
  // Steps run in order on the same frame, each from the state the one before left. The sizes count
  // against twice the screen, 640 x 480: 2000 is too tall and 2300 too wide.
  struct Case {
    const char *name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"taller, its top on the screen", {{{10, -1800, 110, 200}}}},
      {"taller, its bottom on the screen", {{{10, 20, 110, 2020}}}},
      {"taller, its middle on the screen", {{{10, -1000, 110, 1500}}}},
      {"wider, its right on the screen", {{{-2000, 10, 300, 110}}}},
      {"wider, its left on the screen", {{{20, 10, 2320, 110}}}},
      {"larger both ways, its middle on the screen", {{{-1000, -1000, 1500, 1500}}}},
      {"as large as a SHORT allows, its upper-right on the screen", {{{-32000, -32000, 767, 767}}}},
      {"moved from its bottom on the screen to its top", {{{10, 20, 110, 2020}}, {{10, -1800, 110, 200}}}},
      {"dragged down a little at a time",
       {{{10, 20, 110, 2020}},
        {{10, -40, 110, 1960}, true},
        {{10, -200, 110, 1800}},
        {{10, -390, 110, 1610}},
        {{10, -700, 110, 1310}},
        {{10, -1100, 110, 910}},
        {{10, -1800, 110, 210}}}},
      {"dragged left a little at a time",
       {{{20, 10, 2320, 110}}, {{-300, 10, 2000, 110}}, {{-900, 10, 1400, 110}}, {{-2000, 10, 300, 110}}}},
      {"moved inside its band", {{{10, -1800, 110, 200}}, {{15, -1790, 115, 210}, true}}},
      {"grown past twice the screen, its top staying", {{{10, 100, 110, 200}}, {{10, -1800, 110, 200}}}},
      {"shrunk back from its top on the screen", {{{10, -1800, 110, 200}}, {{10, 100, 110, 200}}}},
  };
  // Draws just the rectangle the paint reports. If the runtime takes lost pixels for valid ones,
  // nobody fills them in and the comparison finds them.
  g_paint = [](HWND, HPS hps) { DrawPattern(hps, g_paintRect); };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const RECTL &r = c.steps[i].frame;
      g_paints = 0;
      // The casts lose nothing: the table's positions go down to -32000 and its largest size is
      // 767 + 32000 = 32767, the most a SHORT holds.
      ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, static_cast<SHORT>(r.xLeft), static_cast<SHORT>(r.yBottom),
                                  static_cast<SHORT>(r.xRight - r.xLeft), static_cast<SHORT>(r.yTop - r.yBottom),
                                  SWP_SIZE | SWP_MOVE));
      Drain();
      std::string first;
      EXPECT_EQ(PatternMismatches(*driver, client, &first), 0) << first;
      // Other steps may paint or not; only these promise that the band already had the rows that
      // came into view.
      if (c.steps[i].unpainted) {
        EXPECT_EQ(g_paints, 0);
      }
    }
  }
}

// A space got before the band moved draws where the window now is.
TEST_F(PaintTest, ASpaceHeldWhileTheBandMovesDrawsOnTheWindow) {
  g_paint = [](HWND, HPS hps) { DrawPattern(hps, g_paintRect); };
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 10, 20, 100, 2000, SWP_SIZE | SWP_MOVE));
  Drain();
  const HPS held = WinGetPS(client);
  ASSERT_NE(held, NULLHANDLE);
  g_paint = nullptr;  // only the held space paints the band's new rows
  // Moves the client's bottom from 24 to -1796, so its upper rows come onto the screen in place of
  // its lowest ones.
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 10, -1800, 0, 0, SWP_MOVE));
  RECTL all;
  WinQueryWindowRect(client, &all);
  // Draws all 1992 rows of the client through the old handle. Rows outside the band have no pixels
  // to go to, and those inside must land where the band is now.
  DrawPattern(held, all);
  EXPECT_TRUE(WinReleasePS(held));
  // The pending paint comes after the release and draws nothing, so it cannot hide a fault in what
  // the held space drew.
  Drain();
  std::string first;
  EXPECT_EQ(PatternMismatches(*driver, client, &first), 0) << first;
}

// A paint may draw through the window's own presentation space.
HPS g_ownPs = NULLHANDLE;
// What WinBeginPaint returned, kept so the test can compare it with the space that was passed in.
HPS g_paintGot = NULLHANDLE;

MRESULT OwnSpaceProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  // Given a space, the paint returns that same handle, clipped to the update region until
  // WinEndPaint, instead of a new one.
  g_paintGot = WinBeginPaint(hwnd, g_ownPs, &g_paintRect);
  FillWith(hwnd, g_paintGot, CLR_WHITE);
  WinEndPaint(g_paintGot);
  return 0;
}

TEST_F(PaintTest, APaintThroughTheWindowsOwnSpace) {
  g_ownPs = WinGetPS(client);
  ASSERT_NE(g_ownPs, NULLHANDLE);
  // Replaced only after SetUp, so the red background is there to show where the white paint stops.
  g_clientOverride = OwnSpaceProc;
  RECTL part{0, 0, 10, 10};
  WinInvalidateRect(client, &part, FALSE);
  Drain();
  EXPECT_EQ(g_paintGot, g_ownPs);
  EXPECT_EQ(driver->ScreenAt(14 + 5, 14 + 5), Rgb(CLR_WHITE));
  EXPECT_EQ(driver->ScreenAt(14 + 20, 14 + 5), Rgb(CLR_RED)) << "clipped to the update region";
  // After the paint it draws on the whole window again, until released.
  FillWith(client, g_ownPs, CLR_BLUE);
  // WinEndPaint gave the space back to its owner without releasing it, so this release must still
  // succeed, and it shows the blue.
  EXPECT_TRUE(WinReleasePS(g_ownPs));
  EXPECT_EQ(driver->ScreenAt(14 + 20, 14 + 5), Rgb(CLR_BLUE));
  EXPECT_EQ(WinBeginPaint(client, g_ownPs, nullptr), NULLHANDLE) << "released: no longer the window's";
  const HPS other = WinGetPS(frame);
  // A space of the frame is no use for painting its client: the two must belong to the same
  // window.
  EXPECT_EQ(WinBeginPaint(client, other, nullptr), NULLHANDLE) << "another window's space";
  WinReleasePS(other);
}

}  // namespace
}  // namespace pm::test
