// The graphic element: the base of every element of the page object model
// over one host editing-layer element. It knows its page, the container that
// lists it and the clip container that clips it; it can be taken out of the
// picture (hidden or made invisible) by parking its host element under a
// matrix that puts it far off the page; and it offers one virtual get/set
// pair per graphics-state member and ExtGState key, which operations use
// without knowing the element's class.
//
// Host objects are the source of truth: the element keeps handles and asks
// the host on every query, except while reads are shared (below).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"
#include "pdfmodel/cos/XAOPIInfo.h"
#include "pdfmodel/elements/XANode.h"
#include "platform/hostapi/AcroView.h"

class XAColor;
class XAObjectRef;
struct XAMatrix;
struct XAColorSpaceParams;

// The matrix that parks a hidden element: a tenth of its size, mirrored,
// next to (-1000, -1000), outside any page.
inline constexpr ASFixedMatrix kParkingMatrix{-0x1999, 0, 0, -0x1999, -0x3E7FFFF, -0x3E7FFFF};

// The rendering intent that marks an element whose intent is to be removed.
inline constexpr const char* kRemoveIntentMarker = "KWEL:RI_to_be_removed";

// Set-flag bits of the host graphics state that the element writes.
inline constexpr ASUns32 kGStateFillFlags = 0x3;
inline constexpr ASUns32 kGStateStrokeFlags = 0xC;
inline constexpr ASUns32 kGStateDashFlag = 0x10;
inline constexpr ASUns32 kGStateLineWidthFlag = 0x20;
inline constexpr ASUns32 kGStateMiterFlag = 0x40;
inline constexpr ASUns32 kGStateFlatnessFlag = 0x80;
inline constexpr ASUns32 kGStateCapFlag = 0x100;
inline constexpr ASUns32 kGStateJoinFlag = 0x200;
inline constexpr ASUns32 kGStateIntentFlag = 0x400;
inline constexpr ASUns32 kGStateExtGStateFlag = 0x800;

// What GetHalftoneInfo fills; members the halftone does not supply keep the
// caller's values.
struct XAHalftoneInfo {
  int32_t type = -1;
  GText name;
  int32_t transferKind = 0;
  double frequency = 0;
  double angle = 0;
  bool accurateScreens = false;
  GText spotFunction;
  int32_t width = 0, height = 0;
  int32_t xSquare = 0, ySquare = 0;
  int32_t width2 = 0, height2 = 0;
};

// The page on which elements are drawn alone to see whether they paint
// anything: the current document session's overlay page (null without a
// session). The sessions register it.
using XAOverlayPageProc = PDPage (*)();
void SetOverlayPageProc(XAOverlayPageProc proc);

// The transfer pass that a fill conversion runs first: the document fixes
// register it (it applies the element's transfer functions to its colours).
using XATransferPassProc = void (*)(XAElement& element);
void SetTransferPassProc(XATransferPassProc proc);
XATransferPassProc GetTransferPassProc();

// The checks of a run visit each element of a page one after the other and
// ask the host the same questions of it. While reads are shared, an element
// keeps what the host answered for its graphics state, its ExtGState
// dictionary and whether that uses transparency, and (a text run) its text
// state, and answers from what it kept; otherwise every query goes to the
// host. The fonts' facts (type, name, embedding...) are shared alike. A run
// shares reads over the visits of one page that only read: any other visit,
// and every change an element makes to itself, makes whatever was kept
// stale, so that a change is always seen.
class XAElementSharedReads {
 public:
  // Shares reads until closed.
  XAElementSharedReads();
  // Stops sharing; what was kept is stale.
  ~XAElementSharedReads();
  XAElementSharedReads(const XAElementSharedReads&) = delete;
  XAElementSharedReads& operator=(const XAElementSharedReads&) = delete;
  // Shares reads again, or (false, before a visit that may change elements)
  // makes what was kept stale and reads from the host until allowed again.
  void Allow(bool share);
  // Whatever the elements kept is stale from now on.
  static void Forget();
  // While reads are shared, a number that changes whenever what was kept
  // becomes stale (so a reader may keep its own answers under it); 0 while
  // they are not shared.
  static uint32_t Round();
};

// What an element answered while reads were shared: the held bits say which
// members are valid for the sharing round in epoch.
struct XAKeptReads {
  static constexpr uint32_t kGState = 1, kExtGState = 2, kTransparency = 4, kTextState = 8, kColorFacts = 16;
  uint32_t epoch = 0;
  uint32_t held = 0;
  PDEGraphicState gs;
  bool hasExtGState = false;
  CosObj extGState;
  bool transparency = false;
  PDETextState textState;
  uint64_t colorFacts = 0;
};

