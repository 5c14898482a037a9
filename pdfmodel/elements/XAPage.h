// The page node of the page object model: one page of an open host document.
// It holds its own reference to the host page, builds the page's content and
// annotation list on first use, answers questions about the page as a whole,
// reads and writes the five page boxes and UserUnit, and writes edited
// content back into the page's PDF.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/XARect.h"
#include "pdfmodel/elements/AtomCosObjCache.h"
#include "pdfmodel/elements/XANode.h"
#include "platform/hostapi/PDModel.h"

class XAContent;
class XAAnnotationList;

// Box numbers of the box operations.
enum XAPageBox : int32_t { kMediaBox = 1, kCropBox = 2, kArtBox = 3, kTrimBox = 4, kBleedBox = 5 };

class XAPage : public XANode, public AtomCosObjCache {
 public:
  // Thrown by value when a page's content is missing where it is needed, and
  // when a page cannot be saved; they carry the page number. They derive from
  // no other class: handlers for the foundation's GException do not catch
  // them. Thrown only while page exceptions are on.
  class EXNilContent {
   public:
    explicit EXNilContent(int32_t page = -1) : fPage(page) {}
    int32_t GetPageNumber() const { return fPage; }

   private:
    int32_t fPage;
  };
  class EXPageSaveError {
   public:
    explicit EXPageSaveError(int32_t page = -1) : fPage(page) {}
    int32_t GetPageNumber() const { return fPage; }

   private:
    int32_t fPage;
  };

  // Page `number` (0-based) of the document.
  XAPage(PDDoc doc, int32_t number);
  // The same page as the given handle, with a reference of the node's own.
  explicit XAPage(PDPage page);
  // The same page again; the trap-info state and the marker-pending flag are
  // copied, content, annotations and caches are not.
  XAPage(const XAPage& other);
  XAPage& operator=(const XAPage&) = delete;
  ~XAPage() override;

  // Node.
  XANode* Clone() const override { return new XAPage(*this); }
  bool IsTransparent() const override;
  uint32_t GetKind() const override { return kPageKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kPageKind || XANode::IsKindOf(kind); }
  int32_t GetPageNumber() const override;
  bool SameAs(const XANode& other) const override;
  // The media box, 16.16 {left, top, right, bottom}.
  void GetBBox(ASFixedRect& out) const override;
  void AcceptExecute(XANodeVisitor& visitor) override;
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoPage(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoPage(*this); }

  PDPage GetHostPage() const { return fPage; }
  PDDoc GetHostDocument() const;
  CosObj GetPageDict() const;

  // Content and annotations, owned by the page and built on first use. The
  // default colour spaces cached on the page answer the names it lacks from
  // this content.
  XAContent* GetContent() const override;
  XAAnnotationList* GetAnnotations();
  void ReleaseAnnotations();
  void ResetCaches();

  // Geometry of the page as a whole.
  // M := D × M × D⁻¹ with D the page's default matrix.
  void MapMatrixToPage(double m[6]) const;
  void MapFixedMatrixToPage(ASFixedMatrix& m) const;
  void GetRotationMatrix(ASFixedMatrix& out) const;
  int32_t GetRotation() const;
  void SetRotation(int32_t degrees);

  // Page questions.
  // The union of the boxes of the page's items; false and all zero when
  // there is none.
  bool GetContentBounds(XARect& out);
  bool HasTransparencyGroup() const;
  bool HasTransparentChildren();
  bool IsBlank();
  // Whether nothing on the page touches the rectangle (left, bottom, right,
  // top in page space); a rectangle without width or height is not empty.
  bool IsAreaEmpty(double left, double bottom, double right, double top);
  bool HasTrapInfo();
  // The "PieceInfo" entry; the names of its keys are appended to `names`.
  CosObj GetPieceInfo(GArray<GBytes>& names) const;
  CosObj RemovePieceInfo();
  void SetPieceInfo(CosObj info);
  // Mode 1: the key in the page's colour space resources, else directly in
  // the page-tree ancestors, else in the catalog. Other modes: null.
  CosObj LookUpColorSpaceEntry(ASAtom key, int32_t mode) const;

