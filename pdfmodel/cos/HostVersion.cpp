/*
 * Records the host viewer's version as flags and routes page-view calls by them. From version 6
 * on, the Ex functions take 32-bit coordinates directly; below that, values are saturated to 16
 * bits, passed to the older function and widened again. DetectHostVersion has to run first, since
 * until then all flags are false and each call takes the 16-bit path. Host errors are dropped, so
 * a caller learns nothing of a failure from these wrappers.
 */
#include "pdfmodel/cos/HostVersion.h"

#include "binding/HostFrame.h"

namespace {

struct Flags {
  bool at405 = false, at5 = false, at6 = false, at7 = false;
} gFlags;

// Runs a page-view call inside a frame; a host error is dropped.
template <class Body>
void Guarded(Body&& body) {
  // An error skips the rest of the body, including the copying back on the 16-bit path, so the
  // caller's outputs then keep the values they came with.
  RunInHostFrame(body);
}

// Passes an optional rectangle to a 16-bit call, with null staying null. The pointer refers to the
// object's own member, so an instance should stay a local and not be copied.
struct Short16 {
  explicit Short16(const AVDevRect* in) : ptr(in != nullptr ? &rect : nullptr) {
    if (in != nullptr) IntRectToShortRect(*in, rect);
  }
  AVRect16 rect;
  const AVRect16* ptr;
};

ASInt16 Clamp(int32_t v) {
  ASInt16 s;
  IntToShortSaturated(v, s);
  return s;
}

}  // namespace

void ClearHostVersion() { gFlags = Flags(); }

void DetectHostVersion() {
  gFlags = Flags();
  // Without the viewer's function table there is no version to ask for, and all flags stay false.
  if (gHostBinding.acroView.table == nullptr) return;
  ASInt16 major = 0, minor = 0;
  AVAppGetVersion(&major, &minor);
  // The flags are cumulative: version 6.0 sets at6, at5 and at405, version 4.5 sets at405 alone,
  // and 4.4 sets none.
  gFlags.at7 = major >= 7;
  gFlags.at6 = major >= 6;
  gFlags.at5 = major >= 5;
  gFlags.at405 = major >= 5 || (major == 4 && minor >= 5);
}

bool HostIsAtLeast405() { return gFlags.at405; }
bool HostIsAtLeast5() { return gFlags.at5; }
bool HostIsAtLeast6() { return gFlags.at6; }
bool HostIsAtLeast7() { return gFlags.at7; }

void ShortToInt(ASInt16 v, int32_t& out) { out = v; }
void IntToShortSaturated(int32_t v, ASInt16& out) {
  // Saturates where a plain cast would wrap: 40000 becomes 32767 and not -25536.
  out = static_cast<ASInt16>(v >= 32767 ? 32767 : v < -32768 ? -32768 : v);
}
// Each edge is limited by itself, so a large rectangle shrinks: edges 0 and 40000 become 0 and
// 32767.
void IntRectToShortRect(const AVDevRect& in, AVRect16& out) {
  IntToShortSaturated(in.left, out.left);
  IntToShortSaturated(in.top, out.top);
  IntToShortSaturated(in.right, out.right);
  IntToShortSaturated(in.bottom, out.bottom);
}
void ShortRectToIntRect(const AVRect16& in, AVDevRect& out) {
  out.left = in.left, out.top = in.top, out.right = in.right, out.bottom = in.bottom;
}