// The clips that one transform of many elements gave them: elements that
// shared a clip before share its moved copy after, so that the content
// sets it once for them. Holds a reference on both clips of each pair.
class XAClipCarry {
 public:
  XAClipCarry() = default;
  ~XAClipCarry() { Clear(); }
  XAClipCarry(const XAClipCarry&) = delete;
  XAClipCarry& operator=(const XAClipCarry&) = delete;
  // The moved copy made of a clip, or null. Copies are shared only within
  // the run that made them: after Clear none is found nor kept.
  PDEClip Find(PDEClip clip) const;
  void Add(PDEClip clip, PDEClip moved);
  void Clear();

 private:
  std::vector<std::pair<PDEClip, PDEClip>> fCarried;
  bool fRecording = true;
};

// Whether a selected clip path or text moves where it stands: every path of
// each clip it belongs to is selected (and so on through the clips those
// paths belong to), and every element those clips cut is selected as a
// whole in the content given, and so moves with it. Otherwise
// the elements that move carry a moved copy of the clip and the clip stays
// whole: a clip moved in part where it stands would be left to no one by the
// elements that carry its copy, and the next move of the same selection
// would meet other elements than this one did (successive nudges undo as
// one step only when each moves the same elements).
bool ClipPathMovesWhereItStands(const XAElement& leaf, const XAContainer& content);

class XAElement : public XANode {
 public:
  // Takes its own reference on the host element.
  explicit XAElement(PDEElement host, int32_t pageNumber = -1);
  // The same host element and page; no parent, clip, states or flags.
  XAElement(const XAElement& other);
  // Releases the host element and the clip. A parked host element gets its
  // real matrix back first, so that a hidden element never stays off the page.
  ~XAElement() override;

  void AcceptExecute(XANodeVisitor& visitor) override { visitor.ExecuteAnyGraphic(*this); }
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoAnyGraphic(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoAnyGraphic(*this); }
  XAElement* AsElement() final { return this; }
  const XAElement* AsElement() const final { return this; }

  // ---- Identity ----
  XAElement* Clone() const override { return new XAElement(*this); }
  bool IsTransparent() const override { return HasGState() && ExtGStateUsesTransparency(); }
  uint32_t GetKind() const override { return kElementKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kElementKind || XANode::IsKindOf(kind); }
  int32_t GetPageNumber() const override { return fPageNumber; }
  XAContainer* GetParent() const override { return fParent; }
  XAClip* GetClip() const override { return fClip; }
  // The place in the parent's child list; -1 without a parent.
  int32_t GetIndex() const override;
  bool SameAs(const XANode& other) const override;
  // The host element's box, taken with the real matrix while parked.
  void GetBBox(ASFixedRect& out) const override;
  // The eight handle marks (and the centre mark when the preferences ask for
  // it) of the box through the matrix.
  void DrawHandles(AVPageView view, const ASFixedMatrix& matrix) const override;
  void DrawCrossedFrame(AVPageView view, const FeedbackColor& pen, int32_t unused) const override;

  // A clone (not parked) with its own copy of the host element without the
  // clip; this element keeps its hide states.
  virtual XAElement* CloneDetached();
  virtual void SetPageNumber(int32_t page) { fPageNumber = page; }
  virtual void SetVisible(bool visible);
  virtual bool IsVisible() const { return (fFlags & kFlagInvisible) == 0; }
  virtual void SetHidden(bool hidden);
  virtual bool IsHidden() const { return (fFlags & kFlagHidden) != 0; }
  virtual void SetParent(XAContainer* parent) { fParent = parent; }
  // The parents the parent's map keeps for this element; null without a
  // parent.
  virtual GPtrArray* GetMapParents() const;
  // Counts the element in the new clip's map and releases it from the old
  // one's; false when the clip is already set, else the old map's verdict.
  virtual bool SetClip(XAClip* clip);
  // Disjoint from the rectangle (touching edges are not disjoint).
  virtual bool IsOutside(const ASFixedRect& r) const;
  // Within the rectangle, edges included.
  virtual bool IsInside(const ASFixedRect& r) const;
  // The box through the parent's matrix: left, bottom, right, top.
  virtual void GetPageBBox(double out[4]) const;
  virtual bool HitTest(const ASFixedRect& r, int32_t arg, bool rough);
  // A copy without clip whose painted colours are black; the caller owns it.
  virtual PDEElement CopyHostInBlack() const;
  virtual void AddRelatedElements(void* /*context*/, GPtrArray& /*list*/) {}
  // The real matrix, also while parked.
  virtual void GetMatrix(ASFixedMatrix& out) const;
  virtual void GetMatrixDoubles(double out[6]) const;
  // Applies the matrix after the element's own; pattern colours follow.
  virtual bool ConcatMatrix(const double t[6]);
  // Moves the element's clip with a transform it was given (ConcatMatrix),
  // so that it shows whole at its new place: a copy of the clip, moved,
  // becomes its own, and every other element keeps the clip as it was.
  // With a carry, the elements the same transform moves share one copy of
  // a clip they shared. A part (a run, a sub-path) shares its host's clip
  // with the parts that stay and keeps it. Paths of the clip that moved
  // where they stand are not moved twice, and a clip all of whose paths
  // did is not copied: with a carry, the selected paths every element they
  // cut moves with (ClipPathMovesWhereItStands), without one the selected
  // paths. Answers whether the clip moved.
  virtual bool CarryClip(const double t[6], XAClipCarry* carry);
  // A transform given in the space the parent's matrix maps to, turned into
  // the parent's own space.
  virtual void ToContainerSpace(double t[6]) const;
  virtual void ToContainerSpaceFixed(ASFixedMatrix& m) const;

