// The editing layer's objects: elements of page and form content with their
// graphics state, clips, text runs and path data, and the colour spaces,
// ExtGStates, patterns and fonts they use. Every object is counted: a
// creation gives one reference, a content, clip, container, group or
// graphics state that holds an object keeps one of its own.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/host/HostContentState.h"
#include "platform/host/HostExceptions.h"
#include "platform/host/HostFontMetrics.h"
#include "platform/host/HostMatrix.h"
#include "platform/hostapi/PDFEdit.h"

class Host;
struct HostTextLayout;

// Marked content read inside a text object around some of its glyphs, whose
// properties replace the text they show (an ActualText span, as cairo and
// Ghostscript set around a ligature): it belongs to those glyphs, and goes
// with them where they go. Runs of one span share it.
struct HostRunMark {
  std::string tag;
  QPDFObjectHandle properties;  // the inline dictionary
};

// The runs the content showed inside one span of several runs (the TeX
// logo's "T", lowered "E" and "X" under one ActualText): each run's font,
// codes and text matrix as read.
struct HostSpannedRuns {
  struct Run {
    PDEId font = 0;
    std::string codes;
    ASFixedMatrix textMatrix;
  };
  std::shared_ptr<const HostRunMark> mark;
  std::vector<Run> runs;
};

struct HostTextRun {
  std::string codes;  // the character codes as shown
  PDEId font = 0;
  PDEGraphicState gstate;  // holds its own references
  PDETextState tstate;
  ASFixedMatrix textMatrix;    // text space to user space, rise not applied
  ASFixedMatrix strokeMatrix;  // identity unless set
  // TJ adjustments: (byte offset of the character they precede, thousandths
  // of text space), written back as a TJ array.
  std::vector<std::pair<ASInt32, double>> kerns;
  // Set while a run that was shown right after the one before it keeps the
  // text matrix it was read with: it is written without its own position,
  // so the reader places it exactly as before.
  bool follows = false;
  ASFixedMatrix parsedMatrix;
  // Set while the text matrix is not the one read (a run parked while
  // hidden and put back is as read again).
  bool moved = false;
  // As read: the state it was shown in and its text matrix, numbers exact.
  std::shared_ptr<const HostDrawState> paint;
  HostMatrix readMatrix;
  // Whether the file placed it by a move from the line before (Td, T*...)
  // rather than by a whole matrix: written back the same way.
  bool placedByMove = false;
  // The state as read, kept when a state is first set (its objects are
  // compared, not held), and whether the state set since paints otherwise.
  bool keepsRead = false;
  PDEGraphicState readGState;
  bool restyled = false;
  std::shared_ptr<const HostRunMark> mark;
  // Split off a run read from a content (a line's characters apart for an
  // edit): shown on in the piece it was read in, with the adjustment
  // between them, while it stands on that piece's baseline.
  bool splitOff = false;
  double splitAdjustment = 0;  // the file's TJ adjustment right before it, which its place now holds
  // The placement it is written under, apart from its text matrix, when it
  // has one of its own (the identity: on the page by its text matrix
  // alone). A text gathered from runs of several placements (a form's
  // lines edited with a line of the page) keeps each run's: it is written
  // apart by them, and every run keeps the size it had in the file.
  std::optional<HostMatrix> writtenFrame;
};

// Editing-layer objects of the host's own kinds, apart from the element types.
inline constexpr ASInt32 kHostPDESysEncoding = 0x100;

// A system encoding: base encoding name ("" for the font's own) and the
// glyph names of the codes that differ, or a CMap name.
struct HostSysEncoding {
  std::string base;
  std::vector<std::string> differences;
  std::string cmap;
};

// A glyph procedure of a Type 3 font: its content, parsed on first use, and
// the box of what it paints in glyph space, measured on first use.
struct HostType3Glyph {
  PDEId content = 0;
  bool measured = false;
  bool hasBox = false;
  double box[4] = {0, 0, 0, 0};  // left, bottom, right, top
};

// A member most elements leave as it is made: held apart, made on the
// first write, copied with its element. A read of one never written gives
// the default.
template <class T>
class HostSeldom {
 public:
  HostSeldom() = default;
  HostSeldom(const HostSeldom& other) : held_(other.held_ ? std::make_unique<T>(*other.held_) : nullptr) {}
  HostSeldom& operator=(const HostSeldom& other) {
    held_ = other.held_ ? std::make_unique<T>(*other.held_) : nullptr;
    return *this;
  }
  HostSeldom(HostSeldom&&) noexcept = default;
  HostSeldom& operator=(HostSeldom&&) noexcept = default;
  bool Held() const { return held_ != nullptr; }
  const T& Get() const {
    static const T kDefault{};
    return held_ ? *held_ : kDefault;
  }
  T& Set() {
    if (!held_) held_ = std::make_unique<T>();
    return *held_;
  }