void PageViewDeviceRectToPage(AVPageView view, const AVDevRect* device, ASFixedRect* page) {
  Guarded([&] {
    // The return leaves the body, so just one of the two host functions is called.
    if (HostIsAtLeast6()) return AVPageViewDeviceRectToPageEx(view, device, page);
    Short16 s(device);
    AVPageViewDeviceRectToPage(view, s.ptr, page);
  });
}
void PageViewRectToDevice(AVPageView view, const ASFixedRect* page, AVDevRect* device) {
  Guarded([&] {
    if (HostIsAtLeast6()) return AVPageViewRectToDeviceEx(view, page, device);
    AVRect16 r;
    // The old contents are read before the host call, so device must point to an initialized
    // rectangle although it is an output.
    IntRectToShortRect(*device, r);
    AVPageViewRectToDevice(view, page, &r);
    ShortRectToIntRect(r, *device);
  });
}
void PageViewPointToDevice(AVPageView view, const ASFixedPoint* page, int32_t* x, int32_t* y) {
  Guarded([&] {
    if (HostIsAtLeast6()) return AVPageViewPointToDeviceEx(view, page, x, y);
    // x and y are inputs here too: both must be non-null and hold a value before the call.
    ASInt16 sx = Clamp(*x), sy = Clamp(*y);
    AVPageViewPointToDevice(view, page, &sx, &sy);
    *x = sx, *y = sy;
  });
}
void PageViewDevicePointToPage(AVPageView view, int32_t x, int32_t y, ASFixedPoint* page) {
  Guarded([&] {
    if (HostIsAtLeast6()) return AVPageViewDevicePointToPageEx(view, x, y, page);
    AVPageViewDevicePointToPage(view, Clamp(x), Clamp(y), page);
  });
}
void PageViewGetAperture(AVPageView view, AVDevRect* rect) {
  Guarded([&] {
    if (HostIsAtLeast6()) return AVPageViewGetApertureEx(view, rect);
    AVRect16 r;
    // As above, rect needs valid contents on entry.
    IntRectToShortRect(*rect, r);
    AVPageViewGetAperture(view, &r);
    ShortRectToIntRect(r, *rect);
  });
}
void PageViewInvalidateRect(AVPageView view, const AVDevRect* rect) {
  Guarded([&] {
    if (HostIsAtLeast6()) return AVPageViewInvalidateRectEx(view, rect);
    // A null rect reaches the host as null and not as an empty rectangle.
    Short16 s(rect);
    AVPageViewInvalidateRect(view, s.ptr);
  });
}
void PageViewScrollTo(AVPageView view, int32_t x, int32_t y) {
  Guarded([&] {
    if (HostIsAtLeast6()) return AVPageViewScrollToEx(view, x, y);
    AVPageViewScrollTo(view, Clamp(x), Clamp(y));
  });
}
void PageViewScrollToRect(AVPageView view, const AVDevRect* rect, ASBool favorLeft, ASBool favorTop, int32_t margin) {
  Guarded([&] {
    if (HostIsAtLeast6()) return AVPageViewScrollToRectEx(view, rect, favorLeft, favorTop, margin);
    Short16 s(rect);
    // The margin is saturated like a coordinate, as the older function takes it in 16 bits.
    AVPageViewScrollToRect(view, s.ptr, favorLeft, favorTop, Clamp(margin));
  });
}
void PageViewGetMousePosition(AVPageView view, int32_t* x, int32_t* y) {
  Guarded([&] {
    if (HostIsAtLeast6()) return AVPageViewGetMousePositionEx(view, x, y);
    ASInt16 sx = Clamp(*x), sy = Clamp(*y);
    AVPageViewGetMousePosition(view, &sx, &sy);
    *x = sx, *y = sy;
  });
}
void PageViewDragOutNewRect(AVPageView view, int32_t x, int32_t y, AVDevRect* result) {
  Guarded([&] {
    if (HostIsAtLeast6()) return AVPageViewDragOutNewRectEx(view, x, y, result);
    AVRect16 r;
    // Result is converted on the way in as well, so a starting rectangle given by the caller
    // reaches the host.
    IntRectToShortRect(*result, r);
    AVPageViewDragOutNewRect(view, Clamp(x), Clamp(y), &r);
    ShortRectToIntRect(r, *result);
  });
}
void PageViewDragRect(AVPageView view, int32_t x, int32_t y, const AVDevRect* start, AVDevRect* result,
                      int32_t dragType, const AVDevRect* extrema) {
  Guarded([&] {
    if (HostIsAtLeast6()) return AVPageViewDragRectEx(view, x, y, start, result, dragType, extrema);
    // Start and extrema may each be null, but result is dereferenced below and may not.
    Short16 s(start), e(extrema);
    AVRect16 r;
    IntRectToShortRect(*result, r);
    AVPageViewDragRect(view, Clamp(x), Clamp(y), s.ptr, &r, Clamp(dragType), e.ptr);
    ShortRectToIntRect(r, *result);
  });
}
void PageViewGetViewRect(AVPageView view, AVDevRect* rect) {
  Guarded([&] {
    if (HostIsAtLeast6()) return AVPageViewGetViewRectEx(view, rect);
    AVRect16 r;
    IntRectToShortRect(*rect, r);
    AVPageViewGetViewRect(view, &r);
    // Reached only when the host call succeeded; otherwise rect is left untouched.
    ShortRectToIntRect(r, *rect);
  });
}