  // ---- Colours and line state ----
  virtual bool HasFill() const { return false; }
  virtual void GetFillColor(XAColor& out) const;
  // A colour for GetFillColor or GetStrokeColor to replace, made without a
  // host call where the element replaces whatever it is given: gray 0 (the
  // default colour) only for a shading, which leaves it without a dictionary.
  XAColor ColorToRead() const;
  virtual void SetFillColor(const XAColor& color, bool keepTint);
  // The family is a colour index; the options go to the colour conversion.
  virtual bool ConvertFillColor(int32_t family, const XAColorSpaceParams* options, bool runTransferPass);
  virtual bool ConvertFillColorToSpaceOf(const XAColor& reference);
  virtual bool HasStroke() const { return false; }
  virtual void GetStrokeColor(XAColor& out) const;
  virtual void SetStrokeColor(const XAColor& color, bool keepTint);
  virtual bool ConvertStrokeColor(int32_t family, const XAColorSpaceParams* options);
  virtual bool ConvertStrokeColorToSpaceOf(const XAColor& reference);
  bool GetColorIn(XAColor& out, const ASFixedRect& position);
  virtual bool GetColorIn(XAColor& out, int32_t& flag, const ASFixedRect& position);
  virtual void GetRenderingIntent(GText& out, bool hideRemovalMarker) const;
  virtual void SetRenderingIntent(const GText& name, int32_t unused);
  virtual bool SameDash(const XAElement& other) const;
  // False for mapped elements and elements without a graphics state of
  // their own.
  virtual bool HasGState() const { return !IsMapped(); }
  // Painted by its own operation: mapped elements (clip paths) paint
  // nothing and carry no overprint or rendering attributes.
  bool IsPainted() const { return !IsMapped(); }

  // ---- ExtGState ----
  virtual void GetExtGStateDict(CosObj& out, bool copy) const;
  virtual void SetExtGStateDict(CosObj dict);
  virtual bool ExtGStateUsesTransparency() const;
  virtual bool IsFilled() const { return HasFill(); }
  virtual bool IsStroked() const { return HasStroke(); }
  // 2 on, 0 off, 1 not stated.
  virtual int32_t GetOverprint(bool fill) const;
  virtual void SetOverprint(bool on, bool fill);
  virtual bool GetOverprintMode(int32_t& out) const;
  virtual void SetOverprintMode(int32_t mode);
  virtual bool GetStrokeAdjustment() const;
  virtual void SetStrokeAdjustment(bool on);
  virtual bool SameBlackGeneration(const XAElement& other) const;
  virtual void GetBlackGeneration(CosObj& out) const;
  virtual int32_t GetBlackGenerationKind() const;
  virtual void RemoveBlackGeneration(CosObj& old);
  virtual void SetBlackGeneration(CosObj value);
  virtual bool HasBlackGenerationFunction() const;
  virtual bool SameUndercolorRemoval(const XAElement& other) const;
  virtual void GetUndercolorRemoval(CosObj& out) const;
  virtual int32_t GetUndercolorRemovalKind() const;
  virtual void RemoveUndercolorRemoval(CosObj& old);
  virtual void SetUndercolorRemoval(CosObj value);
  virtual bool HasUndercolorRemovalFunction() const;
  virtual bool SameTransfer(const XAElement& other) const;
  virtual void GetTransfer(CosObj& out) const;
  virtual int32_t GetTransferKind() const;
  virtual void ResetTransfer(CosObj& old);
  virtual void SetTransfer(CosObj value);
  virtual bool HasTransferFunction() const;
  virtual CosObj GetHalftoneTransferFunction(const GText& colorant) const;
  virtual bool SameHalftone(const XAElement& other) const;
  virtual void GetHalftone(CosObj& out) const;
  virtual int32_t GetHalftoneKind() const;
  virtual void RemoveHalftone(CosObj& old);
  virtual void SetHalftone(CosObj value);
  virtual void GetHalftoneName(GText& out) const;
  virtual void GetHalftoneColorants(GTextArray& out) const;
  virtual void GetHalftoneInfo(const GText& colorant, XAHalftoneInfo& info) const;
  virtual bool HasHalftoneDictionary() const;
  virtual double GetSmoothness() const;
  virtual void SetSmoothness(double x);