 private:
  std::unique_ptr<T> held_;
};

struct HostPDEObj {
  ASInt32 type = kPDEUnknown;
  PDEId id = 0;
  int refs = 1;
  ASUns32 cosDoc = 0;  // the Cos document its Cos objects belong to, 0 none

  // Where an element was read, and whether it changed since (a content's
  // span holds what follows its last element). An element that did not
  // change is written back as it was read.
  HostSpan span;
  // A text's: the state its text object was begun in (at its BT).
  HostSeldom<HostStreamState> textBegun;
  bool edited = false;
  // Set while the matrix is not the one read: an element moved away and
  // back (parked while hidden, say) is as read again.
  bool moved = false;
  // The same for its graphics state: a state set and then set back to the
  // one read (a form's inner element that took the state in force where
  // the form is drawn, and gave it back) is as read again. The state as
  // read is kept when a state is first set; its objects are compared by
  // handle, not held.
  bool restyled = false;
  bool keepsRead = false;
  PDEGraphicState readGState;
  // The state it was painted in as read, its numbers exact.
  std::shared_ptr<const HostDrawState> paint;
  // Elements. The matrix as read is kept exactly as well: 16.16 values lose
  // precision that a write-back would show.
  ASFixedMatrix matrix{fixedOne, 0, 0, fixedOne, 0, 0};
  double exactMatrix[6] = {1, 0, 0, 1, 0, 0};
  // Text placed by its text matrices alone: the placement it is written
  // under when one was given (the identity: none).
  HostMatrix writtenFrame;
  PDEId clip = 0;
  bool hasGState = false;
  PDEGraphicState gstate;
  // Content, clip: the elements, in painting order.
  std::vector<PDEId> elems;
  // Content: the resources its names refer to; its attributes.
  QPDFObjectHandle resources;
  PDEContentAttrs attrs;
  // Content as read: the objects the states of its operators name (spaces,
  // patterns, ExtGStates, fonts, clips), held while it lives so that what
  // is written as read can have its state set again after the elements
  // that used them are gone.
  std::vector<PDEId> keeps;
  // Path; its data as read, in doubles, while it is unchanged.
  std::vector<ASInt32> path;
  std::vector<double> exactPath;
  // The data as read, kept when data is first set, and whether the data
  // set since differs from it.
  bool keepsReadPath = false;
  bool reshaped = false;
  std::vector<ASInt32> readPath;
  ASUns32 paintOp = 0;
  // Text; its layout, made on first ask and dropped when the text changes
  // (HostElements::TextChanged) or a font's metrics do.
  std::vector<HostTextRun> runs;
  mutable std::shared_ptr<const HostTextLayout> layout;
  mutable ASUns32 layoutGeneration = 0;
  // Image: its attributes, the XObject stream or the inline image's
  // dictionary (full keys) and stored data; colour space and soft mask.
  PDEImageAttrs image;
  PDEId colorSpace = 0;
  PDEId smask = 0;
  std::string inlineData;
  bool hostMade = false;  // an XObject stream the host made for a new image
  // Form, XObject, PostScript, shading, pattern, ExtGState, colour space,
  // font: the Cos object. Container and place: the property dictionary.
  QPDFObjectHandle cos;
  std::string resourceName;  // the name it had in the resources, if any
  bool inlineDict = false;
  // Form, container, group: the content inside (made on first ask for forms).
  PDEId content = 0;
  // Container, place: the tag.
  ASAtom tag = ASAtomNull;
  // Colour space: family and component count. DeviceN colours: values.
  ASAtom family = ASAtomNull;
  ASInt32 comps = 0;
  std::vector<ASFixed> values;
  // Font.
  ASInt32 createFlags = 0;
  std::shared_ptr<const HostFontMetrics> metrics;
  // Font the host made from an installed font: its dictionary as made, in
  // the host's own document, kept once it is made in a document, so that it
  // can be made in another after that one closes.
  QPDFObjectHandle madeCos;
  std::string fontFile;  // a font made from a system font: its file, embedded on request
  std::string fontFileKey;  // "/FontFile2" or "/FontFile3" with its subtype
  std::string usedCodes;    // such a font: the codes shown with it, for its subset
  // Codes the content showed alone in a span of their own (a ligature with
  // its ActualText), with that span; none where two spans said otherwise.
  // A run of those codes added anew stands for the same text.
  std::map<std::string, std::shared_ptr<const HostRunMark>> spannedCodes;
  // Spans of several runs, by the codes of their last run shown in this
  // font: those runs added anew one after the other, as they were read,
  // stand for the same text again.
  std::multimap<std::string, std::shared_ptr<const HostSpannedRuns>> spannedRuns;
  unsigned fontFace = 0;    // its face in a font collection
  // A Type 3 font: its glyph procedures by code, with the resources they
  // name (the font's own, else those of the content that showed it).
  std::unordered_map<unsigned, HostType3Glyph> glyphs;
  // A composite font made so: its CIDToGIDMap (two bytes per CID, empty for
  // identity) and ToUnicode CMap, written as streams with its dictionary.
  std::string cidToGidMap;
  std::string toUnicode;
  // System encoding.
  HostSysEncoding encoding;
  // Unknown element: the operator with its operands, written back as read.
  std::string raw;
};

