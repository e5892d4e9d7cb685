// SPDX-License-Identifier: MIT
// WinQuerySysValue: the desktop's metrics. The screen size comes from the
// driver; the rest are this desktop's fixed choices.
#pragma once

#include "display/DisplayDriver.h"
#include "os2def.h"

namespace pm {

class SystemValues {
 public:
  explicit SystemValues(const DisplayDriver &driver) : m_driver(driver) {}

  // 0 for an index the desktop does not know.
  LONG Query(LONG index) const;

  // The frame's own measures, named for the code that lays frames out.
  LONG SizeBorder() const;
  LONG TitleBarHeight() const;
  LONG IconSize() const;

 private:
  const DisplayDriver &m_driver;
};

}  // namespace pm