  // ---- OPI, host graphics state, trap mark, host clip ----
  // The nearest element around this one that carries OPI dictionaries.
  virtual XAElement* GetOPIElement();
  virtual bool HasOPI();
  virtual void GetOPIInfo(XAOPIInfo& info);
  virtual void SetOPIInfo(const XAOPIInfo& info);
  virtual void GetOPIDicts(CosObj& opi13, CosObj& opi20);
  // Never fails: a host error gives the host's default state.
  virtual void GetGState(PDEGraphicState& out) const;
  virtual void SetGState(const PDEGraphicState& state);
  // The line width of the graphics state as the content gives it, finer
  // than the record's 16.16 (which cannot tell 0.99998 from 0.99999); may
  // raise a host error as the record's read does.
  virtual double GetHostLineWidth() const;
  virtual bool IsTrapMarked() const;
  // Not acquired for the caller.
  virtual PDEClip GetHostClip() const;
  // Wraps a copy of the host element without its clip from now on.
  virtual void DropHostClip();
  // The host's answer, with the real matrix on while parked.
  virtual bool HostHitTest(const ASFixedRect& r, int32_t arg);
  virtual bool RoughHitTest(const ASFixedRect&, int32_t) { return true; }
  virtual void GetFileSpecPath(CosObj fileSpec, GText& out) const;
  virtual void SetFileSpecPath(CosObj owner, CosObj fileSpec, const GText& path);

  // ---- Parts (runs of a text, sub-paths of a path) ----
  // The part n of a text or path; null for other elements.
  virtual XAElement* GetPart(int32_t) { return nullptr; }
  virtual int32_t GetPartCount() const { return 0; }
  // The text or path a run or sub-path belongs to; null for whole elements.
  virtual XAElement* GetWhole() const { return nullptr; }
  // A new whole element made from a run or sub-path; null for others.
  virtual XAElement* MakeWholeElement() const { return nullptr; }
  virtual void InsertPart(XAElement*, int32_t) {}
  // Takes the part out; answers the parts left.
  virtual int32_t RemovePart(XAElement*) { return GetPartCount(); }
  virtual void DeletePart(XAElement*) {}
  // Marked content rebuilds its inner content when it is put into a container.
  virtual void RebuildInnerContent() {}

  // ---- Non-virtual ----
  // Where the element is, to find it again and to name it in reports: its
  // page, and for the element and then each form around it (innermost first)
  // its index in its container, its own index and its sub-index; the box on
  // the page.
  void GetObjectRef(XAObjectRef& out) const;
  // Swaps the host element (the caller hands over one reference to the new
  // one and receives the element's reference to the old one); the clips are
  // swapped, and for an element on a page the parent's host list follows.
  PDEElement ReplaceHostElement(PDEElement newHost);
  PDEElement GetHostElement() const { return fHost; }
  // Whether a black copy of the element paints any pixel within its box.
  bool HasVisiblePixels() const;
  // Whether the host element paints any pixel in the rectangle, or at the
  // point, drawn alone on the overlay page; false without an overlay page.
  static bool RenderTestRect(const ASFixedRect& rect, PDEElement element);
  static bool PixelHitTest(const ASFixedPoint& point, PDEElement element);

  bool HasColor(bool fill) const { return fill ? HasFill() : HasStroke(); }
  void GetColor(XAColor& out, bool fill) const;
  void SetColor(const XAColor& color, bool fill);
  bool ConvertColor(int32_t family, bool fill, const XAColorSpaceParams* options);
  bool ConvertColorToSpaceOf(const XAColor& reference, bool fill);

