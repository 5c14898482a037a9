// The host version, detected once per start of the Cos utilities, and the
// page-view calls with 32-bit device coordinates: the newer calls on hosts
// of version 6 and later, the older 16-bit ones (coordinates clamped, never
// wrapped) before. A host error inside a page-view call is dropped; outputs
// the host did not write keep what the caller put there.
#pragma once

#include <cstdint>

#include "binding/ViewCalls.h"

void DetectHostVersion();
void ClearHostVersion();
bool HostIsAtLeast405();
bool HostIsAtLeast5();
bool HostIsAtLeast6();
bool HostIsAtLeast7();

void ShortToInt(ASInt16 v, int32_t& out);
void IntToShortSaturated(int32_t v, ASInt16& out);
void IntRectToShortRect(const AVDevRect& in, AVRect16& out);
void ShortRectToIntRect(const AVRect16& in, AVDevRect& out);

void PageViewDeviceRectToPage(AVPageView view, const AVDevRect* device, ASFixedRect* page);
void PageViewRectToDevice(AVPageView view, const ASFixedRect* page, AVDevRect* device);
void PageViewPointToDevice(AVPageView view, const ASFixedPoint* page, int32_t* x, int32_t* y);
void PageViewDevicePointToPage(AVPageView view, int32_t x, int32_t y, ASFixedPoint* page);
void PageViewGetAperture(AVPageView view, AVDevRect* rect);
void PageViewInvalidateRect(AVPageView view, const AVDevRect* rect);
void PageViewScrollTo(AVPageView view, int32_t x, int32_t y);
void PageViewScrollToRect(AVPageView view, const AVDevRect* rect, ASBool favorLeft, ASBool favorTop, int32_t margin);
void PageViewGetMousePosition(AVPageView view, int32_t* x, int32_t* y);
void PageViewDragOutNewRect(AVPageView view, int32_t x, int32_t y, AVDevRect* result);
void PageViewDragRect(AVPageView view, int32_t x, int32_t y, const AVDevRect* start, AVDevRect* result,
                      int32_t dragType, const AVDevRect* extrema);
void PageViewGetViewRect(AVPageView view, AVDevRect* rect);