// The decoded samples of an image element, an XObject's or an inline
// image's; raises kErrCosFilter for data the host cannot decode.
std::string HostImageSamples(HostPDEObj& image);

// Whether an element changed since it was read, its matrix included.
inline bool HostChangedSinceRead(const HostPDEObj& e) {
  if (e.edited || e.moved || e.restyled || e.reshaped) return true;
  for (const HostTextRun& r : e.runs)
    if (r.moved || r.restyled) return true;
  return false;
}

// The element's matrix: exactly as read while it is unchanged.
HostMatrix HostElementMatrix(const HostPDEObj& elem);
// A run's text matrix: exactly as read while it is unchanged.
HostMatrix HostRunMatrix(const HostTextRun& run);
// A word of a path's data as a real: the number as read while the 16.16
// word still holds it (coordinates beyond the 16.16 range included).
double HostPathValue(const HostPDEObj& path, size_t i);
void HostSetExactMatrix(HostPDEObj& elem, const HostMatrix& m);

class HostElements {
 public:
  // The registry of the running host. Asked at nearly every host call (tens
  // of millions in a preflight of a large file): once made, one load answers.
  static HostElements& Of() {
    if (HostElements* made = made_.load(std::memory_order_acquire)) [[likely]]
      return *made;
    return Make();
  }
  // Drops every object: a new host starts with none.
  static void Reset();

  PDEId New(ASInt32 type, ASUns32 cosDoc = 0);
  // The object of a handle; raises kErrPDEBadObject for a handle that is no
  // live object (or not of the type asked, when one is given).
  HostPDEObj& Get(PDEObject handle, ASInt32 type = -1) {
    HostPDEObj* obj = Find(IdOf(handle));
    if (!obj || (type >= 0 && obj->type != type)) [[unlikely]]
      HostExceptions::Raise(kErrPDEBadObject);
    return *obj;
  }
  HostPDEObj& Get(PDEId id) { return Get(Handle(id)); }
  HostPDEObj* Find(PDEId id) {
    const RecentObject& recent = recent_[id & (kRecentObjects - 1)];
    if (recent.id == id && id != 0) return recent.obj;
    return FindInTable(id);
  }
  // Counted at nearly every host call: a reference more or less is answered
  // in place, only the last one's going lets go of the object.
  void Acquire(PDEId id) {
    if (!id) return;
    if (HostPDEObj* obj = Find(id)) ++obj->refs;
  }
  // One reference less; the last one lets go of everything the object holds.
  void Release(PDEId id) {
    HostPDEObj* obj = Find(id);
    if (!obj || --obj->refs > 0) return;
    LetGo(id);
  }
  bool IsElement(const HostPDEObj& obj) const;

  // Graphics state records hold references to their spaces, values,
  // patterns and ExtGState.
  void AcquireGState(const PDEGraphicState& gs);
  void ReleaseGState(const PDEGraphicState& gs);
  void SetGState(HostPDEObj& elem, const PDEGraphicState& gs);
  PDEGraphicState DefaultGState();

  // A colour space from its Cos object (a name or an array), made once per
  // object within a document and shared; one reference for the caller.
  PDEId ColorSpaceFromCos(ASUns32 cosDoc, QPDFObjectHandle cs);
  PDEId DeviceSpace(const std::string& family);
  PDEId FontFromCos(ASUns32 cosDoc, QPDFObjectHandle font);
  // The Cos document `cosDoc` closes: the fonts the host made and then made
  // in it go back to their dictionaries as made, in the host's own document
  // `home`, where they were before (the plug-ins keep the fonts they made
  // for the next document).
  void CosDocClosing(ASUns32 cosDoc, ASUns32 home);