  // The width as the content gives it; the record's when the host cannot
  // tell. The setter stores the width in 16.16.
  double GetLineWidth() const;
  void SetLineWidth(double w);
  double GetMiterLimit() const;
  void SetMiterLimit(double m);
  double GetFlatness() const;
  void SetFlatness(double f);
  ASInt32 GetLineCap() const;
  void SetLineCap(ASInt32 cap);
  ASInt32 GetLineJoin() const;
  void SetLineJoin(ASInt32 join);
  int32_t GetDashCount() const;
  // Up to the capacity and at most 11 lengths; answers how many.
  int32_t GetDash(double& phase, double* lengths, int32_t capacity) const;
  void SetDash(double phase, const double* lengths, int32_t count);

  // ---- Kept for the session's feedback and the colour code ----
  // The box mapped by the matrix, outline and diagonals, in the pen of
  // mapped elements or the usual one.
  virtual void DrawHighlight(AVPageView view, const ASFixedMatrix& matrix) const;
  // A copy of the host element with valid fill and stroke colours (an
  // invalid colour becomes black); the caller releases it.
  virtual PDEElement MakeHostCopy() const;
  virtual bool UsesFill() const { return HasFill(); }
  virtual bool UsesStroke() const { return HasStroke(); }
  virtual bool GetColorAt(XAColor& out, int32_t& flag, const ASFixedPoint& point) const;
  // The host's hit test against the rectangle.
  virtual bool IntersectsRect(const ASFixedRect& rect) const;
  // A word of facts about the element's colours that the colour checks work
  // out once and share while reads are shared (its meaning is theirs); false
  // when none is kept. Forgotten with the other kept reads.
  bool GetKeptColorFacts(uint64_t& out) const;
  void KeepColorFacts(uint64_t facts) const;
  // The node linked to this one (not owned), null until one is set.
  XANode* GetLinkedNode() const { return fLinked; }
  void SetLinkedNode(XANode* node) { fLinked = node; }

 protected:
  PDEGraphicState ReadGState() const;
  // The answers kept for the current sharing of reads (stale ones dropped);
  // null while reads are not shared.
  XAKeptReads* Kept() const;
  // A whole-record write of the state with only the given set flag.
  void WriteGState(PDEGraphicState& gs, ASUns32 flag);
  void DrawBoxHighlight(AVPageView view, const ASFixedRect& box, bool flagged) const;
  // Each host element takes the other's clip (held while they change hands).
  static void SwapHostClips(PDEElement a, PDEElement b);
  // The element's ExtGState dictionary changed as the callback says, in a
  // copy that is then installed.
  template <class Change>
  void ChangeExtGState(Change&& change);
  // A function or name under the second key of a pair (BG2, UCR2) when it
  // is a name, else under the first; the other key goes.
  void SetFunctionPair(CosObj value, const char* first, const char* second);
  void RemoveExtGStateKeys(const char* first, const char* second);
  // The conversions of the fill (or stroke) colour, through the virtual
  // colour operations.
  bool ConvertPaint(bool fill, int32_t family, const XAColorSpaceParams* options, bool runTransferPass);
  bool ConvertPaintToSpaceOf(bool fill, const XAColor& reference);
  // The pattern step of ConcatMatrix: the element's fill and stroke pattern
  // colours follow T (shading elements have none); answers whether a colour
  // changed.
  bool FollowPatterns(const XAMatrix& t);

  // Puts the real matrix on the host of a parked element for the guard's
  // lifetime and the parking matrix back afterwards, also when a host call
  // raises. Elements that share their host with a parked owner (the
  // sub-paths of a path) guard with the owner. With keepChanges the host's
  // matrix at the end is kept as the element's real matrix, so that a
  // transform made meanwhile survives the parking.
  class RealMatrix {
   public:
    explicit RealMatrix(const XAElement& owner, bool keepChanges = false);
    ~RealMatrix();
    RealMatrix(const RealMatrix&) = delete;
    RealMatrix& operator=(const RealMatrix&) = delete;

   private:
    const XAElement& fOwner;
    bool fKeepChanges;
  };

  // A text or a path is counted in its clip's map through its parts (runs,
  // sub-paths). While it has no part it counts itself, so that the clip
  // outlives every element that names it: a count is taken before its last
  // part goes and given back once a part holds the clip again.
  void CountOwnClip(bool count);

  PDEElement fHost;
  int32_t fPageNumber;
  XAContainer* fParent = nullptr;
  XAClip* fClip = nullptr;
  ASFixedMatrix* fParked = nullptr;
  XANode* fLinked = nullptr;

 private:
  void Park();
  void Unpark();

  mutable std::unique_ptr<XAKeptReads> fKept;
};