  // Set by the rendering-intent removal on the page it marked; the content
  // write-back strips the markers and clears it.
  bool IsMarkerPending() const { return fMarkerPending; }
  void SetMarkerPending(bool on) { fMarkerPending = on; }

  // Boxes, in PDF units (left, bottom, right, top). With clip the result is
  // limited to the media box.
  void GetMediaBox(XARect& out) const;
  bool GetCropBox(XARect& out, bool clip) const;
  bool GetArtBox(XARect& out, bool clip) const;
  bool GetTrimBox(XARect& out, bool clip) const;
  bool GetBleedBox(XARect& out, bool clip) const;
  bool GetBox(int32_t number, bool clip, XARect& out) const;
  bool HasArtBox() const;
  bool HasTrimBox() const;
  bool HasBleedBox() const;
  bool HasBox(int32_t number) const;
  void SetMediaBox(const XARect& r);
  void SetCropBox(XARect& out, const XARect& r);
  void SetArtBox(XARect& out, const XARect& r);
  void SetTrimBox(XARect& out, const XARect& r);
  void SetBleedBox(XARect& out, const XARect& r);
  // Sets box 1 (media) to 5 (bleed); out: the box as the page now holds it.
  void SetBox(XARect& out, int32_t number, const XARect& r);
  void RemoveBox(int32_t number);
  bool GetBoxFromDict(ASAtom key, bool clip, XARect& out) const;
  void SetBoxInDict(ASAtom key, const XARect& r);
  // UserUnit: any number; 1 when absent.
  bool GetUserUnit(double& out) const;
  void SetUserUnit(double unit);
  bool RemoveUserUnit();
  // Shows the page's whole media box while its real crop box is kept aside
  // in the document's private dictionary; answers false.
  bool SetMediaBoxView(bool on);
  // Whether the view is on for this page (its crop box is kept aside).
  bool IsInMediaBoxView() const;
  void TransformBoxes(const double m[6], bool inPageSpace);
  void TransformArtBox(const double m[6]);

  // Content write-back: the page's edited content becomes PDF again. On a
  // failure the page dictionary is put back as it was; the answer is false
  // (with page exceptions on, EXPageSaveError is thrown instead).
  bool SaveContent(bool stampModified);
  void StampLastModified();

 private:
  void LimitToMediaBox(XARect& r) const;
  void ReadHostCropBox(XARect& out) const;
  void WriteCropBoxOntoPage(const XARect& r);

  PDPage fPage = nullptr;
  int32_t fTrapInfo = 1;  // 1 not looked up, 0 none, 2 present
  bool fMarkerPending = false;
  mutable XAContent* fContent = nullptr;
  XAAnnotationList* fAnnotations = nullptr;
};

// The process-wide switch of the page exceptions; off after the library's
// start.
void SetPageExceptionsEnabled(bool on);
bool PageExceptionsEnabled();

// The matrix that turns a page's content as the page is shown: by its
// rotation (90, 180, 270; any other value turns nothing), landing in the
// shown page's width and height from the origin.
void GetPageRotationMatrix(PDPage page, ASFixedMatrix& out);

// The placement of a graphic with the given bounds on the page: turned with
// the page plus `angle` degrees, its anchor reference point on the crop
// box's page-anchor reference point, moved by (dx, dy) as the user sees it.
void BuildPlacementMatrix(double out[6], const XARect& bounds, int32_t anchor, double angle, double dx, double dy,
                          const XAPage& page, int32_t pageAnchor);

// Gathers into `hits` what on the page touches the fixed rectangle (at most
// one item is enough). The rectangle selection that does it belongs to the
// editing tools; they register it at start-up.
using XAPageAreaProbe = void (*)(XAPage& page, const ASFixedRect& rect, GPtrArray& hits);
void SetPageAreaProbe(XAPageAreaProbe probe);
XAPageAreaProbe PageAreaProbe();

// Told when a page's content was written back (the document sessions mark
// the page's content as changed for their record).
using XAPageContentChangedProc = void (*)(XAPage& page);
void SetPageContentChangedProc(XAPageContentChangedProc proc);
XAPageContentChangedProc PageContentChangedProc();
