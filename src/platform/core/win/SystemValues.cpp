// SPDX-License-Identifier: MIT
#include "core/win/SystemValues.h"

#include "pmwin.h"

namespace pm {

namespace {
// Answers metric queries from these constants and from the driver's screen size, which is asked
// for on each call and so follows any change. The frame accessors return the same constants as
// Query, so layout code and callers of Query agree.
constexpr LONG kSizeBorder = 4;
constexpr LONG kTitleBar = 18;
constexpr LONG kIcon = 32;
constexpr LONG kDoubleClickMs = 500;
constexpr LONG kDoubleClickDistance = 4;
}  // namespace

LONG SystemValues::Query(LONG index) const {
  switch (index) {
    case SV_SWAPBUTTON:
      return 0;
    case SV_DBLCLKTIME:
      return kDoubleClickMs;
    case SV_CXDBLCLK:
    case SV_CYDBLCLK:
      return kDoubleClickDistance;
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER:
      return kSizeBorder;
    case SV_CXSCREEN:
    case SV_CXFULLSCREEN:
      return m_driver.ScreenWidth();
    case SV_CYSCREEN:
      return m_driver.ScreenHeight();
    case SV_CYFULLSCREEN:
      // Only the height gives up room for a title bar: a screen 768 high yields 750.
      return m_driver.ScreenHeight() - kTitleBar;
    case SV_CXBORDER:
    case SV_CYBORDER:
      return 1;
    case SV_CYTITLEBAR:
    case SV_CXMINMAXBUTTON:
    case SV_CYMINMAXBUTTON:
      return kTitleBar;
    case SV_CXICON:
    case SV_CYICON:
      return kIcon;
    case SV_CMOUSEBUTTONS:
      return 3;
    case SV_MOUSEPRESENT:
      return 1;
    default:
      // Zero is also the real answer for SV_SWAPBUTTON, so callers cannot tell an unknown index by
      // it.
      return 0;
  }
}

LONG SystemValues::SizeBorder() const { return kSizeBorder; }
LONG SystemValues::TitleBarHeight() const { return kTitleBar; }
LONG SystemValues::IconSize() const { return kIcon; }

}  // namespace pm
