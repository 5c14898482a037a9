// The host's "PDModel" table: documents, pages, annotations, bookmarks,
// article threads, page labels, name trees, actions and fonts.
#pragma once

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/Cos.h"
#include "platform/hostapi/HostTypes.h"

inline constexpr const char kPDModelHFTName[] = "PDModel";

// Documents, pages, fonts and actions are small integers in pointer types.
using PDDoc = struct _t_PDDoc*;
using PDPage = struct _t_PDPage*;
using PDFont = struct _t_PDFont*;
// Annotations, bookmarks, threads, beads, page labels and name trees are
// two-word values: the words of their Cos object.
using PDAnnot = CosObj;
using PDBookmark = CosObj;
using PDThread = CosObj;
using PDBead = CosObj;
using PDPageLabel = CosObj;
using PDNameTree = CosObj;
using PDAction = CosObj;

// Document flags.
inline constexpr ASInt32 PDDocNeedsSave = 0x1;
inline constexpr ASInt32 PDDocWasRepaired = 0x10;
inline constexpr ASInt32 PDDocIsLinearized = 0x400;

// Save flags (16-bit).
inline constexpr ASUns16 PDSaveIncremental = 0x00;
inline constexpr ASUns16 PDSaveFull = 0x01;
inline constexpr ASUns16 PDSaveLinearized = 0x04;
inline constexpr ASUns16 PDSaveCollectGarbage = 0x20;
inline constexpr ASUns16 PDSaveForceIncremental = 0x40;

// Annotation flags.
inline constexpr ASUns32 pdAnnotHidden = 0x2;
inline constexpr ASUns32 pdAnnotPrint = 0x4;

// Page numbers in PDPageRemove ranges and insertions.
inline constexpr ASInt32 PDBeforeFirstPage = -1;
inline constexpr ASInt32 PDLastPage = -2;
inline constexpr ASInt32 PDAllPages = -3;

// Errors of the document entries.
inline constexpr ASInt32 kErrPDFileOpen = 0x40030001;       // the file cannot be read as PDF
inline constexpr ASInt32 kErrPDBadFile = 0x40030002;        // damaged beyond repair
inline constexpr ASInt32 kErrPDNeedPassword = 0x40030003;   // a password is needed to open
inline constexpr ASInt32 kErrPDBadPage = 0x40030004;        // no such page
inline constexpr ASInt32 kErrPDSaveFailed = 0x40030005;
inline constexpr ASInt32 kErrPDSaveCancelled = 0x40030006;
inline constexpr ASInt32 kErrPDBadObject = 0x40030007;      // a handle of a closed document or wrong kind
inline constexpr ASInt32 kErrPDContentTooLarge = 0x40030008;  // content beyond what the host reads of one
inline constexpr ASInt32 kErrPDSaveReadOnly = 0x40030009;   // the file the save would replace is read-only
inline constexpr ASInt32 kErrPDSaveDiskFull = 0x4003000A;   // the disk or the file-size limit was reached
inline constexpr ASInt32 kErrCosBadType = 0x40040001;       // an object of another type than asked
inline constexpr ASInt32 kErrCosRange = 0x40040002;         // an index outside the array
inline constexpr ASInt32 kErrCosFilter = 0x40040003;        // a filter the host cannot decode or encode
inline constexpr ASInt32 kErrCosCycle = 0x40040004;         // a direct object put inside itself
inline constexpr ASInt32 kErrCosTooLarge = 0x40040005;      // stream data that decodes beyond the host's limit

