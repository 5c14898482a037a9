// Calls into the host's editing layer, "PDFEditRead" and "PDFEditWrite",
// through the tables bound at the handshake.
#pragma once

#include "binding/HostBinding.h"
#include "platform/hostapi/PDFEdit.h"

// Reads and changes page content through the host's element objects, one thin function for each
// host entry. Each call looks its entry up in gHostBinding by selector and passes the arguments on
// unchanged, so the handshake must have filled the tables first. Reading goes from a content to
// its elements, and from those to their state, text, fonts, images and nested contents. Building
// goes the other way: objects are created, filled, added to a content, and the content is written
// out as Cos objects. Errors the host raises are left to the caller, which can run the calls in
// RunInHostFrame.
inline ASInt32 PDEObjectGetType(PDEObject obj) {
  return HostEntry<PDEObjectGetTypeProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEObjectGetType)(obj);
}
// The rectangle is in ASFixed, 16 bits of whole number and 16 of fraction, so 1.0 is stored as
// 65536 and 72.5 as 4751360.
inline void PDEElementGetBBox(PDEElement elem, ASFixedRect* bbox) {
  HostEntry<PDEElementGetBBoxProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEElementGetBBox)(elem, bbox);
}
inline void PDEElementGetMatrix(PDEElement elem, ASFixedMatrix* matrix) {
  HostEntry<PDEElementGetMatrixProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEElementGetMatrix)(elem, matrix);
}
inline PDEClip PDEElementGetClip(PDEElement elem) {
  return HostEntry<PDEElementGetClipProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEElementGetClip)(elem);
}
// The rectangle travels by value here, while PDEElementGetBBox fills one through a pointer. The
// declared procedure type has to agree with that, or the host reads the wrong arguments.
inline ASBool PDEElementIsAtRect(PDEElement elem, ASFixedRect rect) {
  return HostEntry<PDEElementIsAtRectProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEElementIsAtRect)(elem, rect);
}
inline ASBool PDEElementIsAtPoint(PDEElement elem, ASFixedPoint point) {
  return HostEntry<PDEElementIsAtPointProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEElementIsAtPoint)(elem, point);
}
// The size is that of the caller's structure, normally sizeof(PDEGraphicState). It tells the host
// how much it may fill, so it must never be larger than the buffer behind state.
inline ASUns32 PDEElementGetGState(PDEElement elem, PDEGraphicState* state, ASUns32 size) {
  return HostEntry<PDEElementGetGStateProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEElementGetGState)(elem, state, size);
}
// Bounds the index of PDEContentGetElem, which runs from 0 to this count less one. Adding or
// removing elements changes the count, so a loop that edits the content must not keep an old one.
inline ASInt32 PDEContentGetNumElems(PDEContent content) {
  return HostEntry<PDEContentGetNumElemsProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEContentGetNumElems)(content);
}
// The element comes without a reference of the caller's own. Use PDEAcquire before taking it out
// of the content if it is still needed afterwards.
inline PDEElement PDEContentGetElem(PDEContent content, ASInt32 index) {
  return HostEntry<PDEContentGetElemProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEContentGetElem)(content, index);
}
inline void PDEContentGetAttrs(PDEContent content, PDEContentAttrs* attrs, ASUns32 size) {
  HostEntry<PDEContentGetAttrsProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEContentGetAttrs)(content, attrs, size);
}
// The name is one of the default space names of PDF resources, such as DefaultRGB, made into an
// atom with ASAtomFromString.
inline PDEColorSpace PDEContentGetDefaultColorSpace(PDEContent content, ASAtom name) {
  return HostEntry<PDEContentGetDefaultColorSpaceProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEContentGetDefaultColorSpace)(content, name);
}
// Returns the number of resources of the given type. A null buffer asks for the count alone, so
// the usual order is one call to size the array and a second to fill it, as no array size is
// passed.
inline ASInt32 PDEContentGetResources(PDEContent content, ASInt32 type, PDEObject* buffer) {
  return HostEntry<PDEContentGetResourcesProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEContentGetResources)(content, type, buffer);
}
inline ASInt32 PDEClipGetNumElems(PDEClip clip) {
  return HostEntry<PDEClipGetNumElemsProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEClipGetNumElems)(clip);
}
// A clip is walked like a content, with indices from 0 to PDEClipGetNumElems less one. Its
// elements can be containers or groups with contents of their own, so a full walk has to descend.
inline PDEElement PDEClipGetElem(PDEClip clip, ASInt32 index) {
  return HostEntry<PDEClipGetElemProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEClipGetElem)(clip, index);
}
inline ASAtom PDEContainerGetMCTag(PDEContainer container) {
  return HostEntry<PDEContainerGetMCTagProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEContainerGetMCTag)(container);
}
inline PDEContent PDEContainerGetContent(PDEContainer container) {
  return HostEntry<PDEContainerGetContentProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEContainerGetContent)(container);
}
// Read dict and isInline only when the answer is true; a marked content container may have a tag
// and no dictionary. isInline tells a dictionary written in the content stream from one held in
// the resources.
inline ASBool PDEContainerGetDict(PDEContainer container, CosObj* dict, ASBool* isInline) {
  return HostEntry<PDEContainerGetDictProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEContainerGetDict)(container, dict, isInline);
}
inline ASAtom PDEPlaceGetMCTag(PDEPlace place) {
  return HostEntry<PDEPlaceGetMCTagProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEPlaceGetMCTag)(place);
}
inline ASBool PDEPlaceGetDict(PDEPlace place, CosObj* dict, ASBool* isInline) {
  return HostEntry<PDEPlaceGetDictProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEPlaceGetDict)(place, dict, isInline);
}
inline PDEContent PDEGroupGetContent(PDEGroup group) {
  return HostEntry<PDEGroupGetContentProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEGroupGetContent)(group);
}
// Shares one procedure type with the other calls that fetch a Cos object, so only the selector
// tells them apart. The parameter is a plain PDEObject, and the compiler will not notice an object
// of another class; check PDEObjectGetType first.
inline void PDEFormGetCosObj(PDEObject obj, CosObj* cosObj) {
  HostEntry<PDEGetCosObjProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEFormGetCosObj)(obj, cosObj);
}
// Unlike the content of a container or group, the content of a form comes with a reference that
// the caller has to give back with PDERelease.
inline PDEContent PDEFormGetContent(PDEForm form) {
  return HostEntry<PDEFormGetContentProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEFormGetContent)(form);
}
inline void PDEPatternGetCosObj(PDEObject obj, CosObj* cosObj) {
  HostEntry<PDEGetCosObjProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEPatternGetCosObj)(obj, cosObj);
}
inline void PDEExtGStateGetCosObj(PDEObject obj, CosObj* cosObj) {
  HostEntry<PDEGetCosObjProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEExtGStateGetCosObj)(obj, cosObj);
}
inline ASInt32 PDEColorSpaceGetNumComps(PDEColorSpace space) {
  return HostEntry<PDEColorSpaceGetNumCompsProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEColorSpaceGetNumComps)(space);
}
inline ASAtom PDEColorSpaceGetName(PDEColorSpace space) {
  return HostEntry<PDEColorSpaceGetNameProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEColorSpaceGetName)(space);
}
// Gives the space whose components the colour table of an indexed space is written in. Its
// component count is needed to size the buffer for PDEColorSpaceGetCTable.
inline PDEColorSpace PDEColorSpaceGetBase(PDEColorSpace space) {
  return HostEntry<PDEColorSpaceGetBaseProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEColorSpaceGetBase)(space);
}
// This is the highest valid index, not the number of colours: a table of 256 colours answers 255.
inline ASInt32 PDEColorSpaceGetHiVal(PDEColorSpace space) {
  return HostEntry<PDEColorSpaceGetHiValProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEColorSpaceGetHiVal)(space);
}
// No size is passed, so the caller must provide the whole table: highest index plus one, times the
// components of the base space. With a highest index of 255 over an RGB base that is 256 * 3 = 768
// bytes.
inline void PDEColorSpaceGetCTable(PDEColorSpace space, ASUns8* table) {
  HostEntry<PDEColorSpaceGetCTableProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEColorSpaceGetCTable)(space, table);
}
// Tells an image XObject from an inline image. Ask this before PDEImageGetCosObj, since an inline
// image has no Cos object of its own to give.
inline ASBool PDEImageIsCosObj(PDEImage image) {
  return HostEntry<PDEImageIsCosObjProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEImageIsCosObj)(image);
}
inline ASFixed PDEDeviceNColorsGetColorValue(PDEDeviceNColors colors, ASInt32 index) {
  return HostEntry<PDEDeviceNColorsGetColorValueProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEDeviceNColorsGetColorValue)(colors, index);
}
// The size is in bytes although data points to ASInt32, and the answer is the number of bytes the
// whole path needs. Ask first with a null buffer and size 0, then allocate and call again. Each
// segment is an operator followed by its coordinates, so a move takes 3 integers, or 12 bytes, and
// a curve with three points takes 7, or 28 bytes.
inline ASUns32 PDEPathGetData(PDEPath path, ASInt32* data, ASUns32 size) {
  return HostEntry<PDEPathGetDataProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEPathGetData)(path, data, size);
}
inline ASUns32 PDEPathGetPaintOp(PDEPath path) {
  return HostEntry<PDEPathGetPaintOpProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEPathGetPaintOp)(path);
}
inline ASInt32 PDETextGetNumRuns(PDEText text) {
  return HostEntry<PDETextGetNumRunsProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextGetNumRuns)(text);
}
// The flags decide whether index counts characters or runs, here and in the other text calls that
// take both. The answer is a length in bytes, and a null buffer asks for that length alone. No
// buffer size is passed, so measure before filling.
inline ASInt32 PDETextGetText(PDEText text, ASUns32 flags, ASInt32 index, ASUns8* buffer) {
  return HostEntry<PDETextGetTextProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextGetText)(text, flags, index, buffer);
}
inline void PDEImageGetCosObj(PDEObject obj, CosObj* cosObj) {
  HostEntry<PDEGetCosObjProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEImageGetCosObj)(obj, cosObj);
}
// The flags must match the kind of index: 5 as a character index and 5 as a run index usually mean
// different places in the text.
inline PDEFont PDETextGetFont(PDEText text, ASUns32 flags, ASInt32 index) {
  return HostEntry<PDETextGetFontProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextGetFont)(text, flags, index);
}
inline void PDETextGetGState(PDEText text, ASUns32 flags, ASInt32 index, PDEGraphicState* state, ASUns32 size) {
  HostEntry<PDETextGetGStateProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextGetGState)(text, flags, index, state, size);
}
inline double PDEElementGetLineWidth(PDEElement elem) {
  return HostEntry<PDEElementGetLineWidthProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEElementGetLineWidth)(elem);
}
inline double PDETextGetLineWidth(PDEText text, ASUns32 flags, ASInt32 index) {
  return HostEntry<PDETextGetLineWidthProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextGetLineWidth)(text, flags, index);
}
// Fills six doubles, not an ASFixedMatrix. The parameter is really a pointer, so the compiler does
// not check that the array has all six.
inline void PDETextGetPageMatrix(PDEText text, ASInt32 run, double out[6]) {
  HostEntry<PDETextGetPageMatrixProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextGetPageMatrix)(text, run, out);
}
inline void PDETextGetWrittenMatrix(PDEText text, ASInt32 run, double out[6]) {
  HostEntry<PDETextGetWrittenMatrixProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextGetWrittenMatrix)(text, run, out);
}
// Gives the matrix in doubles, where PDEElementGetMatrix has steps of 1/65536. A scale of 0.1, for
// example, can only be held in ASFixed as 6554/65536, about 0.100006, and such differences grow
// with large coordinates.
inline void PDEElementGetExactMatrix(PDEElement elem, double out[6]) {
  HostEntry<PDEElementGetExactMatrixProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEElementGetExactMatrix)(elem, out);
}
// The host's ASBool is turned into a C++ bool here. Treat out as filled only when the answer is
// true.
inline bool PDETextRunGetWrittenFrame(PDEText text, ASInt32 run, double out[6]) {
  return HostEntry<PDETextRunGetWrittenFrameProc>(gHostBinding.pdfEditRead.table,
                                                  kPDFEditReadSel_PDETextRunGetWrittenFrame)(text, run, out) != 0;
}
// The text state is separate from the graphic state read by PDETextGetGState. Copying a run's look
// needs both, each with the size of its own structure.
inline void PDETextGetTextState(PDEText text, ASUns32 flags, ASInt32 index, PDETextState* state, ASUns32 size) {
  HostEntry<PDETextGetTextStateProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextGetTextState)(text, flags, index, state, size);
}
// Shares its procedure type with PDETextGetStrokeMatrix. Swapping the two selectors would still
// compile and would quietly give the other matrix.
inline void PDETextGetTextMatrix(PDEText text, ASUns32 flags, ASInt32 index, ASFixedMatrix* matrix) {
  HostEntry<PDETextGetMatrixProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextGetTextMatrix)(text, flags, index, matrix);
}
inline void PDETextGetStrokeMatrix(PDEText text, ASUns32 flags, ASInt32 index, ASFixedMatrix* matrix) {
  HostEntry<PDETextGetMatrixProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextGetStrokeMatrix)(text, flags, index, matrix);
}
inline void PDETextGetBBox(PDEText text, ASUns32 flags, ASInt32 index, ASFixedRect* bbox) {
  HostEntry<PDETextGetBBoxProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextGetBBox)(text, flags, index, bbox);
}
// A quad keeps four corners, so it can follow rotated or slanted text, where PDETextGetBBox gives
// only an upright rectangle.
inline void PDETextGetQuad(PDEText text, ASUns32 flags, ASInt32 index, ASFixedQuad* quad) {
  HostEntry<PDETextGetQuadProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextGetQuad)(text, flags, index, quad);
}
inline void PDETextGetAdvance(PDEText text, ASUns32 flags, ASInt32 index, ASFixedPoint* advance) {
  HostEntry<PDETextGetAdvanceProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextGetAdvance)(text, flags, index, advance);
}
// Turns a character index over the whole text into a run index. With runs of 3 and 5 characters,
// characters 0 to 2 are in run 0 and characters 3 to 7 in run 1.
inline ASInt32 PDETextGetRunForChar(PDEText text, ASInt32 charIndex) {
  return HostEntry<PDETextGetRunForCharProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextGetRunForChar)(text, charIndex);
}
// Gives the index of the run's first character within the whole text, so with runs of 3 and 5
// characters run 1 answers 3. Subtract it from a character index to get the position inside the
// run.
inline ASInt32 PDETextRunGetCharOffset(PDEText text, ASInt32 runIndex) {
  return HostEntry<PDETextRunGetCharOffsetProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextRunGetCharOffset)(text, runIndex);
}
inline ASInt32 PDETextRunGetNumChars(PDEText text, ASInt32 runIndex) {
  return HostEntry<PDETextRunGetNumCharsProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextRunGetNumChars)(text, runIndex);
}
inline void PDEColorSpaceGetCosObj(PDEObject obj, CosObj* cosObj) {
  HostEntry<PDEGetCosObjProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEColorSpaceGetCosObj)(obj, cosObj);
}
// The hit test for one character or run, as the flags say; PDEElementIsAtRect tests the element as
// a whole.
inline ASBool PDETextIsAtRect(PDEText text, ASUns32 flags, ASInt32 index, ASFixedRect rect) {
  return HostEntry<PDETextIsAtRectProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextIsAtRect)(text, flags, index, rect);
}
inline ASInt32 PDETextGetNumChars(PDEText text) {
  return HostEntry<PDETextGetNumCharsProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextGetNumChars)(text);
}
inline ASInt32 PDETextRunGetWidth(PDEText text, ASInt32 runIndex, ASInt32 numChars) {
  return HostEntry<PDETextRunGetWidthProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDETextRunGetWidth)(text, runIndex, numChars);
}
// The structure size goes along as in the other attribute calls; pass the size of PDEFontAttrs,
// not of the pointer.
inline void PDEFontGetAttrs(PDEFont font, PDEFontAttrs* attrs, ASUns32 size) {
  HostEntry<PDEFontGetAttrsProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEFontGetAttrs)(font, attrs, size);
}
inline void PDEFontGetCosObj(PDEObject obj, CosObj* cosObj) {
  HostEntry<PDEGetCosObjProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEFontGetCosObj)(obj, cosObj);
}
// Adds a reference, to be matched by one PDERelease. It is needed when an object from a Get call
// must outlive the content or element that holds it.
inline void PDEAcquire(PDEObject obj) {
  HostEntry<PDEAcquireProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEAcquire)(obj);
}
// Gives back one reference, from a Create call, PDEElementCopy or PDEAcquire. Releasing an object
// that was only borrowed through a Get call takes away a reference that belongs to its holder.
inline void PDERelease(PDEObject obj) {
  HostEntry<PDEReleaseProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDERelease)(obj);
}
inline ASBool PDEFontIsMultiByte(PDEFont font) {
  return HostEntry<PDEFontIsMultiByteProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEFontIsMultiByte)(font);
}
// The names array is passed without a length, so the caller must size it for the font's whole
// encoding before the call. The answer and hasDiffs are two separate results.
inline ASBool PDEFontGetEncodingDiffs(PDEFont font, ASAtom* names, ASBool* hasDiffs) {
  return HostEntry<PDEFontGetEncodingDiffsProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEFontGetEncodingDiffs)(font, names, hasDiffs);
}
inline void PDEImageGetAttrs(PDEImage image, PDEImageAttrs* attrs, ASUns32 size) {
  HostEntry<PDEImageGetAttrsProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEImageGetAttrs)(image, attrs, size);
}
// Measures the decoded data. The length of the encoded data comes from PDEImageDataIsEncoded, and
// the two differ for a compressed image.
inline ASInt32 PDEImageGetDataLen(PDEImage image) {
  return HostEntry<PDEImageGetDataLenProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEImageGetDataLen)(image);
}
inline ASBool PDEImageDataIsEncoded(PDEImage image, ASUns32* encodedLen) {
  return HostEntry<PDEImageDataIsEncodedProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEImageDataIsEncoded)(image, encodedLen);
}
// Takes no buffer size and returns nothing, so the buffer must be right beforehand. The flags
// choose encoded or decoded data: size it by PDEImageDataIsEncoded for the first and by
// PDEImageGetDataLen for the second.
inline void PDEImageGetData(PDEImage image, ASUns32 flags, ASUns8* buffer) {
  HostEntry<PDEImageGetDataProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEImageGetData)(image, flags, buffer);
}
// Reads the data as a stream, which spares a buffer for the whole image. The caller closes the
// stream when done.
inline ASStm PDEImageGetDataStm(PDEImage image, ASUns32 flags) {
  return HostEntry<PDEImageGetDataStmProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEImageGetDataStm)(image, flags);
}
inline PDEColorSpace PDEImageGetColorSpace(PDEImage image) {
  return HostEntry<PDEImageGetColorSpaceProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEImageGetColorSpace)(image);
}
// Returns the number of filters, so read only that many entries of the array. The filters matter
// when the data is taken encoded.
inline ASInt32 PDEImageGetFilterArray(PDEImage image, PDEFilterArray* filters) {
  return HostEntry<PDEImageGetFilterArrayProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEImageGetFilterArray)(image, filters);
}
inline ASBool PDEImageHasSMask(PDEImage image) {
  return HostEntry<PDEImageHasSMaskProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEImageHasSMask)(image);
}
// Ask PDEImageHasSMask first. The mask is itself an image, so its size, colour space and data are
// read with the same calls.
inline PDEImage PDEImageGetSMask(PDEImage image) {
  return HostEntry<PDEImageGetSMaskProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEImageGetSMask)(image);
}
// Fills a state to start from when building new elements. The objects it puts there, such as the
// fill and stroke colour spaces, carry references that the caller releases when the state is no
// longer needed.
inline void PDEDefaultGState(PDEGraphicState* state, ASUns32 size) {
  HostEntry<PDEDefaultGStateProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEDefaultGState)(state, size);
}
inline void PDEXObjectGetCosObj(PDEObject obj, CosObj* cosObj) {
  HostEntry<PDEGetCosObjProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEXObjectGetCosObj)(obj, cosObj);
}
inline void PDEPSGetCosObj(PDEObject obj, CosObj* cosObj) {
  HostEntry<PDEGetCosObjProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEPSGetCosObj)(obj, cosObj);
}
inline void PDEShadingGetCosObj(PDEObject obj, CosObj* cosObj) {
  HostEntry<PDEGetCosObjProc>(gHostBinding.pdfEditRead.table, kPDFEditReadSel_PDEShadingGetCosObj)(obj, cosObj);
}
// From here on the entries come from the editing table, pdfEditWrite. A selector of one table must
// not be used with the other, as each numbers its entries separately. The matrix goes by value,
// while PDEElementGetMatrix fills one through a pointer.
inline void PDEElementSetMatrix(PDEElement elem, ASFixedMatrix matrix) {
  HostEntry<PDEElementSetMatrixProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEElementSetMatrix)(elem, matrix);
}
inline void PDEElementSetClip(PDEElement elem, PDEClip clip) {
  HostEntry<PDEElementSetClipProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEElementSetClip)(elem, clip);
}
// The copy belongs to the caller, who releases it after adding it to a content or dropping it.
inline PDEElement PDEElementCopy(PDEElement elem, ASUns32 flags) {
  return HostEntry<PDEElementCopyProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEElementCopy)(elem, flags);
}
// Takes the same layout as PDEPathGetData, with the size again in bytes. A rectangle given as one
// operator and four values is 5 integers, so the size is 20.
inline void PDEPathSetData(PDEPath path, const ASInt32* data, ASUns32 size) {
  HostEntry<PDEPathSetDataProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEPathSetData)(path, data, size);
}
// Replaces the whole state, so to change one field read the state with PDEElementGetGState, alter
// it and set it back.
inline void PDEElementSetGState(PDEElement elem, const PDEGraphicState* state, ASUns32 size) {
  HostEntry<PDEElementSetGStateProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEElementSetGState)(elem, state, size);
}
inline PDEExtGState PDEExtGStateCreate(CosObj dict) {
  return HostEntry<PDEExtGStateCreateProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEExtGStateCreate)(dict);
}
inline PDEPattern PDEPatternCreate(CosObj pattern) {
  return HostEntry<PDEPatternCreateProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEPatternCreate)(pattern);
}
inline PDEContent PDEContentCreate() {
  return HostEntry<PDEContentCreateProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEContentCreate)();
}
// The element goes behind afterIndex: 2 makes it element 3 and moves the later ones up by one, and
// kPDEBeforeFirst puts it at the front. The content takes a reference of its own, so a caller that
// created the element still releases it.
inline void PDEContentAddElem(PDEContent content, ASInt32 afterIndex, PDEElement elem) {
  HostEntry<PDEContentAddElemProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEContentAddElem)(content, afterIndex, elem);
}
// Later elements move down by one: after element 2 is removed, the former element 3 is element 2.
// Remove from the highest index down, or do not advance after a removal. Acquire the element first
// if it is to be added elsewhere.
inline void PDEContentRemoveElem(PDEContent content, ASInt32 index) {
  HostEntry<PDEContentRemoveElemProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEContentRemoveElem)(content, index);
}
// Ends an edit by turning the content into a stream and its resources, made in the given document.
// Nothing is attached to a page here; the caller puts both results in place, and they belong
// together because the stream refers to the resources by name.
inline void PDEContentToCosObj(PDEContent content, ASUns32 flags, const PDEContentAttrs* attrs, ASUns32 attrsSize, CosDoc doc, const PDEFilterArray* filters, CosObj* contents, CosObj* resources) {
  HostEntry<PDEContentToCosObjProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEContentToCosObj)(content, flags, attrs, attrsSize, doc, filters, contents, resources);
}
// The dictionary goes by pointer so that it can be left out with null, which a plain CosObj could
// not express.
inline PDEContainer PDEContainerCreate(ASAtom tag, const CosObj* dict, ASBool isInline) {
  return HostEntry<PDEContainerCreateProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEContainerCreate)(tag, dict, isInline);
}
inline void PDEContainerSetContent(PDEContainer container, PDEContent content) {
  HostEntry<PDEContainerSetContentProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEContainerSetContent)(container, content);
}
inline void PDEContainerSetTag(PDEContainer container, ASAtom tag) {
  HostEntry<PDEContainerSetTagProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEContainerSetTag)(container, tag);
}
// The tag is not touched; PDEContainerSetTag changes that separately. isInline chooses whether the
// dictionary is written into the stream or referred to through the resources.
inline void PDEContainerSetDict(PDEContainer container, const CosObj* dict, ASBool isInline) {
  HostEntry<PDEContainerSetDictProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEContainerSetDict)(container, dict, isInline);
}
inline void PDEPlaceSetTag(PDEPlace place, ASAtom tag) {
  HostEntry<PDEPlaceSetTagProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEPlaceSetTag)(place, tag);
}
inline void PDEPlaceSetDict(PDEPlace place, const CosObj* dict, ASBool isInline) {
  HostEntry<PDEPlaceSetDictProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEPlaceSetDict)(place, dict, isInline);
}
// The operator is a set of bits, so fill and stroke can be asked for together. A path meant only
// for clipping needs neither.
inline void PDEPathSetPaintOp(PDEPath path, ASUns32 op) {
  HostEntry<PDEPathSetPaintOpProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEPathSetPaintOp)(path, op);
}
// The new path is empty. Give it segments, a paint operator and a graphic state before adding it
// to a content, and release it afterwards.
inline PDEPath PDEPathCreate() {
  return HostEntry<PDEPathCreateProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEPathCreate)();
}
inline PDEGroup PDEGroupCreate() {
  return HostEntry<PDEGroupCreateProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEGroupCreate)();
}
inline void PDEGroupSetContent(PDEGroup group, PDEContent content) {
  HostEntry<PDEGroupSetContentProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEGroupSetContent)(group, content);
}
inline PDEClip PDEClipCreate() {
  return HostEntry<PDEClipCreateProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEClipCreate)();
}
// Makes an element from an existing image XObject, where PDEImageCreate starts from raw data. The
// matrix places the image: image space is the unit square, so a scale of 200 by 100 shows it 200
// wide and 100 high.
inline PDEImage PDEImageCreateFromCosObj(const CosObj* xobject, const ASFixedMatrix* matrix, PDEColorSpace space, PDEColorSpec* colorValue) {
  return HostEntry<PDEImageCreateFromCosObjProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEImageCreateFromCosObj)(xobject, matrix, space, colorValue);
}
// Follows the index rule of PDEContentAddElem. Clip elements all apply together, so each one added
// can only narrow the visible area.
inline void PDEClipAddElem(PDEClip clip, ASInt32 afterIndex, PDEElement elem) {
  HostEntry<PDEClipAddElemProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEClipAddElem)(clip, afterIndex, elem);
}
inline void PDEClipRemoveElem(PDEClip clip, ASInt32 index) {
  HostEntry<PDEClipRemoveElemProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEClipRemoveElem)(clip, index);
}
inline PDEForm PDEFormCreateFromCosObj(const CosObj* xobject, const CosObj* resources, const ASFixedMatrix* matrix) {
  return HostEntry<PDEFormCreateFromCosObjProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEFormCreateFromCosObj)(xobject, resources, matrix);
}
inline PDEText PDETextCreate() {
  return HostEntry<PDETextCreateProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDETextCreate)();
}
// The count is in bytes, not characters: four characters of a font with two-byte codes give 8. The
// codes are in the font's own encoding, not Unicode. The graphic state and text state each have
// their own size argument, and swapping the two would still compile.
inline void PDETextAdd(PDEText text, ASUns32 flags, ASInt32 index, const ASUns8* codes, ASInt32 count, PDEFont font, const PDEGraphicState* gstate, ASUns32 gstateSize, const PDETextState* tstate, ASUns32 tstateSize, const ASFixedMatrix* textMatrix, const ASFixedMatrix* strokeMatrix) {
  HostEntry<PDETextAddProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDETextAdd)(text, flags, index, codes, count, font, gstate, gstateSize, tstate, tstateSize, textMatrix, strokeMatrix);
}
// Both index and count are in the unit the flags name. Removing runs moves the later indices down,
// so indices read before the call are stale.
inline void PDETextRemove(PDEText text, ASUns32 flags, ASInt32 index, ASInt32 count) {
  HostEntry<PDETextRemoveProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDETextRemove)(text, flags, index, count);
}
// Takes a character index over the whole text, unlike the run setters that follow. The run indices
// behind the split move up by one, so look the run up again with PDETextGetRunForChar.
inline void PDETextSplitRunAt(PDEText text, ASInt32 charIndex) {
  HostEntry<PDETextSplitRunAtProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDETextSplitRunAt)(text, charIndex);
}
// Changes the font but not the codes, which then select glyphs through the new font's encoding.
// The codes must therefore mean the same characters there.
inline void PDETextRunSetFont(PDEText text, ASInt32 runIndex, PDEFont font) {
  HostEntry<PDETextRunSetFontProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDETextRunSetFont)(text, runIndex, font);
}
inline void PDETextRunSetGState(PDEText text, ASInt32 runIndex, const PDEGraphicState* state, ASUns32 size) {
  HostEntry<PDETextRunSetGStateProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDETextRunSetGState)(text, runIndex, state, size);
}
inline void PDETextRunSetState(PDEText text, ASInt32 runIndex, const PDETextState* state, ASUns32 size) {
  HostEntry<PDETextRunSetStateProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDETextRunSetState)(text, runIndex, state, size);
}
inline void PDETextRunSetTextMatrix(PDEText text, ASInt32 runIndex, const ASFixedMatrix* matrix) {
  HostEntry<PDETextRunSetMatrixProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDETextRunSetTextMatrix)(text, runIndex, matrix);
}
// This form names no run, while PDETextRunSetWrittenFrame addresses a single one. Both read six
// doubles.
inline void PDETextSetWrittenFrame(PDEText text, const double frame[6]) {
  HostEntry<PDETextSetWrittenFrameProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDETextSetWrittenFrame)(text, frame);
}
inline void PDETextRunSetWrittenFrame(PDEText text, ASInt32 run, const double frame[6]) {
  HostEntry<PDETextRunSetWrittenFrameProc>(gHostBinding.pdfEditWrite.table,
                                           kPDFEditWriteSel_PDETextRunSetWrittenFrame)(text, run, frame);
}
// The target comes first and the source second. Both have the same type, so swapped arguments
// would compile and overwrite the source's matrix.
inline void PDEElementCopyMatrix(PDEElement to, PDEElement from) {
  HostEntry<PDEElementCopyMatrixProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEElementCopyMatrix)(to, from);
}
// The target text and index come first, then the source text and index. The first index belongs to
// text and the second to source, and they need not be equal.
inline void PDETextAddRunCopy(PDEText text, ASInt32 index, PDEText source, ASInt32 sourceIndex) {
  HostEntry<PDETextAddRunCopyProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDETextAddRunCopy)(text, index, source, sourceIndex);
}
// Shares its procedure type with PDETextRunSetTextMatrix, so the selector alone decides which of
// the run's two matrices is set.
inline void PDETextRunSetStrokeMatrix(PDEText text, ASInt32 runIndex, const ASFixedMatrix* matrix) {
  HostEntry<PDETextRunSetMatrixProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDETextRunSetStrokeMatrix)(text, runIndex, matrix);
}
inline PDEColorSpace PDEColorSpaceCreateFromCosObj(const CosObj* space) {
  return HostEntry<PDEColorSpaceCreateFromCosObjProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEColorSpaceCreateFromCosObj)(space);
}
// Suits only families that need no further parameters, such as DeviceGray, DeviceRGB and
// DeviceCMYK. The others are made with PDEColorSpaceCreate or from a Cos object.
inline PDEColorSpace PDEColorSpaceCreateFromName(ASAtom family) {
  return HostEntry<PDEColorSpaceCreateFromNameProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEColorSpaceCreateFromName)(family);
}
// The third argument is the highest index, not the count, and lookupLen is in bytes. Four RGB
// colours need highest 3 and (3 + 1) * 3 = 12 bytes.
inline PDEColorSpace PDEColorSpaceCreateIndexed(PDEColorSpace base, ASInt32 highest, const ASUns8* lookup, ASUns32 lookupLen) {
  return HostEntry<PDEColorSpaceCreateIndexedProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEColorSpaceCreateIndexed)(base, highest, lookup, lookupLen);
}
inline PDEFont PDEFontCreateFromCosObj(const CosObj* fontDict) {
  return HostEntry<PDEFontCreateFromCosObjProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEFontCreateFromCosObj)(fontDict);
}
// Only reads, yet its entry is in the editing table, so it needs pdfEditWrite bound.
inline ASInt32 PDEFontGetCreateFlags(PDEFont font) {
  return HostEntry<PDEFontGetCreateFlagsProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEFontGetCreateFlags)(font);
}
inline void PDEFontCreateCosObj(PDEFont font, CosDoc doc) {
  HostEntry<PDEFontCreateCosObjProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEFontCreateCosObj)(font, doc);
}
inline PDEFont PDEFontCreateFromSysFont(struct _t_PDSysFont* sysFont, ASUns32 flags) {
  return HostEntry<PDEFontCreateFromSysFontProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEFontCreateFromSysFont)(sysFont, flags);
}
// The widths carry no length of their own; firstChar and lastChar are the only bounds passed with
// them. From 32 to 126, for example, both ends included, there are 95 codes.
inline PDEFont PDEFontCreate(const PDEFontAttrs* attrs, ASUns32 attrsSize, ASInt32 firstChar, ASInt32 lastChar, const ASInt16* widths, const char** differences) {
  return HostEntry<PDEFontCreateProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEFontCreate)(attrs, attrsSize, firstChar, lastChar, widths, differences);
}
inline void PDEFontEmbedNow(PDEFont font, CosDoc doc) {
  HostEntry<PDEFontEmbedNowProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEFontEmbedNow)(font, doc);
}
// Uses the procedure type of PDEFontEmbedNow because the arguments are the same. The selector
// alone makes it a subset, so call it once the text that uses the font is complete.
inline void PDEFontSubsetNow(PDEFont font, CosDoc doc) {
  HostEntry<PDEFontEmbedNowProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEFontSubsetNow)(font, doc);
}
inline struct _t_PDSysEncoding* PDSysEncodingCreateFromBaseName(ASAtom baseEncoding, const char** differences) {
  return HostEntry<PDSysEncodingCreateFromBaseNameProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDSysEncodingCreateFromBaseName)(baseEncoding, differences);
}
inline struct _t_PDSysEncoding* PDSysEncodingCreateFromCMapName(ASAtom cmapName) {
  return HostEntry<PDSysEncodingCreateFromCMapNameProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDSysEncodingCreateFromCMapName)(cmapName);
}
// The encoding comes from one of the two PDSysEncodingCreate calls above: from a base encoding for
// one-byte codes, or from a CMap name for composite fonts.
inline PDEFont PDEFontCreateFromSysFontAndEncoding(struct _t_PDSysFont* sysFont, struct _t_PDSysEncoding* encoding, ASAtom baseFont, ASInt32 flags) {
  return HostEntry<PDEFontCreateFromSysFontAndEncodingProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEFontCreateFromSysFontAndEncoding)(sysFont, encoding, baseFont, flags);
}
// The design vector goes with designCount, which counts ASFixed values, not bytes.
inline PDEFont PDEFontCreateFromSysFontEx(struct _t_PDSysFont* sysFont, struct _t_PDSysEncoding* encoding, ASInt32 flags, ASAtom snapshotName, const ASFixed* designVector, ASInt32 designCount) {
  return HostEntry<PDEFontCreateFromSysFontExProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEFontCreateFromSysFontEx)(sysFont, encoding, flags, snapshotName, designVector, designCount);
}
// The samples come either from stm or from data with its length in bytes, and the unused source is
// null. The filters describe how the data is encoded, so they must match the bytes handed over.
inline PDEImage PDEImageCreate(const PDEImageAttrs* attrs, ASUns32 attrsSize, const ASFixedMatrix* matrix, ASUns32 flags, PDEColorSpace space, const PDEColorSpec* colorValue, const PDEFilterArray* filters, ASStm stm, const ASUns8* data, ASUns32 length) {
  return HostEntry<PDEImageCreateProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEImageCreate)(attrs, attrsSize, matrix, flags, space, colorValue, filters, stm, data, length);
}
inline void PDEImageSetSMask(PDEImage image, PDEImage smask) {
  HostEntry<PDEImageSetSMaskProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEImageSetSMask)(image, smask);
}
// The family decides which kind of parameters the host reads from params, so a structure filled
// for another family would be misread.
inline PDEColorSpace PDEColorSpaceCreate(ASAtom family, const PDEColorSpaceStruct* params) {
  return HostEntry<PDEColorSpaceCreateProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEColorSpaceCreate)(family, params);
}
// All six coordinates are always passed, though the operator decides how many count: a line uses
// x1 and y1 only, a curve can use all three points. Pass 0 for the rest.
inline void PDEPathAddSegment(PDEPath path, ASUns32 op, ASFixed x1, ASFixed y1, ASFixed x2, ASFixed y2, ASFixed x3, ASFixed y3) {
  HostEntry<PDEPathAddSegmentProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEPathAddSegment)(path, op, x1, y1, x2, y2, x3, y3);
}
// Here count is the number of colour values, one for each component of the DeviceN space, and not
// a size in bytes.
inline PDEDeviceNColors PDEDeviceNColorsCreate(const ASFixed* values, ASInt32 count) {
  return HostEntry<PDEDeviceNColorsCreateProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEDeviceNColorsCreate)(values, count);
}
inline PDEShading PDEShadingCreateFromCosObj(const CosObj* shading, const ASFixedMatrix* matrix) {
  return HostEntry<PDEShadingCreateFromCosObjProc>(gHostBinding.pdfEditWrite.table, kPDFEditWriteSel_PDEShadingCreateFromCosObj)(shading, matrix);
}
