// SPDX-License-Identifier: MIT
// The image requests: MIT-SHM's get and put of an image in a segment, and
// the plain get and put that carry the pixels through the socket. Answers
// are checked against the image they are for before a pixel is used.
#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include "drivers/x11/Image.h"
#include "drivers/x11/XConnection.h"
#include "drivers/x11/XRect.h"

namespace pm::x11 {

// The whole of `image` (in a segment) from `drawable` at (x, y): the
// request, and then its answer, false when refused or not as asked.
xcb_shm_get_image_cookie_t SendShmGet(XConnection &x, xcb_drawable_t drawable, const Image &image, int left, int top);
bool TakeShmGet(XConnection &x, xcb_shm_get_image_cookie_t cookie, const Image &image);
bool ShmGet(XConnection &x, xcb_drawable_t drawable, const Image &image, int left, int top);

// `part` of `image` (in a segment) to the same place of `drawable`, moved
// by `shift`; the request's number, for knowing when the server has read
// the pixels.
unsigned int ShmPut(XConnection &x, xcb_drawable_t drawable, xcb_gcontext_t gc, const Image &image, const XRect &part,
                    XPos shift = {});

// The same through the socket. A plain put sends whole rows, in requests
// no larger than the server takes.
bool PlainGet(XConnection &x, xcb_drawable_t drawable, Image &image, int left, int top);
void PlainPut(XConnection &x, xcb_drawable_t drawable, xcb_gcontext_t gc, const Image &image, const XRect &part,
              XPos shift = {});

}  // namespace pm::x11
