// Calls into the host's "PDModel" table, through the table bound at the
// handshake.
#pragma once

#include "binding/HostBinding.h"

// Turns typed C++ calls into calls through the host's function table. Every wrapper takes the
// entry for its selector from gHostBinding.pdModel.table, gives it the Proc type and passes the
// arguments on unchanged, so results and failures are the host's own. No wrapper tests the table,
// so the handshake must have bound it before the first call. Proc type and selector are named
// separately in each body and must be kept paired by hand. Handles flow from documents to pages,
// annotations, fonts, bookmarks and threads, and those obtained by an open, create or acquire call
// need their matching close or release.
inline PDDoc PDDocCreate() {
  return HostEntry<PDDocCreateProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocCreate)();
}
// A document opened here is given back with PDDocClose. authProc is an untyped pointer, so the
// compiler cannot check that the callback has the signature the host expects.
inline PDDoc PDDocOpen(ASPathName path, ASFileSys fileSys, void* authProc, ASBool doRepair) {
  return HostEntry<PDDocOpenProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocOpen)(path, fileSys, authProc, doRepair);
}
inline void PDDocClose(PDDoc doc) {
  HostEntry<PDDocCloseProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocClose)(doc);
}
// Adds a reference to a document that is already open. Balance each call with one PDDocRelease; an
// unmatched acquire keeps the document alive after its other users have let go.
inline void PDDocAcquire(PDDoc doc) {
  HostEntry<PDDocAcquireProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocAcquire)(doc);
}
inline void PDDocRelease(PDDoc doc) {
  HostEntry<PDDocReleaseProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocRelease)(doc);
}
// Returns nothing, so a failed save shows up as an exception raised by the host, not as a status
// to test. progressClientData is handed to progressMonitor and must fit what that monitor expects.
inline void PDDocSave(PDDoc doc, ASUns16 flags, ASPathName newPath, ASFileSys fileSys, void* progressMonitor, void* progressClientData) {
  HostEntry<PDDocSaveProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocSave)(doc, flags, newPath, fileSys, progressMonitor, progressClientData);
}
inline void PDDocSaveWithParams(PDDoc doc, PDDocSaveParams params) {
  HostEntry<PDDocSaveWithParamsProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocSaveWithParams)(doc, params);
}
// Unlike the acquire calls, this adds no reference: the file belongs to the document, so do not
// close it while the document is open.
inline ASFile PDDocGetFile(PDDoc doc) {
  return HostEntry<PDDocGetFileProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocGetFile)(doc);
}
// Goes from the low-level Cos document to the PDDoc built on it; PDDocGetCosDoc goes the other
// way.
inline PDDoc CosDocGetPDDoc(CosDoc doc) {
  return HostEntry<CosDocGetPDDocProc>(gHostBinding.pdModel.table, kPDModelSel_CosDocGetPDDoc)(doc);
}
// Page indexes start at 0, so the tenth page is index 9. The page comes back acquired and must be
// given back with PDPageRelease.
inline PDPage PDDocAcquirePage(PDDoc doc, ASInt32 index) {
  return HostEntry<PDDocAcquirePageProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocAcquirePage)(doc, index);
}
// The new page goes behind afterIndex: with afterIndex 0 it becomes index 1 and the later pages
// move up by one. The result needs a PDPageRelease, as with PDDocAcquirePage.
inline PDPage PDDocCreatePage(PDDoc doc, ASInt32 afterIndex, ASFixedRect mediaBox) {
  return HostEntry<PDDocCreatePageProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocCreatePage)(doc, afterIndex, mediaBox);
}
// Both ends of the range are included: first 2 and last 4 delete three pages, and the old page 5
// becomes page 2. Indexes held from before the call must be worked out again.
inline void PDDocDeletePages(PDDoc doc, ASInt32 first, ASInt32 last, void* progress, void* progressClientData) {
  HostEntry<PDDocDeletePagesProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocDeletePages)(doc, first, last, progress, progressClientData);
}
// The source range is a start and a count, not a first and last page as in PDDocDeletePages.
// Source pages 2 to 4 are first 2, count 3; passing 4 as the count would take one page too many.
inline void PDDocInsertPages(PDDoc doc, ASInt32 afterIndex, PDDoc source, ASInt32 first, ASInt32 count, ASUns16 flags, void* progress, void* progressClientData) {
  HostEntry<PDDocInsertPagesProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocInsertPages)(doc, afterIndex, source, first, count, flags, progress, progressClientData);
}
inline ASInt32 PDDocGetFlags(PDDoc doc) {
  return HostEntry<PDDocGetFlagsProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocGetFlags)(doc);
}
// Switches on the given bits and leaves the others alone, so it cannot turn a flag off. With 0x1
// set, passing 0x4 gives 0x5; getting back to 0x1 takes PDDocClearFlags with 0x4.
inline void PDDocSetFlags(PDDoc doc, ASInt32 flags) {
  HostEntry<PDDocSetFlagsProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocSetFlags)(doc, flags);
}
inline void PDDocClearFlags(PDDoc doc, ASInt32 flags) {
  HostEntry<PDDocClearFlagsProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocClearFlags)(doc, flags);
}
// Fills two separate numbers: a PDF 1.7 document gives major 1 and minor 7.
inline void PDDocGetVersion(PDDoc doc, ASInt16* major, ASInt16* minor) {
  HostEntry<PDDocGetVersionProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocGetVersion)(doc, major, minor);
}
// A PDF file identifier has two parts: element 0 stays with the document for life, element 1
// changes as it is saved. The parts are raw bytes, so go by the returned length and not by a
// terminating zero.
inline ASInt32 PDDocGetID(PDDoc doc, ASInt32 element, ASUns8* buffer, ASInt32 size) {
  return HostEntry<PDDocGetIDProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocGetID)(doc, element, buffer, size);
}
// The length is passed apart from the bytes because a value may contain zeros. The letter A as
// UTF-16 text with its byte order mark is FE FF 00 41: count must be 4, while strlen would stop at
// 2.
inline void PDDocSetInfo(PDDoc doc, const char* key, const char* bytes, ASInt32 count) {
  HostEntry<PDDocSetInfoProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocSetInfo)(doc, key, bytes, count);
}
// The result is a length, needed because a Unicode value can hold zero bytes. Use it, not strlen,
// to find the end of the value.
inline ASInt32 PDDocGetInfo(PDDoc doc, const char* key, char* buffer, ASInt32 size) {
  return HostEntry<PDDocGetInfoProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocGetInfo)(doc, key, buffer, size);
}
// The layout behind this pointer is set by the document's security handler, so cast it only when
// that handler is known.
inline void* PDDocGetSecurityData(PDDoc doc) {
  return HostEntry<PDDocGetSecurityDataProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocGetSecurityData)(doc);
}
// Names the handler chosen for the next save, which can differ from the one the document was
// opened with.
inline ASAtom PDDocGetNewSecurityHandler(PDDoc doc) {
  return HostEntry<PDDocGetNewSecurityHandlerProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocGetNewSecurityHandler)(doc);
}
inline ASUns32 PDDocGetPermissions(PDDoc doc) {
  return HostEntry<PDDocGetPermissionsProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocGetPermissions)(doc);
}
// Asks about one operation on one kind of object. The answer is a status number, not an ASBool, so
// compare it with the host's status codes instead of testing it for truth.
inline ASInt32 PDDocPermRequest(PDDoc doc, ASInt32 object, ASInt32 operation, void* data) {
  return HostEntry<PDDocPermRequestProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocPermRequest)(doc, object, operation, data);
}
inline ASBool PDDocHasOptionalContent(PDDoc doc) {
  return HostEntry<PDDocHasOptionalContentProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocHasOptionalContent)(doc);
}
inline void PDDocSetPageMode(PDDoc doc, ASInt32 mode) {
  HostEntry<PDDocSetPageModeProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocSetPageMode)(doc, mode);
}
// Works like a cast: the annotation and the Cos object are the same data, so a change through one
// is seen through the other. PDAnnotGetCosObj is the way back.
inline PDAnnot PDAnnotFromCosObj(CosObj obj) {
  return HostEntry<PDAnnotFromCosObjProc>(gHostBinding.pdModel.table, kPDModelSel_PDAnnotFromCosObj)(obj);
}
// There are two callback pairs here: clientData goes to proc, progressClientData to progress. All
// four are untyped or loosely typed towards the end of the list, so a swapped pair can compile.
inline void PDDocEnumFonts(PDDoc doc, ASInt32 firstPage, ASInt32 lastPage, PDFontEnumProc proc, void* clientData, void* progress, void* progressClientData) {
  HostEntry<PDDocEnumFontsProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocEnumFonts)(doc, firstPage, lastPage, proc, clientData, progress, progressClientData);
}
// Ends the use begun by PDDocAcquirePage or PDDocCreatePage. Do not use the handle afterwards
// unless another reference is held.
inline void PDPageRelease(PDPage page) {
  HostEntry<PDPageReleaseProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageRelease)(page);
}
inline PDDoc PDPageGetDoc(PDPage page) {
  return HostEntry<PDPageGetDocProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageGetDoc)(page);
}
// Gives the zero-based index that PDDocAcquirePage takes. It is a position, not an identity:
// inserting or deleting earlier pages changes it.
inline ASInt32 PDPageGetNumber(PDPage page) {
  return HostEntry<PDPageGetNumberProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageGetNumber)(page);
}
// Shares PDPageGetBoxProc with PDPageGetCropBox, so only the selector decides which box is read; a
// mixed-up selector would still compile.
inline void PDPageGetMediaBox(PDPage page, ASFixedRect* box) {
  HostEntry<PDPageGetBoxProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageGetMediaBox)(page, box);
}
// The box goes in by value, while the getter fills one through a pointer. PDPageSetCropBox uses
// the same Proc type, so here too the selector alone picks the box.
inline void PDPageSetMediaBox(PDPage page, ASFixedRect box) {
  HostEntry<PDPageSetBoxProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageSetMediaBox)(page, box);
}
inline void PDPageGetCropBox(PDPage page, ASFixedRect* box) {
  HostEntry<PDPageGetBoxProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageGetCropBox)(page, box);
}
inline void PDPageSetCropBox(PDPage page, ASFixedRect box) {
  HostEntry<PDPageSetBoxProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageSetCropBox)(page, box);
}
inline ASInt32 PDPageGetRotate(PDPage page) {
  return HostEntry<PDPageGetRotateProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageGetRotate)(page);
}
// PDF allows only multiples of 90 degrees, clockwise. The angle replaces the old one and is not
// added to it: to turn a page further, read PDPageGetRotate first, so 270 plus 90 becomes 0.
inline void PDPageSetRotate(PDPage page, ASInt32 angle) {
  HostEntry<PDPageSetRotateProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageSetRotate)(page, angle);
}
// The matrix depends on the page's rotation and crop box. Fetch it again after changing either, or
// coordinates will be mapped for the old layout.
inline void PDPageGetDefaultMatrix(PDPage page, ASFixedMatrix* matrix) {
  HostEntry<PDPageGetDefaultMatrixProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageGetDefaultMatrix)(page, matrix);
}
// Needed after editing a page through its Cos objects: the host does not otherwise learn that its
// view of the page is out of date.
inline void PDPageNotifyChanged(PDPage page) {
  HostEntry<PDPageNotifyChangedProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageNotifyChanged)(page);
}
inline ASInt32 PDPageGetNumAnnots(PDPage page) {
  return HostEntry<PDPageGetNumAnnotsProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageGetNumAnnots)(page);
}
// Uses the same Proc type as PDBookmarkRemoveChildren. The selectors are all that separates
// removing the bookmark itself from emptying it.
inline void PDBookmarkDestroy(PDBookmark bookmark) {
  HostEntry<PDBookmarkProc>(gHostBinding.pdModel.table, kPDModelSel_PDBookmarkDestroy)(bookmark);
}
// Valid indexes run from 0 to PDPageGetNumAnnots minus 1.
inline PDAnnot PDPageGetAnnot(PDPage page, ASInt32 index) {
  return HostEntry<PDPageGetAnnotProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageGetAnnot)(page, index);
}
// Gives -1 when the annotation is not on this page, so test the result before passing it to
// PDPageRemoveAnnot.
inline ASInt32 PDPageGetAnnotIndex(PDPage page, PDAnnot annot) {
  return HostEntry<PDPageGetAnnotIndexProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageGetAnnotIndex)(page, annot);
}
inline PDAnnot PDPageCreateAnnot(PDPage page, ASInt32 position, ASAtom subtype, ASFixedRect rect) {
  return HostEntry<PDPageCreateAnnotProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageCreateAnnot)(page, position, subtype, rect);
}
// Later annotations move down by one. Removing index 1 of four turns old 2 and 3 into 1 and 2, so
// a loop that removes several should run from the last index to the first.
inline void PDPageRemoveAnnot(PDPage page, ASInt32 index) {
  HostEntry<PDPageRemoveAnnotProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageRemoveAnnot)(page, index);
}
// A handle can outlive its annotation, for example after a removal, so test a stored one here
// before using it.
inline ASBool PDAnnotIsValid(PDAnnot annot) {
  return HostEntry<PDAnnotIsValidProc>(gHostBinding.pdModel.table, kPDModelSel_PDAnnotIsValid)(annot);
}
// Takes away everything below the bookmark but keeps the bookmark, unlike PDBookmarkDestroy.
inline void PDBookmarkRemoveChildren(PDBookmark bookmark) {
  HostEntry<PDBookmarkProc>(gHostBinding.pdModel.table, kPDModelSel_PDBookmarkRemoveChildren)(bookmark);
}
inline CosObj PDAnnotGetCosObj(PDAnnot annot) {
  return HostEntry<PDAnnotGetCosObjProc>(gHostBinding.pdModel.table, kPDModelSel_PDAnnotGetCosObj)(annot);
}
// Atoms stand for strings one to one, so the subtype can be compared with another atom directly,
// without comparing text.
inline ASAtom PDAnnotGetSubtype(PDAnnot annot) {
  return HostEntry<PDAnnotGetSubtypeProc>(gHostBinding.pdModel.table, kPDModelSel_PDAnnotGetSubtype)(annot);
}
// Asks the host whether two handles mean the same annotation, so callers need not rely on how a
// handle is laid out.
inline ASBool PDAnnotEqual(PDAnnot a, PDAnnot b) {
  return HostEntry<PDAnnotEqualProc>(gHostBinding.pdModel.table, kPDModelSel_PDAnnotEqual)(a, b);
}
inline void PDAnnotGetRect(PDAnnot annot, ASFixedRect* rect) {
  HostEntry<PDAnnotGetRectProc>(gHostBinding.pdModel.table, kPDModelSel_PDAnnotGetRect)(annot, rect);
}
inline void PDAnnotSetRect(PDAnnot annot, const ASFixedRect* rect) {
  HostEntry<PDAnnotSetRectProc>(gHostBinding.pdModel.table, kPDModelSel_PDAnnotSetRect)(annot, rect);
}
inline ASUns32 PDAnnotGetFlags(PDAnnot annot) {
  return HostEntry<PDAnnotGetFlagsProc>(gHostBinding.pdModel.table, kPDModelSel_PDAnnotGetFlags)(annot);
}
// Replaces the whole set of bits, unlike PDDocSetFlags. To change one flag, read PDAnnotGetFlags,
// alter the bit and write the result back.
inline void PDAnnotSetFlags(PDAnnot annot, ASUns32 flags) {
  HostEntry<PDAnnotSetFlagsProc>(gHostBinding.pdModel.table, kPDModelSel_PDAnnotSetFlags)(annot, flags);
}
// On false the annotation has no colour to report, so do not use the contents of color.
inline ASBool PDAnnotGetColor(PDAnnot annot, PDColorValueRec* color) {
  return HostEntry<PDAnnotGetColorProc>(gHostBinding.pdModel.table, kPDModelSel_PDAnnotGetColor)(annot, color);
}
// Opens a change made directly to the annotation's Cos data. Follow it with PDAnnotNotifyDidChange
// for the same key, also when the change fails, so listeners see both halves.
inline void PDAnnotNotifyWillChange(PDAnnot annot, ASAtom key) {
  HostEntry<PDAnnotNotifyWillChangeProc>(gHostBinding.pdModel.table, kPDModelSel_PDAnnotNotifyWillChange)(annot, key);
}
// Closes the pair begun by PDAnnotNotifyWillChange. error tells listeners how the change went,
// with 0 for success.
inline void PDAnnotNotifyDidChange(PDAnnot annot, ASAtom key, ASInt32 error) {
  HostEntry<PDAnnotNotifyDidChangeProc>(gHostBinding.pdModel.table, kPDModelSel_PDAnnotNotifyDidChange)(annot, key, error);
}
// The width is 16.16 fixed point: 2 units are 0x00020000. A plain 2 would mean 2/65536 of a unit,
// which is practically nothing.
inline void PDAnnotSetBorderWidth(PDAnnot annot, ASFixed width) {
  HostEntry<PDAnnotSetBorderWidthProc>(gHostBinding.pdModel.table, kPDModelSel_PDAnnotSetBorderWidth)(annot, width);
}
inline PDFont PDFontFromCosObj(CosObj obj) {
  return HostEntry<PDFontFromCosObjProc>(gHostBinding.pdModel.table, kPDModelSel_PDFontFromCosObj)(obj);
}
inline CosObj PDFontGetCosObj(PDFont font) {
  return HostEntry<PDFontGetCosObjProc>(gHostBinding.pdModel.table, kPDModelSel_PDFontGetCosObj)(font);
}
inline ASAtom PDFontGetSubtype(PDFont font) {
  return HostEntry<PDFontGetSubtypeProc>(gHostBinding.pdModel.table, kPDModelSel_PDFontGetSubtype)(font);
}
// An embedded subset carries a six-letter tag, as in ABCDEF+Helvetica, so strip up to the plus
// sign before comparing family names.
inline ASInt32 PDFontGetName(PDFont font, char* buffer, ASInt32 size) {
  return HostEntry<PDFontGetNameProc>(gHostBinding.pdModel.table, kPDModelSel_PDFontGetName)(font, buffer, size);
}
inline ASBool PDFontIsEmbedded(PDFont font) {
  return HostEntry<PDFontIsEmbeddedProc>(gHostBinding.pdModel.table, kPDModelSel_PDFontIsEmbedded)(font);
}
// attrs is untyped and size says how much the host may write there. Pass the sizeof of the very
// structure attrs points to; a larger number would let the host write past it.
inline void PDFontGetAttrs(PDFont font, void* attrs, ASInt32 size) {
  HostEntry<PDFontGetAttrsProc>(gHostBinding.pdModel.table, kPDModelSel_PDFontGetAttrs)(font, attrs, size);
}
inline const char* PDFontGetEncodingName(PDFont font) {
  return HostEntry<PDFontGetEncodingNameProc>(gHostBinding.pdModel.table, kPDModelSel_PDFontGetEncodingName)(font);
}
// length counts input bytes and size is the room in out, also in bytes. UCS-2 takes two bytes per
// character, so ten one-byte codes that map to one character each need 20 bytes.
inline ASInt32 PDFontXlateToUCS(PDFont font, const ASUns8* code, ASInt32 length, ASUns8* out, ASInt32 size) {
  return HostEntry<PDFontXlateToUCSProc>(gHostBinding.pdModel.table, kPDModelSel_PDFontXlateToUCS)(font, code, length, out, size);
}
inline PDNameTree PDNameTreeFromCosObj(CosObj obj) {
  return HostEntry<PDNameTreeFromCosObjProc>(gHostBinding.pdModel.table, kPDModelSel_PDNameTreeFromCosObj)(obj);
}
// The key has an explicit length because PDF strings may contain zero bytes. A missing name gives
// a null Cos object, so check the result before reading it.
inline CosObj PDNameTreeLookup(PDNameTree tree, const char* name, ASInt32 length) {
  return HostEntry<PDNameTreeLookupProc>(gHostBinding.pdModel.table, kPDModelSel_PDNameTreeLookup)(tree, name, length);
}
// The entry's type is PDNameTreeEnumProcEntry because PDNameTreeEnumProc already names the
// callback the caller supplies.
inline void PDNameTreeEnum(PDNameTree tree, PDNameTreeEnumProc proc, void* clientData) {
  HostEntry<PDNameTreeEnumProcEntry>(gHostBinding.pdModel.table, kPDModelSel_PDNameTreeEnum)(tree, proc, clientData);
}
inline void PDNameTreeRemove(PDNameTree tree, const char* name, ASInt32 length) {
  HostEntry<PDNameTreeRemoveProc>(gHostBinding.pdModel.table, kPDModelSel_PDNameTreeRemove)(tree, name, length);
}
inline PDAction PDActionFromCosObj(CosObj obj) {
  return HostEntry<PDActionFromCosObjProc>(gHostBinding.pdModel.table, kPDModelSel_PDActionFromCosObj)(obj);
}
inline CosObj PDActionGetCosObj(PDAction action) {
  return HostEntry<PDActionGetCosObjProc>(gHostBinding.pdModel.table, kPDModelSel_PDActionGetCosObj)(action);
}
// The new bookmark becomes the last child of parent. Start from PDDocGetBookmarkRoot to add one at
// the top level.
inline PDBookmark PDBookmarkAddNewChild(PDBookmark parent, const char* title, ASInt32 length) {
  return HostEntry<PDBookmarkAddNewChildProc>(gHostBinding.pdModel.table, kPDModelSel_PDBookmarkAddNewChild)(parent, title, length);
}
inline void PDBookmarkSetAction(PDBookmark bookmark, PDAction action) {
  HostEntry<PDBookmarkSetActionProc>(gHostBinding.pdModel.table, kPDModelSel_PDBookmarkSetAction)(bookmark, action);
}
// Turns a printed label into a page index, or -1 when no page has it. With four front pages i to
// iv, the label "1" belongs to index 4.
inline ASInt32 PDDocFindPageNumForLabel(PDDoc doc, const char* label, ASInt32 length) {
  return HostEntry<PDDocFindPageNumForLabelProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocFindPageNumForLabel)(doc, label, length);
}
inline CosObj PDPageGetCosResources(PDPage page) {
  return HostEntry<PDPageGetCosResourcesProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageGetCosResources)(page);
}
inline void* PDGetHostEncoding() {
  return HostEntry<PDGetHostEncodingProc>(gHostBinding.pdModel.table, kPDModelSel_PDGetHostEncoding)();
}
inline CosDoc PDDocGetCosDoc(PDDoc doc) {
  return HostEntry<PDDocGetCosDocProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocGetCosDoc)(doc);
}
// The table has 256 entries, one for each one-byte code, and counts as borrowed until
// PDFontReleaseXlateTable is called with the same font. Elements are unsigned 16-bit, so an entry
// of all ones reads as 65535 and does not compare equal to -1.
inline ASUns16* PDFontAcquireXlateTable(PDFont font) {
  return HostEntry<PDFontAcquireXlateTableProc>(gHostBinding.pdModel.table, kPDModelSel_PDFontAcquireXlateTable)(font);
}
inline void PDFontReleaseXlateTable(PDFont font, ASUns16* table) {
  HostEntry<PDFontReleaseXlateTableProc>(gHostBinding.pdModel.table, kPDModelSel_PDFontReleaseXlateTable)(font, table);
}
inline PDBookmark PDDocGetBookmarkRoot(PDDoc doc) {
  return HostEntry<PDDocGetBookmarkRootProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocGetBookmarkRoot)(doc);
}
// Valid page indexes run from 0 to this number minus 1.
inline ASInt32 PDDocGetNumPages(PDDoc doc) {
  return HostEntry<PDDocGetNumPagesProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocGetNumPages)(doc);
}
inline ASInt32 PDDocGetNumThreads(PDDoc doc) {
  return HostEntry<PDDocGetNumThreadsProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocGetNumThreads)(doc);
}
inline PDThread PDDocGetThread(PDDoc doc, ASInt32 index) {
  return HostEntry<PDDocGetThreadProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocGetThread)(doc, index);
}
inline void PDDocAddThread(PDDoc doc, ASInt32 afterIndex, PDThread thread) {
  HostEntry<PDDocAddThreadProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocAddThread)(doc, afterIndex, thread);
}
// Threads behind the removed one move down by one, so indexes held from before the call no longer
// fit.
inline void PDDocRemoveThread(PDDoc doc, ASInt32 index) {
  HostEntry<PDDocRemoveThreadProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocRemoveThread)(doc, index);
}
inline CosObj PDBookmarkGetCosObj(PDBookmark bookmark) {
  return HostEntry<PDBookmarkGetCosObjProc>(gHostBinding.pdModel.table, kPDModelSel_PDBookmarkGetCosObj)(bookmark);
}
inline ASBool PDBookmarkIsValid(PDBookmark bookmark) {
  return HostEntry<PDBookmarkIsValidProc>(gHostBinding.pdModel.table, kPDModelSel_PDBookmarkIsValid)(bookmark);
}
// window and displayContext are untyped platform handles, so a swapped pair compiles. matrix maps
// the stream's coordinates to the window, and cancelProcClientData is passed to cancelProc while
// drawing runs.
inline void PDDrawCosObjToWindow(CosObj stream, void* window, void* displayContext, ASFixedMatrix* matrix,
                                 ASFixedRect* updateRect, void* cancelProc, void* cancelProcClientData) {
  HostEntry<PDDrawCosObjToWindowProc>(gHostBinding.pdModel.table, kPDModelSel_PDDrawCosObjToWindow)(
      stream, window, displayContext, matrix, updateRect, cancelProc, cancelProcClientData);
}
inline void PDPageDrawContentsToWindow(PDPage page, void* window, void* displayContext, ASBool isDPS,
                                       ASFixedMatrix* matrix, ASFixedRect* updateRect, void* cancelProc,
                                       void* cancelProcClientData) {
  HostEntry<PDPageDrawContentsToWindowProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageDrawContentsToWindow)(
      page, window, displayContext, isDPS, matrix, updateRect, cancelProc, cancelProcClientData);
}
inline CosObj PDPageGetCosObj(PDPage page) {
  return HostEntry<PDPageGetCosObjProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageGetCosObj)(page);
}
// Attaches an annotation that already exists, where PDPageCreateAnnot makes a new one. Annotations
// behind the insertion point move up by one.
inline void PDPageAddAnnot(PDPage page, ASInt32 afterIndex, PDAnnot annot) {
  HostEntry<PDPageAddAnnotProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageAddAnnot)(page, afterIndex, annot);
}
inline void PDThreadDestroy(PDThread thread) {
  HostEntry<PDThreadDestroyProc>(gHostBinding.pdModel.table, kPDModelSel_PDThreadDestroy)(thread);
}
inline PDBead PDThreadGetFirstBead(PDThread thread) {
  return HostEntry<PDThreadGetFirstBeadProc>(gHostBinding.pdModel.table, kPDModelSel_PDThreadGetFirstBead)(thread);
}
inline PDThread PDThreadFromCosObj(CosObj obj) {
  return HostEntry<PDThreadFromCosObjProc>(gHostBinding.pdModel.table, kPDModelSel_PDThreadFromCosObj)(obj);
}
// Beads form a ring, so the end is never a null bead: after the last comes the first again. Walk
// with a do-while that stops when PDBeadEqual matches PDThreadGetFirstBead; a single bead is its
// own successor.
inline PDBead PDBeadGetNext(PDBead bead) {
  return HostEntry<PDBeadGetNextProc>(gHostBinding.pdModel.table, kPDModelSel_PDBeadGetNext)(bead);
}
inline ASBool PDBeadEqual(PDBead a, PDBead b) {
  return HostEntry<PDBeadEqualProc>(gHostBinding.pdModel.table, kPDModelSel_PDBeadEqual)(a, b);
}
inline CosObj PDBeadGetCosObj(PDBead bead) {
  return HostEntry<PDBeadGetCosObjProc>(gHostBinding.pdModel.table, kPDModelSel_PDBeadGetCosObj)(bead);
}
inline void PDPageEntry262(PDPage page, ASInt32 value) {
  HostEntry<PDPageEntry262Proc>(gHostBinding.pdModel.table, kPDModelSel_PDPageEntry262)(page, value);
}
// One entry serves threads and page labels, so the parameter is a plain CosObj and the compiler
// cannot reject some other object.
inline CosObj PDThreadOrPageLabelGetCosObj(CosObj threadOrLabel) {
  return HostEntry<PDThreadOrPageLabelGetCosObjProc>(gHostBinding.pdModel.table, kPDModelSel_PDThreadOrPageLabelGetCosObj)(threadOrLabel);
}
inline PDPageLabel PDPageLabelFromCosObj(CosObj obj) {
  return HostEntry<PDPageLabelFromCosObjProc>(gHostBinding.pdModel.table, kPDModelSel_PDPageLabelFromCosObj)(obj);
}
// A label governs a range of pages, and first and last receive its ends. With pages 0 to 3
// numbered i to iv, asking for index 2 gives first 0 and last 3.
inline PDPageLabel PDDocGetPageLabel(PDDoc doc, ASInt32 index, ASInt32* first, ASInt32* last) {
  return HostEntry<PDDocGetPageLabelProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocGetPageLabel)(doc, index, first, last);
}
// The label takes effect at index and runs on until the next page that has a label of its own.
inline void PDDocSetPageLabel(PDDoc doc, ASInt32 index, PDPageLabel label) {
  HostEntry<PDDocSetPageLabelProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocSetPageLabel)(doc, index, label);
}
// Pages of the removed range fall under the range before it. With ranges starting at 0 and 4,
// removing the one at 4 makes the first range number on through those pages.
inline void PDDocRemovePageLabel(PDDoc doc, ASInt32 index) {
  HostEntry<PDDocRemovePageLabelProc>(gHostBinding.pdModel.table, kPDModelSel_PDDocRemovePageLabel)(doc, index);
}
