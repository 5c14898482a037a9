// The host's editing layer: "PDFEditRead" (queries) and "PDFEditWrite"
// (creations and setters) over page content parsed into elements.
// Editing-layer objects are reference counted (PDEAcquire / PDERelease).
#pragma once

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/Cos.h"
#include "platform/hostapi/HostTypes.h"
#include "platform/hostapi/PDModel.h"

inline constexpr const char kPDFEditReadHFTName[] = "PDFEditRead";
inline constexpr const char kPDFEditWriteHFTName[] = "PDFEditWrite";
inline constexpr ASUns32 kPDFEditReadSel_Count = 160;
// The layout of hosts of version 7. Hosts of version 6 or less lack entry 104
// and end at 130 (kPDFEditWriteOldSel_Count entries).
inline constexpr ASUns32 kPDFEditWriteSel_Count = 134;
inline constexpr ASUns32 kPDFEditWriteOldSel_Count = 131;
inline constexpr ASUns32 kPDFEditWriteFirstMovedSel = 104;

// Every editing-layer object is a small integer in a pointer type.
using PDEObject = struct _t_PDEObject*;
using PDEElement = PDEObject;
using PDEContent = PDEObject;
using PDEText = PDEObject;
using PDEPath = PDEObject;
using PDEImage = PDEObject;
using PDEForm = PDEObject;
using PDEClip = PDEObject;
using PDEContainer = PDEObject;
using PDEPlace = PDEObject;
using PDEGroup = PDEObject;
using PDEShading = PDEObject;
using PDEColorSpace = PDEObject;
using PDEExtGState = PDEObject;
using PDEPattern = PDEObject;
using PDEFont = PDEObject;
using PDEDeviceNColors = PDEObject;

// Object types (PDEObjectGetType). Elements use 0-7, 11, 12, 16-18; the
// other values are the kinds that are not elements.
enum PDEType : ASInt32 {
  kPDEContent = 0,
  kPDEText = 1,
  kPDEPath = 2,
  kPDEImage = 3,
  kPDEForm = 4,
  kPDEPS = 5,
  kPDEXObject = 6,
  kPDEClip = 7,
  kPDEFont = 8,
  kPDEColorSpace = 9,
  kPDEExtGState = 10,
  kPDEPlace = 11,
  kPDEContainer = 12,
  kPDEPattern = 13,
  kPDEDeviceNColors = 14,
  kPDEShading = 16,
  kPDEGroup = 17,
  kPDEUnknown = 18,
};

// Path data: each operator word followed by its 16.16 operands.
enum PDEPathOp : ASInt32 {
  kPDEMoveTo = 0,
  kPDELineTo = 1,
  kPDECurveTo = 2,
  kPDECurveToV = 3,  // the current point is the first control point
  kPDECurveToY = 4,  // the end point is the second control point
  kPDERect = 5,
  kPDEClosePath = 6,
};
// Paint operator bits of a path.
inline constexpr ASUns32 kPDEStroke = 1;
inline constexpr ASUns32 kPDEFill = 2;
inline constexpr ASUns32 kPDEEoFill = 4;

// Set flags of the graphics state.
inline constexpr ASUns32 kPDEFillCSpaceWasSet = 0x1;
inline constexpr ASUns32 kPDEFillCValueWasSet = 0x2;
inline constexpr ASUns32 kPDEStrokeCSpaceWasSet = 0x4;
inline constexpr ASUns32 kPDEStrokeCValueWasSet = 0x8;
inline constexpr ASUns32 kPDEDashWasSet = 0x10;
inline constexpr ASUns32 kPDELineWidthWasSet = 0x20;
inline constexpr ASUns32 kPDEMiterLimitWasSet = 0x40;
inline constexpr ASUns32 kPDEFlatnessWasSet = 0x80;
inline constexpr ASUns32 kPDELineCapWasSet = 0x100;
inline constexpr ASUns32 kPDELineJoinWasSet = 0x200;
inline constexpr ASUns32 kPDERenderIntentWasSet = 0x400;
inline constexpr ASUns32 kPDEExtGStateWasSet = 0x800;

// Text index flags.
inline constexpr ASUns32 kPDETextRun = 1;
inline constexpr ASUns32 kPDETextChar = 2;
// Text-state was-set flags.
inline constexpr ASUns32 kPDECharSpacingWasSet = 1;
inline constexpr ASUns32 kPDEWordSpacingWasSet = 2;
inline constexpr ASUns32 kPDERenderModeWasSet = 4;