// The save-parameter record (76 bytes in the 32-bit layout; same fields).
using PDCancelProc = ASBool (*)(void* clientData);
struct PDDocSaveParamsRec {
  ASUns32 size = sizeof(PDDocSaveParamsRec);
  ASUns16 saveFlags = 0;
  ASPathName newPath = nullptr;
  ASFileSys fileSys = nullptr;
  void* progressMonitor = nullptr;
  void* progressClientData = nullptr;
  PDCancelProc cancelProc = nullptr;
  void* cancelClientData = nullptr;
  ASUns16 major = 0;  // version written into the header (0 = the document's)
  ASUns16 minor = 0;
  ASUns32 reserved[4] = {0, 0, 0, 0};
  ASUns32 saveFlags2 = 0;  // bit 0x800 is carried, not interpreted
};
using PDDocSaveParams = PDDocSaveParamsRec*;

// The standard security handler's data (548 bytes in the 32-bit layout).
inline constexpr ASUns32 kPDStdSecurityDataSize = 548;
struct PDStdSecurityDataRec {
  ASUns32 size = kPDStdSecurityDataSize;
  ASUns32 permissions = 0;  // the file's /P bits (upper half zero), 0x8000 the owner's
  ASInt32 keyLength = 0;    // bytes
  ASInt32 revision = 0;     // /R
  ASInt32 version = 0;      // /V
  ASInt32 cryptMethod = 0;  // 1 RC4, 5 or 6 AES (the newest handler)
  ASBool hasUserPassword = 0;
  ASBool hasOwnerPassword = 0;
};

// The colour of an annotation: space 0 gray, 1 RGB, 2 CMYK.
struct PDColorValueRec {
  ASInt32 space = 0;
  ASFixed value[4] = {0, 0, 0, 0};
};

// Permission requests (hosts >= 6): answer 0 = allowed.
inline constexpr ASInt32 kPDPermAllowed = 0;
inline constexpr ASInt32 kPDPermDenied = -1;

// Calls per font of PDDocEnumFonts; answering false stops.
using PDFontEnumProc = ASBool (*)(PDFont font, void* clientData);
// Calls per (name, value) of PDNameTreeEnum; answering false stops.
using PDNameTreeEnumProc = ASBool (*)(CosObj name, CosObj value, void* clientData);

