// Names and sizes of the host function tables the plug-ins import.
#pragma once

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/ASExtra.h"
#include "platform/hostapi/AcroView.h"
#include "platform/hostapi/Core.h"
#include "platform/hostapi/Cos.h"
#include "platform/hostapi/PDModel.h"
#include "platform/hostapi/PDSWrite.h"
#include "platform/hostapi/Win.h"

inline constexpr const char kPDFEditReadHFTName[] = "PDFEditRead";
inline constexpr const char kPDFEditWriteHFTName[] = "PDFEditWrite";
inline constexpr const char kPDSysFontHFTName[] = "PDSysFont";
inline constexpr const char kPagePDEContentHFTName[] = "PagePDEContent";

inline constexpr ASUns32 kPDFEditReadSel_Count = 160;
// The layout of hosts of version 7. Hosts of version 6 or less lack entry 104
// and end at 130 (kPDFEditWriteOldSel_Count entries).
inline constexpr ASUns32 kPDFEditWriteSel_Count = 134;
inline constexpr ASUns32 kPDFEditWriteOldSel_Count = 131;
inline constexpr ASUns32 kPDFEditWriteFirstMovedSel = 104;
inline constexpr ASUns32 kPDSysFontSel_Count = 32;
inline constexpr ASUns32 kPagePDEContentSel_Count = 32;