  // A deep copy of an element (with its content), one reference.
  PDEId Copy(PDEId id, bool withClip);

  size_t LiveCount() const { return objects_.size(); }
  // The id the next object made gets.
  PDEId NextId() const { return next_; }
  // How often the registry started over: ids given before name nothing since.
  static uint64_t Resets() { return resets_; }

  // A text element's runs changed: it is no longer as read, and its layout
  // is made again when asked.
  static void TextChanged(HostPDEObj& text) {
    text.edited = true;
    text.layout.reset();
  }
  // A font's metrics changed: every text's layout is made again.
  void FontMetricsChanged() { ++fontGeneration_; }
  ASUns32 FontGeneration() const { return fontGeneration_; }

  // The box a Type 3 font's glyph procedure paints (hasBox false: none),
  // kept by font dictionary, the resources its procedures name and code
  // while its document is unchanged and no font's metrics were made again:
  // every content makes its fonts anew, and measuring a glyph reads its
  // procedure. False when none is kept.
  bool KeptType3GlyphBox(const HostPDEObj& font, unsigned code, bool& hasBox, double box[4]);
  void KeepType3GlyphBox(const HostPDEObj& font, unsigned code, bool hasBox, const double box[4]);

  static PDEObject Handle(PDEId id) { return reinterpret_cast<PDEObject>(static_cast<uintptr_t>(id)); }
  static PDEId IdOf(PDEObject obj) { return static_cast<PDEId>(reinterpret_cast<uintptr_t>(obj)); }

 private:
  static HostElements& Make();
  // Takes out an object whose last reference went, and lets go of what it holds.
  void LetGo(PDEId id);
  static inline std::atomic<HostElements*> made_{nullptr};
  PDEId next_ = 1;
  static inline uint64_t resets_ = 0;
  PDEId defaultGray_ = 0;
  // The device space last made per family, shared while anything holds it.
  std::unordered_map<std::string, PDEId> deviceSpaces_;
  ASUns32 fontGeneration_ = 1;
  // The metrics of the font dictionaries of one document made last (the
  // dictionary held, so that its address stays its own), while they hold.
  std::shared_ptr<const HostFontMetrics> KeptFontMetrics(ASUns32 cosDoc, QPDFObjectHandle font);
  static constexpr size_t kKeptMetrics = 32;
  std::unordered_map<const void*, std::pair<QPDFObjectHandle, std::shared_ptr<const HostFontMetrics>>> keptMetrics_;
  ASUns32 keptMetricsDoc_ = 0;
  struct KeptGlyphBox {
    QPDFObjectHandle font, resources;  // held, so that their addresses stay theirs
    bool hasBox = false;
    double box[4] = {0, 0, 0, 0};
  };
  // By font dictionary, resources and code.
  std::map<std::tuple<const void*, const void*, unsigned>, KeptGlyphBox> keptGlyphBoxes_;
  ASUns32 keptGlyphDoc_ = 0;
  uint64_t keptGlyphChanges_ = 0;
  ASUns32 keptGlyphGeneration_ = 0;
  static constexpr size_t kKeptGlyphBoxes = 8192;
  // Whether the kept glyph boxes hold for the font's document (they are
  // let go when not).
  bool GlyphBoxesHold(ASUns32 cosDoc);
  uint64_t keptMetricsChanges_ = 0;
  ASUns32 keptMetricsGeneration_ = 0;
  std::unordered_map<PDEId, std::unique_ptr<HostPDEObj>> objects_;
  // Find past the objects found last.
  HostPDEObj* FindInTable(PDEId id);
  // The objects found last, by the low bits of their ids: the checks ask for
  // the elements of one page again and again, and most of a lookup's time
  // went to the table's division and its scattered nodes. An object let go
  // leaves its place empty.
  struct RecentObject {
    PDEId id = 0;
    HostPDEObj* obj = nullptr;
  };
  static constexpr size_t kRecentObjects = 4096;
  std::vector<RecentObject> recent_ = std::vector<RecentObject>(kRecentObjects);
};

// An object fit to be held by objects of `q`: indirect objects of another
// document are copied into it (once per object), containers walked.
QPDFObjectHandle HostLocalObject(QPDF& q, QPDFObjectHandle o);