// Positions the plug-ins call by number stand where they are; the rest are ours.
enum PDModelSelector : ASUns32 {
  kPDModelSel_PDDocCreate = 1,
  kPDModelSel_PDDocOpen = 2,
  kPDModelSel_PDDocClose = 3,
  kPDModelSel_PDDocAcquire = 4,
  kPDModelSel_PDDocRelease = 5,
  kPDModelSel_PDDocSave = 6,
  kPDModelSel_PDDocSaveWithParams = 7,
  kPDModelSel_PDDocGetFile = 8,
  kPDModelSel_CosDocGetPDDoc = 9,
  kPDModelSel_PDDocAcquirePage = 10,
  kPDModelSel_PDDocCreatePage = 11,
  kPDModelSel_PDDocDeletePages = 12,
  kPDModelSel_PDDocInsertPages = 13,
  kPDModelSel_PDDocGetFlags = 14,
  kPDModelSel_PDDocSetFlags = 15,
  kPDModelSel_PDDocClearFlags = 16,
  kPDModelSel_PDDocGetVersion = 17,
  kPDModelSel_PDDocGetID = 18,
  kPDModelSel_PDDocSetInfo = 19,
  kPDModelSel_PDDocGetInfo = 20,
  kPDModelSel_PDDocGetSecurityData = 21,
  kPDModelSel_PDDocGetNewSecurityHandler = 22,
  kPDModelSel_PDDocGetPermissions = 23,
  kPDModelSel_PDDocPermRequest = 24,
  kPDModelSel_PDDocHasOptionalContent = 25,
  kPDModelSel_PDDocSetPageMode = 26,
  kPDModelSel_PDAnnotFromCosObj = 27,
  kPDModelSel_PDDocEnumFonts = 28,
  kPDModelSel_PDPageRelease = 29,
  kPDModelSel_PDPageGetDoc = 30,
  kPDModelSel_PDPageGetNumber = 31,
  kPDModelSel_PDPageGetMediaBox = 32,
  kPDModelSel_PDPageSetMediaBox = 33,
  kPDModelSel_PDPageGetCropBox = 34,
  kPDModelSel_PDPageSetCropBox = 35,
  kPDModelSel_PDPageGetRotate = 36,
  kPDModelSel_PDPageSetRotate = 37,
  kPDModelSel_PDPageGetDefaultMatrix = 38,
  kPDModelSel_PDPageNotifyChanged = 39,
  kPDModelSel_PDPageGetNumAnnots = 40,
  kPDModelSel_PDBookmarkDestroy = 41,
  kPDModelSel_PDPageGetAnnot = 42,
  kPDModelSel_PDPageGetAnnotIndex = 43,
  kPDModelSel_PDPageCreateAnnot = 44,
  kPDModelSel_PDPageRemoveAnnot = 45,
  kPDModelSel_PDAnnotIsValid = 46,
  kPDModelSel_PDBookmarkRemoveChildren = 47,
  kPDModelSel_PDAnnotGetCosObj = 48,
  kPDModelSel_PDAnnotGetSubtype = 49,
  kPDModelSel_PDAnnotEqual = 50,
  kPDModelSel_PDAnnotGetRect = 51,
  kPDModelSel_PDAnnotSetRect = 52,
  kPDModelSel_PDAnnotGetFlags = 53,
  kPDModelSel_PDAnnotSetFlags = 54,
  kPDModelSel_PDAnnotGetColor = 55,
  kPDModelSel_PDAnnotNotifyWillChange = 56,
  kPDModelSel_PDAnnotNotifyDidChange = 57,
  kPDModelSel_PDAnnotSetBorderWidth = 58,
  kPDModelSel_PDFontFromCosObj = 59,
  kPDModelSel_PDFontGetCosObj = 60,
  kPDModelSel_PDFontGetSubtype = 61,
  kPDModelSel_PDFontGetName = 62,
  kPDModelSel_PDFontIsEmbedded = 63,
  kPDModelSel_PDFontGetAttrs = 64,
  kPDModelSel_PDFontGetEncodingName = 65,
  kPDModelSel_PDFontXlateToUCS = 66,
  kPDModelSel_PDNameTreeFromCosObj = 67,
  kPDModelSel_PDNameTreeLookup = 68,
  kPDModelSel_PDNameTreeEnum = 69,
  kPDModelSel_PDNameTreeRemove = 70,
  kPDModelSel_PDActionFromCosObj = 71,
  kPDModelSel_PDActionGetCosObj = 72,
  kPDModelSel_PDBookmarkAddNewChild = 73,
  kPDModelSel_PDBookmarkSetAction = 74,
  kPDModelSel_PDDocFindPageNumForLabel = 75,
  kPDModelSel_PDPageGetCosResources = 76,
  kPDModelSel_PDGetHostEncoding = 77,
  kPDModelSel_PDDocGetCosDoc = 78,
  kPDModelSel_PDFontAcquireXlateTable = 79,
  kPDModelSel_PDFontReleaseXlateTable = 80,
  kPDModelSel_PDDocGetBookmarkRoot = 82,
  kPDModelSel_PDDocGetNumPages = 83,
  kPDModelSel_PDDrawCosObjToWindow = 84,
  kPDModelSel_PDPageDrawContentsToWindow = 85,
  kPDModelSel_PDDocGetNumThreads = 90,
  kPDModelSel_PDDocGetThread = 91,
  kPDModelSel_PDDocAddThread = 93,
  kPDModelSel_PDDocRemoveThread = 94,
  kPDModelSel_PDBookmarkGetCosObj = 95,
  kPDModelSel_PDBookmarkIsValid = 96,
  kPDModelSel_PDPageGetCosObj = 140,
  kPDModelSel_PDPageAddAnnot = 154,
  kPDModelSel_PDThreadDestroy = 192,
  kPDModelSel_PDThreadGetFirstBead = 193,
  kPDModelSel_PDThreadFromCosObj = 199,
  kPDModelSel_PDBeadGetNext = 202,
  kPDModelSel_PDBeadEqual = 212,
  kPDModelSel_PDBeadGetCosObj = 213,
  kPDModelSel_PDPageEntry262 = 262,
  kPDModelSel_PDThreadOrPageLabelGetCosObj = 331,
  kPDModelSel_PDPageLabelFromCosObj = 332,
  kPDModelSel_PDDocGetPageLabel = 336,
  kPDModelSel_PDDocSetPageLabel = 338,
  kPDModelSel_PDDocRemovePageLabel = 339,
  kPDModelSel_PDImageDisplayEntry = 345,
  kPDModelSel_Count = 400
};