// Image attribute flags.
inline constexpr ASUns32 kPDEImageIsXObject = 0x1;
inline constexpr ASUns32 kPDEImageIsMask = 0x2;
inline constexpr ASUns32 kPDEImageHaveDecode = 0x8;
inline constexpr ASUns32 kPDEImageIsIndexed = 0x10;
// Image data flags: 1 the stored, encoded data.
inline constexpr ASUns32 kPDEImageEncodedData = 1;

// Element copy flag: the copy takes the element's clip.
inline constexpr ASUns32 kPDEElementCopyClipping = 0x2;

// Flags of PDEContentToCosObj. A form's write-back passes 18: a form
// XObject whose nested forms stay the XObjects they are.
inline constexpr ASUns32 kPDEContentToPage = 0x1;
inline constexpr ASUns32 kPDEContentToForm = 0x2;
inline constexpr ASUns32 kPDEContentToCharProc = 0x4;
inline constexpr ASUns32 kPDEContentDoNotResolveForms = 0x10;

// A colour: its space, up to seven components, the DeviceN values (DeviceN
// only) and the pattern (Pattern only).
struct PDEColorSpec {
  PDEColorSpace space = nullptr;
  ASFixed value[7] = {0, 0, 0, 0, 0, 0, 0};
  PDEDeviceNColors colors = nullptr;
  PDEPattern pattern = nullptr;
};

