// The host's "PDSysFont" table: the installed (system) fonts.
#pragma once

#include "platform/hostapi/PDFEdit.h"

inline constexpr const char kPDSysFontHFTName[] = "PDSysFont";
inline constexpr ASUns32 kPDSysFontSel_Count = 32;

// A system font: a small integer in a pointer type.
using PDSysFont = struct _t_PDSysFont*;
using PDSysEncoding = struct _t_PDSysEncoding*;

// The short attribute record: name and type.
struct PDSysFontInfo {
  ASAtom name = ASAtomNull;
  ASAtom type = ASAtomNull;
};

// Package types of PDEFontAttrs.
inline constexpr ASInt32 kPDSysFontPackageTrueType = 1;
inline constexpr ASInt32 kPDSysFontPackageType1 = 2;
inline constexpr ASInt32 kPDSysFontPackageOpenTypeCFF = 6;
inline constexpr ASInt32 kPDSysFontPackageOpenTypeTT = 7;
inline constexpr ASInt32 kPDSysFontPackageOpenType = 8;

// Descriptor flags.
inline constexpr ASUns32 kPDFontFixedPitch = 0x1;
inline constexpr ASUns32 kPDFontSerif = 0x2;
inline constexpr ASUns32 kPDFontSymbolic = 0x4;
inline constexpr ASUns32 kPDFontNonsymbolic = 0x20;
inline constexpr ASUns32 kPDFontItalic = 0x40;

// PDFindSysFontForPDEFont option: the installed font must also be of the
// document font's kind (a composite font's collection, a simple font's
// character set), not only of its name.
inline constexpr ASUns32 kPDFindSysFontMatchKind = 0x1;

enum PDSysFontSelector : ASUns32 {
  kPDSysFontSel_PDEnumSysFonts = 1,
  kPDSysFontSel_PDFindSysFont = 2,
  kPDSysFontSel_PDSysFontGetInfo = 3,
  kPDSysFontSel_PDSysFontGetAttrs = 4,
  kPDSysFontSel_PDFindSysFontForPDEFont = 5,
  kPDSysFontSel_PDSysFontGetCreateFlags = 6,
};

// Answering false stops the enumeration.
using PDSysFontEnumProc = ASBool (*)(PDSysFont font, void* clientData);

using PDEnumSysFontsProc = void (*)(PDSysFontEnumProc proc, void* clientData);
// The request: name (PostScript or family name) and, optionally, the
// encoding name; other attributes unset.
using PDFindSysFontProc = PDSysFont (*)(const PDEFontAttrs* attrs, ASUns32 size, ASUns32 flags);
using PDSysFontGetInfoProc = void (*)(PDSysFont font, PDSysFontInfo* info, ASUns32 size);
using PDSysFontGetAttrsProc = void (*)(PDSysFont font, PDEFontAttrs* attrs, ASUns32 size);
using PDFindSysFontForPDEFontProc = PDSysFont (*)(PDEFont font, ASUns32 options);
using PDSysFontGetCreateFlagsProc = ASInt32 (*)(PDSysFont font, PDSysEncoding encoding);