// Drawing into a window. The host's windows are off-screen bitmaps: the
// window is the host's bitmap handle and the device context is not used. The
// matrix maps the content's space to the window's pixels (y down); the
// update rectangle (left, top, right, bottom, in pixels) limits the drawing,
// none draws everywhere. Cancel procedures are not called.
using PDDrawCosObjToWindowProc = void (*)(CosObj stream, void* window, void* displayContext, ASFixedMatrix* matrix,
                                          ASFixedRect* updateRect, void* cancelProc, void* cancelProcClientData);
using PDPageDrawContentsToWindowProc = void (*)(PDPage page, void* window, void* displayContext, ASBool isDPS,
                                                ASFixedMatrix* matrix, ASFixedRect* updateRect, void* cancelProc,
                                                void* cancelProcClientData);

using PDDocCreateProc = PDDoc (*)();
using PDDocOpenProc = PDDoc (*)(ASPathName path, ASFileSys fileSys, void* authProc, ASBool doRepair);
using PDDocCloseProc = void (*)(PDDoc doc);
using PDDocAcquireProc = void (*)(PDDoc doc);
using PDDocReleaseProc = void (*)(PDDoc doc);
using PDDocSaveProc = void (*)(PDDoc doc, ASUns16 flags, ASPathName newPath, ASFileSys fileSys,
                               void* progressMonitor, void* progressClientData);
using PDDocSaveWithParamsProc = void (*)(PDDoc doc, PDDocSaveParams params);
using PDDocGetFileProc = ASFile (*)(PDDoc doc);
using CosDocGetPDDocProc = PDDoc (*)(CosDoc doc);
using PDDocGetCosDocProc = CosDoc (*)(PDDoc doc);
using PDDocGetNumPagesProc = ASInt32 (*)(PDDoc doc);
using PDDocAcquirePageProc = PDPage (*)(PDDoc doc, ASInt32 index);
using PDDocCreatePageProc = PDPage (*)(PDDoc doc, ASInt32 afterIndex, ASFixedRect mediaBox);
using PDDocDeletePagesProc = void (*)(PDDoc doc, ASInt32 first, ASInt32 last, void* progress,
                                      void* progressClientData);
using PDDocInsertPagesProc = void (*)(PDDoc doc, ASInt32 afterIndex, PDDoc source, ASInt32 first,
                                      ASInt32 count, ASUns16 flags, void* progress,
                                      void* progressClientData);