// The graphics state, read and written whole.
struct PDEGraphicState {
  ASUns32 wasSetFlags = 0;
  PDEColorSpec fillColorSpec;
  PDEColorSpec strokeColorSpec;
  ASFixed dashPhase = 0;
  ASInt32 dashLen = 0;
  ASFixed dashes[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ASFixed lineWidth = 0;
  ASFixed miterLimit = 0;
  ASFixed flatness = 0;
  ASInt32 lineCap = 0;
  ASInt32 lineJoin = 0;
  ASAtom renderIntent = ASAtomNull;
  PDEExtGState extGState = nullptr;
};

struct PDETextState {
  ASUns32 wasSetFlags = 0;
  ASFixed charSpacing = 0;
  ASFixed wordSpacing = 0;
  ASInt32 renderMode = 0;
  ASFixed fontSize = 0;
  ASFixed hScale = 100 * fixedOne;  // percent
  ASFixed textRise = 0;
};

struct PDEImageAttrs {
  ASUns32 flags = 0;
  ASInt32 width = 0;
  ASInt32 height = 0;
  ASInt32 bitsPerComponent = 0;
  ASFixed decode[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  ASAtom intent = ASAtomNull;
};

struct PDEContentAttrs {
  ASUns32 flags = 0;
  ASInt32 cacheDevice = 0;
  ASFixed cacheDevParams[6] = {0, 0, 0, 0, 0, 0};
  ASInt32 formType = 1;
  ASFixedRect bbox;
  ASFixedMatrix matrix;
  CosObj xuid;
};

struct PDEFilterSpec {
  CosObj decodeParms;
  CosObj encodeParms;
  ASAtom name = ASAtomNull;
};
struct PDEFilterArray {
  ASInt32 numFilters = 0;
  PDEFilterSpec spec[4];
};

struct PDEFontAttrs {
  ASAtom name = ASAtomNull;
  ASAtom type = ASAtomNull;
  ASAtom charSet = ASAtomNull;
  ASAtom encoding = ASAtomNull;
  ASUns32 flags = 0;
  ASFixedRect fontBBox;
  ASInt16 missingWidth = 0;
  ASInt16 stemV = 0, stemH = 0, capHeight = 0, xHeight = 0, ascent = 0, descent = 0, leading = 0;
  ASInt16 maxWidth = 0, avgWidth = 0, italicAngle = 0;
  ASAtom cidFontType = ASAtomNull;
  ASInt16 wMode = 0;
  ASAtom psName = ASAtomNull;
  ASAtom platformName = ASAtomNull;
  ASAtom lang = ASAtomNull;
  ASAtom registry = ASAtomNull;
  ASAtom ordering = ASAtomNull;
  ASInt32 supplement = 0;
  ASInt32 cantEmbed = 0;
  ASAtom deltaEncoding = ASAtomNull;
  ASInt32 packageType = 0;
};

// Four corners of a character or run.
struct ASFixedQuad {
  ASFixedPoint tl, tr, bl, br;
};

// Positions the plug-ins call by number stand where they are; the rest are ours.
enum PDFEditReadSelector : ASUns32 {
  kPDFEditReadSel_PDEObjectGetType = 1,
  kPDFEditReadSel_PDEElementGetBBox = 2,
  kPDFEditReadSel_PDEElementGetMatrix = 3,
  kPDFEditReadSel_PDEElementGetClip = 4,
  kPDFEditReadSel_PDEElementIsAtRect = 5,
  kPDFEditReadSel_PDEElementIsAtPoint = 6,
  kPDFEditReadSel_PDEElementGetGState = 7,
  kPDFEditReadSel_PDEContentGetNumElems = 8,
  kPDFEditReadSel_PDEContentGetElem = 9,
  kPDFEditReadSel_PDEContentGetAttrs = 10,
  kPDFEditReadSel_PDEContentGetDefaultColorSpace = 11,
  kPDFEditReadSel_PDEContentGetResources = 12,
  kPDFEditReadSel_PDEClipGetNumElems = 13,
  kPDFEditReadSel_PDEClipGetElem = 14,
  kPDFEditReadSel_PDEContainerGetMCTag = 15,
  kPDFEditReadSel_PDEContainerGetContent = 16,
  kPDFEditReadSel_PDEContainerGetDict = 17,
  kPDFEditReadSel_PDEPlaceGetMCTag = 18,
  kPDFEditReadSel_PDEPlaceGetDict = 19,
  kPDFEditReadSel_PDEGroupGetContent = 20,
  kPDFEditReadSel_PDEFormGetCosObj = 21,
  kPDFEditReadSel_PDEFormGetContent = 22,
  kPDFEditReadSel_PDEPatternGetCosObj = 23,
  kPDFEditReadSel_PDEExtGStateGetCosObj = 24,
  kPDFEditReadSel_PDEColorSpaceGetNumComps = 25,
  kPDFEditReadSel_PDEColorSpaceGetName = 26,
  kPDFEditReadSel_PDEImageIsCosObj = 27,
  kPDFEditReadSel_PDEDeviceNColorsGetColorValue = 28,
  kPDFEditReadSel_PDEPathGetData = 29,
  kPDFEditReadSel_PDEPathGetPaintOp = 30,
  kPDFEditReadSel_PDETextGetNumRuns = 31,
  kPDFEditReadSel_PDETextGetText = 32,
  kPDFEditReadSel_PDEImageGetCosObj = 33,
  kPDFEditReadSel_PDETextGetFont = 34,
  kPDFEditReadSel_PDETextGetGState = 35,
  kPDFEditReadSel_PDETextGetTextState = 36,
  kPDFEditReadSel_PDETextGetTextMatrix = 37,
  kPDFEditReadSel_PDETextGetStrokeMatrix = 38,
  kPDFEditReadSel_PDETextGetBBox = 39,
  kPDFEditReadSel_PDETextGetQuad = 40,
  kPDFEditReadSel_PDETextGetAdvance = 41,
  kPDFEditReadSel_PDETextGetRunForChar = 42,
  kPDFEditReadSel_PDETextRunGetCharOffset = 43,
  kPDFEditReadSel_PDETextRunGetNumChars = 44,
  kPDFEditReadSel_PDEColorSpaceGetCosObj = 45,
  kPDFEditReadSel_PDETextIsAtRect = 46,
  kPDFEditReadSel_PDETextGetNumChars = 47,
  kPDFEditReadSel_PDETextRunGetWidth = 48,
  kPDFEditReadSel_PDEFontGetAttrs = 49,
  kPDFEditReadSel_PDEFontGetCosObj = 50,
  kPDFEditReadSel_PDEAcquire = 51,
  kPDFEditReadSel_PDERelease = 52,
  kPDFEditReadSel_PDEFontIsMultiByte = 53,
  kPDFEditReadSel_PDEFontGetEncodingDiffs = 54,
  kPDFEditReadSel_PDEImageGetAttrs = 55,
  kPDFEditReadSel_PDEImageGetDataLen = 56,
  kPDFEditReadSel_PDEImageDataIsEncoded = 57,
  kPDFEditReadSel_PDEImageGetData = 58,
  kPDFEditReadSel_PDEImageGetDataStm = 59,
  kPDFEditReadSel_PDEImageGetColorSpace = 60,
  kPDFEditReadSel_PDEImageGetFilterArray = 61,
  kPDFEditReadSel_PDEImageHasSMask = 62,
  kPDFEditReadSel_PDEImageGetSMask = 63,
  kPDFEditReadSel_PDEDefaultGState = 64,
  kPDFEditReadSel_PDEXObjectGetCosObj = 65,
  kPDFEditReadSel_PDEPSGetCosObj = 66,
  kPDFEditReadSel_PDEColorSpaceGetBase = 67,
  kPDFEditReadSel_PDEColorSpaceGetHiVal = 68,
  kPDFEditReadSel_PDEColorSpaceGetCTable = 69,
  kPDFEditReadSel_PDEShadingGetCosObj = 79,
  kPDFEditReadSel_PDEElementGetLineWidth = 80,
  kPDFEditReadSel_PDETextGetLineWidth = 81,
  kPDFEditReadSel_PDETextGetPageMatrix = 86,
  kPDFEditReadSel_PDETextGetWrittenMatrix = 87,
  kPDFEditReadSel_PDETextRunGetWrittenFrame = 88,
  kPDFEditReadSel_PDEElementGetExactMatrix = 89,
};

enum PDFEditWriteSelector : ASUns32 {
  kPDFEditWriteSel_PDEElementSetMatrix = 1,
  kPDFEditWriteSel_PDEElementSetClip = 2,
  kPDFEditWriteSel_PDEElementCopy = 3,
  kPDFEditWriteSel_PDEPathSetData = 4,
  kPDFEditWriteSel_PDEElementSetGState = 5,
  kPDFEditWriteSel_PDEExtGStateCreate = 6,
  kPDFEditWriteSel_PDEPatternCreate = 7,
  kPDFEditWriteSel_PDEContentCreate = 8,
  kPDFEditWriteSel_PDEContentAddElem = 9,
  kPDFEditWriteSel_PDEContentRemoveElem = 10,
  kPDFEditWriteSel_PDEContentToCosObj = 11,
  kPDFEditWriteSel_PDEContainerCreate = 12,
  kPDFEditWriteSel_PDEContainerSetContent = 13,
  kPDFEditWriteSel_PDEContainerSetTag = 14,
  kPDFEditWriteSel_PDEContainerSetDict = 15,
  kPDFEditWriteSel_PDEPlaceSetTag = 16,
  kPDFEditWriteSel_PDEPlaceSetDict = 17,
  kPDFEditWriteSel_PDEPathSetPaintOp = 18,
  kPDFEditWriteSel_PDEPathCreate = 19,
  kPDFEditWriteSel_PDEGroupCreate = 20,
  kPDFEditWriteSel_PDEGroupSetContent = 21,
  kPDFEditWriteSel_PDEClipCreate = 22,
  kPDFEditWriteSel_PDEImageCreateFromCosObj = 23,
  kPDFEditWriteSel_PDEClipAddElem = 24,
  kPDFEditWriteSel_PDEClipRemoveElem = 25,
  kPDFEditWriteSel_PDEFormCreateFromCosObj = 26,
  kPDFEditWriteSel_PDETextCreate = 27,
  kPDFEditWriteSel_PDETextAdd = 28,
  kPDFEditWriteSel_PDETextRemove = 29,
  kPDFEditWriteSel_PDETextSplitRunAt = 30,
  kPDFEditWriteSel_PDETextRunSetFont = 31,
  kPDFEditWriteSel_PDETextRunSetGState = 32,
  kPDFEditWriteSel_PDETextRunSetState = 33,
  kPDFEditWriteSel_PDETextRunSetTextMatrix = 34,
  kPDFEditWriteSel_PDETextRunSetStrokeMatrix = 35,
  kPDFEditWriteSel_PDEColorSpaceCreateFromCosObj = 38,
  kPDFEditWriteSel_PDEColorSpaceCreateFromName = 39,
  kPDFEditWriteSel_PDEColorSpaceCreateIndexed = 41,
  kPDFEditWriteSel_PDEFontCreateFromCosObj = 42,
  kPDFEditWriteSel_PDEFontGetCreateFlags = 43,
  kPDFEditWriteSel_PDEFontCreateCosObj = 44,
  kPDFEditWriteSel_PDEFontCreateFromSysFont = 45,
  kPDFEditWriteSel_PDEImageCreate = 46,
  kPDFEditWriteSel_PDEImageSetSMask = 47,
  kPDFEditWriteSel_PDEColorSpaceCreate = 48,
  kPDFEditWriteSel_PDEPathAddSegment = 56,
  kPDFEditWriteSel_PDEDeviceNColorsCreate = 59,
  kPDFEditWriteSel_PDEShadingCreateFromCosObj = 60,
  kPDFEditWriteSel_PDSysEncodingCreateFromBaseName = 61,
  kPDFEditWriteSel_PDSysEncodingCreateFromCMapName = 62,
  kPDFEditWriteSel_PDEFontCreateFromSysFontAndEncoding = 63,
  kPDFEditWriteSel_PDEFontCreate = 64,
  kPDFEditWriteSel_PDEFontEmbedNow = 65,
  kPDFEditWriteSel_PDEFontSubsetNow = 66,
  kPDFEditWriteSel_PDEFontCreateFromSysFontEx = 67,
  kPDFEditWriteSel_PDETextSetWrittenFrame = 68,
  kPDFEditWriteSel_PDEElementCopyMatrix = 69,
  kPDFEditWriteSel_PDETextAddRunCopy = 70,
  kPDFEditWriteSel_PDETextRunSetWrittenFrame = 71,
};

// "PDFEditRead" procedures.
using PDEObjectGetTypeProc = ASInt32 (*)(PDEObject obj);
using PDEAcquireProc = void (*)(PDEObject obj);
using PDEReleaseProc = void (*)(PDEObject obj);
using PDEElementGetBBoxProc = void (*)(PDEElement elem, ASFixedRect* bbox);
using PDEElementGetMatrixProc = void (*)(PDEElement elem, ASFixedMatrix* matrix);
using PDEElementGetGStateProc = ASUns32 (*)(PDEElement elem, PDEGraphicState* state, ASUns32 size);
// The line width of an element's (a text's first run's) or a run's
// graphics state as a real number: the record holds it in 16.16, which
// cannot tell widths apart that lie closer than 1/65536 of a point.
using PDEElementGetLineWidthProc = double (*)(PDEElement elem);
using PDETextGetLineWidthProc = double (*)(PDEText text, ASUns32 flags, ASInt32 index);
// A run's text matrix followed by its text's own matrix, as reals: where the
// run stands in the space the text lies in, without the 16.16 rounding.
using PDETextGetPageMatrixProc = void (*)(PDEText text, ASInt32 run, double out[6]);
// A run's text matrix as a saved content gives it, as reals: that of a text
// placed by its text matrices alone (the copy an edit makes of a line read
// under a "cm") taken back into the placement it is written under. What a
// fresh read of the saved file has.
using PDETextGetWrittenMatrixProc = void (*)(PDEText text, ASInt32 run, double out[6]);
// The placement a run has of its own to be written under (see
// PDETextRunSetWrittenFrameProc), as reals; false, with the identity, for a
// run that has none.
using PDETextRunGetWrittenFrameProc = ASBool (*)(PDEText text, ASInt32 run, double out[6]);
// An element's matrix as reals, in the numbers the file placed it by (not
// only their 16.16 rounding, "0.894775" where the matrix holds 0.89478).
using PDEElementGetExactMatrixProc = void (*)(PDEElement elem, double out[6]);
using PDEDefaultGStateProc = void (*)(PDEGraphicState* state, ASUns32 size);
using PDEElementGetClipProc = PDEClip (*)(PDEElement elem);
using PDEElementIsAtRectProc = ASBool (*)(PDEElement elem, ASFixedRect rect);
using PDEElementIsAtPointProc = ASBool (*)(PDEElement elem, ASFixedPoint point);
using PDEContentGetNumElemsProc = ASInt32 (*)(PDEContent content);
using PDEContentGetElemProc = PDEElement (*)(PDEContent content, ASInt32 index);
using PDEContentGetAttrsProc = void (*)(PDEContent content, PDEContentAttrs* attrs, ASUns32 size);
using PDEContentGetDefaultColorSpaceProc = PDEColorSpace (*)(PDEContent content, ASAtom name);
using PDEContentGetResourcesProc = ASInt32 (*)(PDEContent content, ASInt32 type, PDEObject* buffer);
using PDEClipGetNumElemsProc = ASInt32 (*)(PDEClip clip);
using PDEClipGetElemProc = PDEElement (*)(PDEClip clip, ASInt32 index);
using PDEContainerGetMCTagProc = ASAtom (*)(PDEContainer container);
using PDEContainerGetContentProc = PDEContent (*)(PDEContainer container);
using PDEContainerGetDictProc = ASBool (*)(PDEContainer container, CosObj* dict, ASBool* isInline);
using PDEPlaceGetMCTagProc = ASAtom (*)(PDEPlace place);
using PDEPlaceGetDictProc = ASBool (*)(PDEPlace place, CosObj* dict, ASBool* isInline);
using PDEGroupGetContentProc = PDEContent (*)(PDEGroup group);
using PDEGetCosObjProc = void (*)(PDEObject obj, CosObj* cosObj);
using PDEFormGetContentProc = PDEContent (*)(PDEForm form);
using PDEColorSpaceGetNumCompsProc = ASInt32 (*)(PDEColorSpace space);
using PDEColorSpaceGetNameProc = ASAtom (*)(PDEColorSpace space);
// Indexed spaces: the base space (not acquired), the highest index and the
// lookup table ((highest + 1) x base components bytes into the buffer).
using PDEColorSpaceGetBaseProc = PDEColorSpace (*)(PDEColorSpace space);
using PDEColorSpaceGetHiValProc = ASInt32 (*)(PDEColorSpace space);
using PDEColorSpaceGetCTableProc = void (*)(PDEColorSpace space, ASUns8* table);
using PDEDeviceNColorsGetColorValueProc = ASFixed (*)(PDEDeviceNColors colors, ASInt32 index);
using PDEPathGetDataProc = ASUns32 (*)(PDEPath path, ASInt32* data, ASUns32 size);
using PDEPathGetPaintOpProc = ASUns32 (*)(PDEPath path);
using PDETextGetNumRunsProc = ASInt32 (*)(PDEText text);
using PDETextGetNumCharsProc = ASInt32 (*)(PDEText text);
using PDETextGetTextProc = ASInt32 (*)(PDEText text, ASUns32 flags, ASInt32 index, ASUns8* buffer);
using PDETextGetFontProc = PDEFont (*)(PDEText text, ASUns32 flags, ASInt32 index);
using PDETextGetGStateProc = void (*)(PDEText text, ASUns32 flags, ASInt32 index, PDEGraphicState* state,
                                      ASUns32 size);
using PDETextGetTextStateProc = void (*)(PDEText text, ASUns32 flags, ASInt32 index, PDETextState* state,
                                         ASUns32 size);
using PDETextGetMatrixProc = void (*)(PDEText text, ASUns32 flags, ASInt32 index, ASFixedMatrix* matrix);
using PDETextGetBBoxProc = void (*)(PDEText text, ASUns32 flags, ASInt32 index, ASFixedRect* bbox);
using PDETextGetQuadProc = void (*)(PDEText text, ASUns32 flags, ASInt32 index, ASFixedQuad* quad);
using PDETextGetAdvanceProc = void (*)(PDEText text, ASUns32 flags, ASInt32 index, ASFixedPoint* advance);
using PDETextGetRunForCharProc = ASInt32 (*)(PDEText text, ASInt32 charIndex);
using PDETextRunGetCharOffsetProc = ASInt32 (*)(PDEText text, ASInt32 runIndex);
using PDETextRunGetNumCharsProc = ASInt32 (*)(PDEText text, ASInt32 runIndex);
using PDETextIsAtRectProc = ASBool (*)(PDEText text, ASUns32 flags, ASInt32 index, ASFixedRect rect);
using PDETextRunGetWidthProc = ASInt32 (*)(PDEText text, ASInt32 runIndex, ASInt32 numChars);
using PDEFontGetAttrsProc = void (*)(PDEFont font, PDEFontAttrs* attrs, ASUns32 size);
using PDEFontIsMultiByteProc = ASBool (*)(PDEFont font);
using PDEFontGetEncodingDiffsProc = ASBool (*)(PDEFont font, ASAtom* names, ASBool* hasDiffs);
using PDEImageGetAttrsProc = void (*)(PDEImage image, PDEImageAttrs* attrs, ASUns32 size);
using PDEImageIsCosObjProc = ASBool (*)(PDEImage image);
using PDEImageGetDataLenProc = ASInt32 (*)(PDEImage image);
using PDEImageDataIsEncodedProc = ASBool (*)(PDEImage image, ASUns32* encodedLen);
using PDEImageGetDataProc = void (*)(PDEImage image, ASUns32 flags, ASUns8* buffer);
using PDEImageGetDataStmProc = ASStm (*)(PDEImage image, ASUns32 flags);
using PDEImageGetColorSpaceProc = PDEColorSpace (*)(PDEImage image);
using PDEImageGetFilterArrayProc = ASInt32 (*)(PDEImage image, PDEFilterArray* filters);
using PDEImageHasSMaskProc = ASBool (*)(PDEImage image);
using PDEImageGetSMaskProc = PDEImage (*)(PDEImage image);

// "PDFEditWrite" procedures.
using PDEElementSetMatrixProc = void (*)(PDEElement elem, ASFixedMatrix matrix);
using PDEElementSetGStateProc = void (*)(PDEElement elem, const PDEGraphicState* state, ASUns32 size);
using PDEElementSetClipProc = void (*)(PDEElement elem, PDEClip clip);
using PDEElementCopyProc = PDEElement (*)(PDEElement elem, ASUns32 flags);
using PDEPathCreateProc = PDEPath (*)();
using PDEPathSetPaintOpProc = void (*)(PDEPath path, ASUns32 op);
using PDEPathAddSegmentProc = void (*)(PDEPath path, ASUns32 op, ASFixed x1, ASFixed y1, ASFixed x2, ASFixed y2,
                                       ASFixed x3, ASFixed y3);
using PDEPathSetDataProc = void (*)(PDEPath path, const ASInt32* data, ASUns32 size);
using PDEExtGStateCreateProc = PDEExtGState (*)(CosObj dict);
using PDEPatternCreateProc = PDEPattern (*)(CosObj pattern);
using PDEContentCreateProc = PDEContent (*)();
using PDEContentAddElemProc = void (*)(PDEContent content, ASInt32 afterIndex, PDEElement elem);
using PDEContentRemoveElemProc = void (*)(PDEContent content, ASInt32 index);
using PDEContentToCosObjProc = void (*)(PDEContent content, ASUns32 flags, const PDEContentAttrs* attrs,
                                        ASUns32 attrsSize, CosDoc doc, const PDEFilterArray* filters,
                                        CosObj* contents, CosObj* resources);
using PDEContainerCreateProc = PDEContainer (*)(ASAtom tag, const CosObj* dict, ASBool isInline);
using PDEContainerSetContentProc = void (*)(PDEContainer container, PDEContent content);
using PDEContainerSetTagProc = void (*)(PDEContainer container, ASAtom tag);
using PDEContainerSetDictProc = void (*)(PDEContainer container, const CosObj* dict, ASBool isInline);
using PDEPlaceSetTagProc = void (*)(PDEPlace place, ASAtom tag);
using PDEPlaceSetDictProc = void (*)(PDEPlace place, const CosObj* dict, ASBool isInline);
using PDEGroupCreateProc = PDEGroup (*)();
using PDEGroupSetContentProc = void (*)(PDEGroup group, PDEContent content);
using PDEClipCreateProc = PDEClip (*)();
using PDEClipAddElemProc = void (*)(PDEClip clip, ASInt32 afterIndex, PDEElement elem);
using PDEClipRemoveElemProc = void (*)(PDEClip clip, ASInt32 index);
using PDEFormCreateFromCosObjProc = PDEForm (*)(const CosObj* xobject, const CosObj* resources,
                                                const ASFixedMatrix* matrix);
using PDEImageCreateFromCosObjProc = PDEImage (*)(const CosObj* xobject, const ASFixedMatrix* matrix,
                                                  PDEColorSpace space, PDEColorSpec* colorValue);
// Flags 1: the data is encoded with the filters already; 0: the host encodes.
using PDEImageCreateProc = PDEImage (*)(const PDEImageAttrs* attrs, ASUns32 attrsSize, const ASFixedMatrix* matrix,
                                        ASUns32 flags, PDEColorSpace space, const PDEColorSpec* colorValue,
                                        const PDEFilterArray* filters, ASStm stm, const ASUns8* data, ASUns32 length);
using PDEImageSetSMaskProc = void (*)(PDEImage image, PDEImage smask);
// The parameters of a calibrated space; a null pointer leaves the entry out.
// WhitePoint 3, BlackPoint 3, Gamma 1 (CalGray) or 3 (CalRGB), Matrix 9
// (CalRGB), Range 4 (Lab).
struct PDEColorSpaceStruct {
  const float* whitePoint = nullptr;
  const float* blackPoint = nullptr;
  const float* gamma = nullptr;
  const float* matrix = nullptr;
  const float* range = nullptr;
};
using PDEColorSpaceCreateProc = PDEColorSpace (*)(ASAtom family, const PDEColorSpaceStruct* params);
using PDEShadingCreateFromCosObjProc = PDEShading (*)(const CosObj* shading, const ASFixedMatrix* matrix);
using PDEColorSpaceCreateFromCosObjProc = PDEColorSpace (*)(const CosObj* space);
using PDEColorSpaceCreateFromNameProc = PDEColorSpace (*)(ASAtom family);
using PDEColorSpaceCreateIndexedProc = PDEColorSpace (*)(PDEColorSpace base, ASInt32 highest,
                                                         const ASUns8* lookup, ASUns32 lookupLen);
using PDEDeviceNColorsCreateProc = PDEDeviceNColors (*)(const ASFixed* values, ASInt32 count);
using PDETextCreateProc = PDEText (*)();
using PDETextAddProc = void (*)(PDEText text, ASUns32 flags, ASInt32 index, const ASUns8* codes, ASInt32 count,
                                PDEFont font, const PDEGraphicState* gstate, ASUns32 gstateSize,
                                const PDETextState* tstate, ASUns32 tstateSize, const ASFixedMatrix* textMatrix,
                                const ASFixedMatrix* strokeMatrix);
using PDETextRemoveProc = void (*)(PDEText text, ASUns32 flags, ASInt32 index, ASInt32 count);
using PDETextSplitRunAtProc = void (*)(PDEText text, ASInt32 charIndex);
using PDETextRunSetFontProc = void (*)(PDEText text, ASInt32 runIndex, PDEFont font);
using PDETextRunSetGStateProc = void (*)(PDEText text, ASInt32 runIndex, const PDEGraphicState* state,
                                         ASUns32 size);
using PDETextRunSetStateProc = void (*)(PDEText text, ASInt32 runIndex, const PDETextState* state, ASUns32 size);
using PDETextRunSetMatrixProc = void (*)(PDEText text, ASInt32 runIndex, const ASFixedMatrix* matrix);
// The placement, as reals, that a text standing on the page by its text
// matrices alone is written under (its text matrices taken back into it):
// that of the texts its runs were copied from, which a saved file then
// keeps. The identity clears it.
using PDETextSetWrittenFrameProc = void (*)(PDEText text, const double frame[6]);
// The same for one run of a text whose runs come from several placements
// (a form's lines and a line of the page): the text is written apart by
// them. The identity places the run by its text matrix alone; null clears
// it. A run split or copied keeps it.
using PDETextRunSetWrittenFrameProc = void (*)(PDEText text, ASInt32 run, const double frame[6]);
// Gives an element the matrix of another, in the numbers that one was
// placed by (not only their 16.16 rounding): an element made anew in place
// of another (a form written again) is placed as the file placed the old.
using PDEElementCopyMatrixProc = void (*)(PDEElement to, PDEElement from);
// A copy of run `sourceIndex` of `source` added at `index`: everything the
// host keeps of the run goes with it (the numbers and state it was read
// with, the adjustments between its glyphs, its span), which the codes,
// states and 16.16 matrices of an ordinary add would lose.
using PDETextAddRunCopyProc = void (*)(PDEText text, ASInt32 index, PDEText source, ASInt32 sourceIndex);
using PDEFontCreateFromCosObjProc = PDEFont (*)(const CosObj* fontDict);
using PDEFontGetCreateFlagsProc = ASInt32 (*)(PDEFont font);
using PDEFontCreateCosObjProc = void (*)(PDEFont font, CosDoc doc);
// Flags: 1 embed, 2 subset. The system font is a PDSysFont (PDSysFont.h).
using PDEFontCreateFromSysFontProc = PDEFont (*)(struct _t_PDSysFont* sysFont, ASUns32 flags);
// A system encoding: a base encoding (or the null atom) with up to 256 glyph
// names for the codes that differ (null entries keep the base), or a CMap.
using PDSysEncodingCreateFromBaseNameProc = struct _t_PDSysEncoding* (*)(ASAtom baseEncoding, const char** differences);
using PDSysEncodingCreateFromCMapNameProc = struct _t_PDSysEncoding* (*)(ASAtom cmapName);
// Flags as PDEFontCreateFromSysFont's; -1 (a pair that cannot be made) is refused.
using PDEFontCreateFromSysFontAndEncodingProc = PDEFont (*)(struct _t_PDSysFont* sysFont,
                                                            struct _t_PDSysEncoding* encoding, ASAtom baseFont,
                                                            ASInt32 flags);
// A multiple-master instance: the font with the encoding and flags as
// PDEFontCreateFromSysFontAndEncoding, named by the snapshot name
// ("Name_367_400_"), at the design coordinates (16.16). No coordinates
// (count 0) makes the font itself; coordinates for a font without design
// axes are refused (kErrBadParameter).
using PDEFontCreateFromSysFontExProc = PDEFont (*)(struct _t_PDSysFont* sysFont, struct _t_PDSysEncoding* encoding,
                                                   ASInt32 flags, ASAtom snapshotName, const ASFixed* designVector,
                                                   ASInt32 designCount);
// A font not embedded, described by its attributes (name, type, flags,
// encoding as the base encoding), the widths of firstChar..lastChar (null:
// the standard fonts' own) and the glyph names of codes that differ from the
// base encoding (256 entries or null).
using PDEFontCreateProc = PDEFont (*)(const PDEFontAttrs* attrs, ASUns32 attrsSize, ASInt32 firstChar,
                                      ASInt32 lastChar, const ASInt16* widths, const char** differences);
// A font made from a system font: its program embedded into the font's
// dictionary in the document (made by PDEFontCreateCosObj) / replaced by
// the subset of the glyphs of the codes shown with it.
using PDEFontEmbedNowProc = void (*)(PDEFont font, CosDoc doc);
// Creation flags of an editing-layer font.
inline constexpr ASInt32 kPDEFontCreateEmbedded = 0x10000;
inline constexpr ASInt32 kPDEFontCreateSubset = 0x20000;

// Errors of the editing layer.
inline constexpr ASInt32 kErrPDEBadObject = 0x40050001;   // a handle that is no object of the kind asked
inline constexpr ASInt32 kErrPDENoGState = 0x40050002;    // an element without graphics state
inline constexpr ASInt32 kErrPDEBadIndex = 0x40050003;    // an index outside the content, clip or text
inline constexpr ASInt32 kErrPDEBadContent = 0x40050004;  // content that cannot be read at all
inline constexpr ASInt32 kErrPDENoGeometry = 0x40050005;  // a box or hit test the host cannot answer