using PDDocGetFlagsProc = ASInt32 (*)(PDDoc doc);
using PDDocSetFlagsProc = void (*)(PDDoc doc, ASInt32 flags);
using PDDocClearFlagsProc = void (*)(PDDoc doc, ASInt32 flags);
using PDDocGetVersionProc = void (*)(PDDoc doc, ASInt16* major, ASInt16* minor);
using PDDocGetIDProc = ASInt32 (*)(PDDoc doc, ASInt32 element, ASUns8* buffer, ASInt32 size);
using PDDocSetInfoProc = void (*)(PDDoc doc, const char* key, const char* bytes, ASInt32 count);
using PDDocGetInfoProc = ASInt32 (*)(PDDoc doc, const char* key, char* buffer, ASInt32 size);
using PDDocGetSecurityDataProc = void* (*)(PDDoc doc);
using PDDocGetNewSecurityHandlerProc = ASAtom (*)(PDDoc doc);
using PDDocGetPermissionsProc = ASUns32 (*)(PDDoc doc);
using PDDocPermRequestProc = ASInt32 (*)(PDDoc doc, ASInt32 object, ASInt32 operation, void* data);
using PDDocHasOptionalContentProc = ASBool (*)(PDDoc doc);
using PDDocSetPageModeProc = void (*)(PDDoc doc, ASInt32 mode);
using PDDocEnumFontsProc = void (*)(PDDoc doc, ASInt32 firstPage, ASInt32 lastPage, PDFontEnumProc proc,
                                    void* clientData, void* progress, void* progressClientData);
using PDDocFindPageNumForLabelProc = ASInt32 (*)(PDDoc doc, const char* label, ASInt32 length);

using PDPageReleaseProc = void (*)(PDPage page);
using PDPageGetCosObjProc = CosObj (*)(PDPage page);
using PDPageGetCosResourcesProc = CosObj (*)(PDPage page);
using PDPageGetDocProc = PDDoc (*)(PDPage page);
using PDPageGetNumberProc = ASInt32 (*)(PDPage page);
using PDPageGetBoxProc = void (*)(PDPage page, ASFixedRect* box);
using PDPageSetBoxProc = void (*)(PDPage page, ASFixedRect box);
using PDPageGetRotateProc = ASInt32 (*)(PDPage page);
using PDPageSetRotateProc = void (*)(PDPage page, ASInt32 angle);
using PDPageGetDefaultMatrixProc = void (*)(PDPage page, ASFixedMatrix* matrix);
using PDPageNotifyChangedProc = void (*)(PDPage page);
using PDPageGetNumAnnotsProc = ASInt32 (*)(PDPage page);
using PDPageGetAnnotProc = PDAnnot (*)(PDPage page, ASInt32 index);
using PDPageGetAnnotIndexProc = ASInt32 (*)(PDPage page, PDAnnot annot);
using PDPageAddAnnotProc = void (*)(PDPage page, ASInt32 afterIndex, PDAnnot annot);
using PDPageCreateAnnotProc = PDAnnot (*)(PDPage page, ASInt32 position, ASAtom subtype, ASFixedRect rect);
using PDPageRemoveAnnotProc = void (*)(PDPage page, ASInt32 index);
using PDPageEntry262Proc = void (*)(PDPage page, ASInt32 value);

using PDAnnotFromCosObjProc = PDAnnot (*)(CosObj obj);
using PDAnnotIsValidProc = ASBool (*)(PDAnnot annot);
using PDAnnotGetCosObjProc = CosObj (*)(PDAnnot annot);
using PDAnnotGetSubtypeProc = ASAtom (*)(PDAnnot annot);
using PDAnnotEqualProc = ASBool (*)(PDAnnot a, PDAnnot b);
using PDAnnotGetRectProc = void (*)(PDAnnot annot, ASFixedRect* rect);
using PDAnnotSetRectProc = void (*)(PDAnnot annot, const ASFixedRect* rect);
using PDAnnotGetFlagsProc = ASUns32 (*)(PDAnnot annot);
using PDAnnotSetFlagsProc = void (*)(PDAnnot annot, ASUns32 flags);
using PDAnnotGetColorProc = ASBool (*)(PDAnnot annot, PDColorValueRec* color);
using PDAnnotNotifyWillChangeProc = void (*)(PDAnnot annot, ASAtom key);
using PDAnnotNotifyDidChangeProc = void (*)(PDAnnot annot, ASAtom key, ASInt32 error);
using PDAnnotSetBorderWidthProc = void (*)(PDAnnot annot, ASFixed width);

using PDFontFromCosObjProc = PDFont (*)(CosObj obj);
using PDFontGetCosObjProc = CosObj (*)(PDFont font);
using PDFontGetSubtypeProc = ASAtom (*)(PDFont font);
using PDFontGetNameProc = ASInt32 (*)(PDFont font, char* buffer, ASInt32 size);
using PDFontIsEmbeddedProc = ASBool (*)(PDFont font);
using PDFontGetAttrsProc = void (*)(PDFont font, void* attrs, ASInt32 size);
using PDFontGetEncodingNameProc = const char* (*)(PDFont font);
// The host's platform encoding (code page 1252 here), or null.
using PDGetHostEncodingProc = void* (*)();
// 256 entries: entry j is the platform-encoding byte that code j shows (0 none).
using PDFontAcquireXlateTableProc = ASUns16* (*)(PDFont font);
using PDFontReleaseXlateTableProc = void (*)(PDFont font, ASUns16* table);
using PDFontXlateToUCSProc = ASInt32 (*)(PDFont font, const ASUns8* code, ASInt32 length, ASUns8* out,
                                         ASInt32 size);

using PDNameTreeFromCosObjProc = PDNameTree (*)(CosObj obj);
using PDNameTreeLookupProc = CosObj (*)(PDNameTree tree, const char* name, ASInt32 length);
using PDNameTreeEnumProcEntry = void (*)(PDNameTree tree, PDNameTreeEnumProc proc, void* clientData);
using PDNameTreeRemoveProc = void (*)(PDNameTree tree, const char* name, ASInt32 length);
using PDActionFromCosObjProc = PDAction (*)(CosObj obj);
using PDActionGetCosObjProc = CosObj (*)(PDAction action);

using PDDocGetBookmarkRootProc = PDBookmark (*)(PDDoc doc);
using PDBookmarkProc = void (*)(PDBookmark bookmark);
using PDBookmarkAddNewChildProc = PDBookmark (*)(PDBookmark parent, const char* title, ASInt32 length);
using PDBookmarkSetActionProc = void (*)(PDBookmark bookmark, PDAction action);
using PDBookmarkGetCosObjProc = CosObj (*)(PDBookmark bookmark);
using PDBookmarkIsValidProc = ASBool (*)(PDBookmark bookmark);

using PDDocGetNumThreadsProc = ASInt32 (*)(PDDoc doc);
using PDDocGetThreadProc = PDThread (*)(PDDoc doc, ASInt32 index);
using PDDocAddThreadProc = void (*)(PDDoc doc, ASInt32 afterIndex, PDThread thread);
using PDDocRemoveThreadProc = void (*)(PDDoc doc, ASInt32 index);
using PDThreadDestroyProc = void (*)(PDThread thread);
using PDThreadGetFirstBeadProc = PDBead (*)(PDThread thread);
using PDThreadFromCosObjProc = PDThread (*)(CosObj obj);
using PDBeadGetNextProc = PDBead (*)(PDBead bead);
using PDBeadEqualProc = ASBool (*)(PDBead a, PDBead b);
using PDBeadGetCosObjProc = CosObj (*)(PDBead bead);
using PDThreadOrPageLabelGetCosObjProc = CosObj (*)(CosObj threadOrLabel);
using PDPageLabelFromCosObjProc = PDPageLabel (*)(CosObj obj);
using PDDocGetPageLabelProc = PDPageLabel (*)(PDDoc doc, ASInt32 index, ASInt32* first, ASInt32* last);
using PDDocSetPageLabelProc = void (*)(PDDoc doc, ASInt32 index, PDPageLabel label);
using PDDocRemovePageLabelProc = void (*)(PDDoc doc, ASInt32 index);
// The image the host draws for an image object.
using PDImageDisplayEntryProc = CosObj (*)(CosObj image, ASUns16 value, void* a, void* b, void* c);
