/*
 * Keeps a host text and a list of run elements, one per host run, in step with each other.
 * Inserting, deleting or detaching a run changes both sides and renumbers the runs behind it.
 * Splits and replacement of the host text delete the run elements, change the host and build them
 * anew, with the hidden state lifted and the clip held meanwhile. The clip is counted by the runs,
 * or by the text itself while it has none. The text also owns the layout that the text tools
 * attach to it.
 */
#include "pdfmodel/elements/XAText.h"

#include <vector>

#include "pdfmodel/cos/CosElementCopy.h"
#include "pdfmodel/elements/TextWordGap.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAElementMap.h"

namespace {

// Called to make the layouts; while it is null MakeLayout stores a null layout.
XATextLayoutMaker gLayoutMaker = nullptr;

// A copy of the host text without its clip; the caller releases it.
PDEText CopyWithoutClip(PDEElement text) {
  return static_cast<PDEText>(CopyHostElement(text, 0, false, false, nullptr));
}

}  // namespace

void SetTextLayoutMaker(XATextLayoutMaker maker) { gLayoutMaker = maker; }

// What Lift took out of the picture: the text's hidden state. (Invisible
// runs are shown for good by the callers, as their elements are made anew.)
struct XAText::Lifted {
  bool hidden = false;
};

// The runs wrap this same host text, each by its index. Parent and clip are not set here;
// SetParent and SetClip hand them to the runs later.
XAText::XAText(PDEText text, int32_t pageNumber) : XAElement(text, pageNumber) {
  const ASInt32 n = PDETextGetNumRuns(text);
  for (ASInt32 i = 0; i < n; ++i) {
    auto* run = new XATextRun(text, i, pageNumber);
    run->SetText(this);
    fRuns.Append(run);
  }
}

// Takes the run over: it joins fRuns and is deleted with the text.
XAText::XAText(XATextRun* run) : XAElement(*run) {
  fRuns.Append(run);
  run->SetText(this);
}

XAText::~XAText() {
  delete fLayout;
  fLayout = nullptr;
  // If there were runs, DeleteRuns makes the text count itself in the clip's map, so the call
  // below has a count to take back whether or not runs existed.
  DeleteRuns();
  // Without runs the text counted itself in the clip's map.
  CountOwnClip(false);
  fClip = nullptr;
}

// ---- Visits ------------------------------------------------------------------

void XAText::AcceptExecute(XANodeVisitor& visitor) {
  const uint32_t mask = visitor.GetObjectKindMask();
  // A visitor for whole texts may still refuse this one, and then the runs are visited instead. A
  // mask of 0 reaches neither.
  if ((mask & kTextKind) != 0 && visitor.AcceptsWholeText(*this)) {
    visitor.ExecuteText(*this);
  } else if (mask != 0) {
    fRuns.AcceptExecute(visitor);
  }
}

void XAText::AcceptUndo(XANodeVisitor& visitor) {
  // Undo and redo stay with the text object and are not passed to the runs, unlike execution.
  if ((visitor.GetObjectKindMask() & kTextKind) != 0) visitor.UndoTextObject(*this);
}

void XAText::AcceptRedo(XANodeVisitor& visitor) {
  if ((visitor.GetObjectKindMask() & kTextKind) != 0) visitor.RedoTextObject(*this);
}

// ---- Node state passed on to the runs ------------------------------------------

void XAText::SetMapped(bool on) {
  XANode::SetMapped(on);
  for (int i = 0; i < fRuns.Count(); ++i) fRuns.At(i)->SetMapped(on);
}

void XAText::PushBit(bool b) {
  XANode::PushBit(b);
  for (int i = 0; i < fRuns.Count(); ++i) fRuns.At(i)->PushBit(b);
}

void XAText::PopBit() {
  XANode::PopBit();
  for (int i = 0; i < fRuns.Count(); ++i) fRuns.At(i)->PopBit();
}

void XAText::SetMark(bool on) {
  XANode::SetMark(on);
  for (int i = 0; i < fRuns.Count(); ++i) fRuns.At(i)->SetMark(on);
}

bool XAText::TopBit() const {
  // The text counts as selected when its own bit is set or when a single run is selected.
  if (XANode::TopBit()) return true;
  for (int i = 0; i < fRuns.Count(); ++i) {
    if (fRuns.At(i)->TopBit()) return true;
  }
  return false;
}

// True for a text without runs.
bool XAText::AreAllRunsSelected() const {
  for (int i = 0; i < fRuns.Count(); ++i) {
    if (!fRuns.At(i)->TopBit()) return false;
  }
  return true;
}

void XAText::SetPageNumber(int32_t page) {
  fPageNumber = page;
  for (int i = 0; i < fRuns.Count(); ++i) fRuns.At(i)->SetPageNumber(page);
}

void XAText::SetVisible(bool visible) {
  // On the text only the flag is set; anything beyond it is left to the SetVisible of each run.
  SetFlag(kFlagInvisible, !visible);
  for (int i = 0; i < fRuns.Count(); ++i) fRuns.At(i)->SetVisible(visible);
}

void XAText::SetHidden(bool hidden) {
  SetFlag(kFlagHidden, hidden);
  for (int i = 0; i < fRuns.Count(); ++i) fRuns.At(i)->SetHidden(hidden);
}

void XAText::SetParent(XAContainer* parent) {
  fParent = parent;
  for (int i = 0; i < fRuns.Count(); ++i) fRuns.At(i)->SetParent(parent);
}

bool XAText::SetClip(XAClip* clip) {
  // Without runs the text itself is counted, as any element.
  if (fRuns.Count() == 0) return XAElement::SetClip(clip);
  fClip = clip;
  bool released = false;
  // The call stands left of the || so that it is made for each run. The other way round, the first
  // true would end the calls and leave later runs with the old clip.
  for (int i = 0; i < fRuns.Count(); ++i) released = fRuns.At(i)->SetClip(clip) || released;
  return released;
}

// ---- Geometry and drawing ------------------------------------------------------

void XAText::GetBBox(ASFixedRect& out) const {
  out = ASFixedRect{};
  for (int i = 0; i < fRuns.Count(); ++i) {
    ASFixedRect box;
    fRuns.At(i)->GetBBox(box);
    // The first box is taken whole. Joined to the zero rectangle instead, a box from 100 to 200
    // would grow to reach from 0 to 200.
    if (i == 0) {
      out = box;
      continue;
    }
    if (box.left < out.left) out.left = box.left;
    if (box.bottom < out.bottom) out.bottom = box.bottom;
    if (box.right > out.right) out.right = box.right;
    if (box.top > out.top) out.top = box.top;
  }
}

void XAText::DrawHandles(AVPageView view, const ASFixedMatrix& matrix) const {
  if (fLayout != nullptr) fLayout->Draw(view, matrix);
}

// ---- Runs ----------------------------------------------------------------------

XATextRun* XAText::GetRun(int32_t index) const {
  // Null for an index outside the list, which DeleteRun and DetachRun rely on to reject it.
  return index >= 0 && index < fRuns.Count() ? static_cast<XATextRun*>(fRuns.At(index)) : nullptr;
}

XAElement* XAText::GetPart(int32_t n) { return GetRun(n); }

void XAText::InsertPart(XAElement* part, int32_t index) {
  // Parts of another kind are ignored, which makes the cast below the test valid.
  if (part != nullptr && part->IsKindOf(kTextRunKind)) InsertRun(static_cast<XATextRun*>(part), index);
}

int32_t XAText::RemovePart(XAElement* part) {
  const int index = fRuns.IndexOf(part);
  // Both ways answer the number of runs left; a part that is not in the list changes nothing.
  return index < 0 ? GetRunCount() : DetachRun(index);
}

void XAText::DeletePart(XAElement* part) {
  const int index = fRuns.IndexOf(part);
  if (index >= 0) DeleteRun(index);
}

// Appends, so the run list must be empty on entry, and the indexes then match those of the host
// runs. Selection is not restored here; callers that keep it push it afterwards.
void XAText::BuildRuns() {
  const ASInt32 n = PDETextGetNumRuns(GetHostText());
  for (ASInt32 i = 0; i < n; ++i) {
    auto* run = new XATextRun(GetHostText(), i, fPageNumber);
    run->SetParent(fParent);
    run->SetClip(fClip);
    run->SetText(this);
    run->SetMapped(IsMapped());
    fRuns.Append(run);
  }
  // The new runs hold the clip now, so the text gives up its own count. A host text without runs
  // leaves the text counted.
  if (n > 0) CountOwnClip(false);
}

void XAText::DeleteRuns() {
  // The text counts itself before the runs go, so that the clip does not lose its last holder in
  // between.
  if (fRuns.Count() > 0) CountOwnClip(true);
  for (int i = fRuns.Count() - 1; i >= 0; --i) delete fRuns.At(i);
  // Only the elements are gone; the host text still has its runs, from which BuildRuns can make
  // new ones.
  fRuns.RemoveAll();
}

// The run's state, matrices, font and bytes are copied into this host text while the run still
// points to its old one. The index must lie between 0 and the run count.
void XAText::InsertRun(XATextRun* run, int32_t index) {
  PDEGraphicState gs;
  run->GetGState(gs);
  PDETextState ts;
  run->GetTextState(ts);
  ASFixedMatrix textMatrix, strokeMatrix;
  run->GetTextMatrix(textMatrix);
  run->GetStrokeMatrix(strokeMatrix);
  GBytes bytes;
  run->GetTextBytes(bytes);
  XAFont font = run->GetFont();
  PDETextAdd(GetHostText(), kPDETextRun, index, bytes.Data(), bytes.Length(), font.GetPDEFont(), &gs, sizeof gs, &ts,
             sizeof ts, &textMatrix, &strokeMatrix);
  // The placement the run is written under, where it has one of its own.
  if (double frame[6]; PDETextRunGetWrittenFrame(run->GetHostText(), run->GetRunIndex(), frame))
    PDETextRunSetWrittenFrame(GetHostText(), index, frame);
  // From here on the run reads from this text, so whatever is needed from its old host must have
  // been fetched above.
  run->SetHost(GetHostText(), index);
  run->SetText(this);
  run->SetParent(fParent);
  // On the text's page: a change recorded on the run (the move a reflow
  // gives a typed character) finds it again there on undo and redo.
  run->SetPageNumber(GetPageNumber());
  run->SetClip(fClip);
  run->SetMapped(IsMapped());
  fRuns.Insert(index, run);
  // A count of 1 means that the text was empty and had counted itself; the run takes that over.
  if (fRuns.Count() == 1) CountOwnClip(false);
  if (IsHidden()) run->SetHidden(true);
  // Inserting at 1 among runs 0, 1 and 2 pushes the old 1 and 2 to 2 and 3. The new run already
  // has its index, so the loop starts behind it.
  for (int i = index + 1; i < fRuns.Count(); ++i) GetRun(i)->IncrementIndex();
}

int32_t XAText::DeleteRun(int32_t index) {
  XATextRun* run = GetRun(index);
  if (run == nullptr) return GetRunCount();
  // The last run is about to go, so the text takes over the count of the clip first.
  if (fRuns.Count() == 1) CountOwnClip(true);
  // Hidden and invisible states are lifted while the run's index still names it in the host text.
  run->SetHidden(false);
  run->SetVisible(true);
  PDETextRemove(GetHostText(), kPDETextRun, index, 1);
  fRuns.RemoveAt(index);
  delete run;
  // The list has closed the gap, so the loop starts at index itself: after deleting 1 of four
  // runs, the old 2 and 3 become 1 and 2.
  for (int i = index; i < fRuns.Count(); ++i) GetRun(i)->DecrementIndex();
  return GetRunCount();
}

int32_t XAText::DetachRun(int32_t index) {
  XATextRun* run = GetRun(index);
  if (run == nullptr) return GetRunCount();
  if (fRuns.Count() == 1) CountOwnClip(true);
  run->SetHidden(false);
  run->SetVisible(true);
  // Comes before the removal from the host text, while the run can still be found there by its
  // index.
  run->DropHostClip();
  run->SetClip(nullptr);
  PDETextRemove(GetHostText(), kPDETextRun, index, 1);
  fRuns.RemoveAt(index);
  // The caller owns it now; it must not point back at this text.
  run->SetText(nullptr);
  for (int i = index; i < fRuns.Count(); ++i) GetRun(i)->DecrementIndex();
  return GetRunCount();
}

// ---- Copies --------------------------------------------------------------------

XAElement* XAText::CloneDetached() { return CopyRuns(false); }

XAText* XAText::CloneSelectedRuns() { return CopyRuns(true); }

XAText* XAText::CopyRuns(bool selectedOnly) {
  // Both flags are read first, because the calls below change them on the text itself.
  const bool hidden = IsHidden(), invisible = !IsVisible();
  if (hidden) SetHidden(false);
  // Remembered one by one, since showing the text shows each of its runs and would lose which ones
  // were invisible.
  std::vector<XATextRun*> invisibleRuns;
  for (int i = 0; i < fRuns.Count(); ++i) {
    if (!GetRun(i)->IsVisible()) invisibleRuns.push_back(GetRun(i));
  }
  for (size_t k = 0; k < invisibleRuns.size(); ++k) SetVisible(true);
  PDEText copy = nullptr;
  try {
    copy = CopyWithoutClip(fHost);
  } catch (...) {
    // The same restoring as after a successful copy, so that an exception does not leave the
    // original text shown.
    for (XATextRun* run : invisibleRuns) run->SetVisible(false);
    SetFlag(kFlagInvisible, invisible);
    if (hidden) SetHidden(true);
    throw;
  }
  for (XATextRun* run : invisibleRuns) run->SetVisible(false);
  // Sets the flag alone; SetVisible would pass the state to the runs and undo what was just
  // restored on them.
  SetFlag(kFlagInvisible, invisible);
  if (hidden) SetHidden(true);
  if (copy == nullptr) return nullptr;
  try {
    if (selectedOnly) {
      // Each stretch of unselected runs goes with one removal, from the end
      // so that the earlier indexes hold.
      int end = fRuns.Count();
      while (end > 0) {
        if (GetRun(end - 1)->TopBit()) {
          --end;
          continue;
        }
        int start = end - 1;
        while (start > 0 && !GetRun(start - 1)->TopBit()) --start;
        PDETextRemove(copy, kPDETextRun, start, end - start);
        end = start;
      }
    }
    auto* text = new XAText(copy, fPageNumber);
    // The new element keeps its own reference, so the one from copying is given up here, as it is
    // when the constructor throws.
    PDERelease(copy);
    return text;
  } catch (...) {
    PDERelease(copy);
    throw;
  }
}

// ---- Host changes of the run list -------------------------------------------------

XAText::Lifted XAText::Lift() {
  Lifted lifted;
  lifted.hidden = IsHidden();
  if (lifted.hidden) SetHidden(false);
  return lifted;
}

void XAText::Drop(const Lifted& lifted) {
  if (lifted.hidden) SetHidden(true);
}

// The former host text is returned without being released, so its reference passes to the caller.
PDEElement XAText::ReplaceHostText(PDEText newText) {
  SwapHostClips(fHost, newText);

  const Lifted lifted = Lift();
  for (int i = 0; i < fRuns.Count(); ++i) {
    if (!GetRun(i)->IsVisible()) SetVisible(true);
  }
  // Read before the runs are deleted. The new runs can differ in number, so selection is kept only
  // as all or nothing.
  const bool allSelected = AreAllRunsSelected();
  // The clip must outlive the runs that hold it.
  XAElementMap* map = fParent != nullptr ? fParent->GetElementMap() : nullptr;
  if (fClip != nullptr && map != nullptr) map->AddClipRef(fClip);
  DeleteRuns();
  if (fParent != nullptr) {
    const int32_t i = fParent->IndexOf(this);
    // The old text stood at i; the insertion is given i - 1, the element in front of the gap,
    // which is -1 for the first one.
    fParent->HostRemoveElement(i);
    fParent->HostInsertElement(i - 1, newText);
  }
  PDEElement old = fHost;
  fHost = newText;
  BuildRuns();
  // Pushed on the runs only; the text's own bit is not touched.
  for (int i = 0; i < fRuns.Count(); ++i) fRuns.At(i)->PushBit(allSelected);
  if (fClip != nullptr && map != nullptr) map->ReleaseClip(fClip);
  Drop(lifted);
  return old;
}

template <class Rule>
void XAText::SplitSelectedRuns(Rule splitBefore, bool selectEachPieceOnce) {
  PDEText text = GetHostText();
  const Lifted lifted = Lift();
  struct Recorded {
    ASInt32 first, count;
  };
  // Selected runs are remembered by characters, as splitting renumbers the runs but leaves the
  // character offsets as they are.
  std::vector<Recorded> recorded;
  for (int i = 0; i < fRuns.Count(); ++i) {
    XATextRun* run = GetRun(i);
    if (!run->TopBit()) continue;
    if (!run->IsVisible()) SetVisible(true);
    recorded.push_back({PDETextRunGetCharOffset(text, i), PDETextRunGetNumChars(text, i)});
  }
  XAElementMap* map = fParent != nullptr ? fParent->GetElementMap() : nullptr;
  // Holds the clip while the old run elements are gone and the new ones do not exist yet;
  // ReleaseClip below ends this.
  if (fClip != nullptr && map != nullptr) map->AddClipRef(fClip);
  DeleteRuns();
  for (const Recorded& r : recorded) {
    for (ASInt32 k = 0; k < r.count; ++k) {
      // For a run of 5 characters starting at character 10, a split wanted at k = 2 is made at
      // character 12.
      if (splitBefore(text, r.first, k, r.count)) PDETextSplitRunAt(text, r.first + k);
    }
  }
  BuildRuns();
  if (fClip != nullptr && map != nullptr) map->ReleaseClip(fClip);
  ASInt32 previous = -1;
  for (const Recorded& r : recorded) {
    for (ASInt32 k = 0; k < r.count; ++k) {
      const ASInt32 run = PDETextGetRunForChar(text, r.first + k);
      // PushBit adds an entry with each call, so a piece of several characters must be pushed once
      // only, or one PopBit would not deselect it.
      if (selectEachPieceOnce && run == previous) continue;
      previous = run;
      if (XATextRun* piece = GetRun(run)) piece->PushBit(true);
    }
  }
  Drop(lifted);
}

void XAText::SplitSelectedRunsIntoCharacters() {
  // Each character becomes a run of its own, so pushing once per character is also once per piece,
  // and the check for repeats is not needed.
  SplitSelectedRuns([](PDEText, ASInt32, ASInt32, ASInt32) { return true; }, false);
}

bool XAText::PartsWordBefore(PDEText text, ASInt32 first, ASInt32 k, ASInt32 count) {
  // A run already begins here, so there is nothing to part.
  if (k == 0) return false;
  const ASInt32 c = first + k;
  // Words that the file parted by moving the pen, not by a space.
  if (IsWordGapBefore(text, c)) return true;
  // A space at the very end is not cut off: "ab " stays whole, while "ab cd" is parted before the
  // space into "ab" and " cd".
  if (k == count - 1) return false;
  // The first call, with a null buffer, gives the length of the character's code; the second
  // fetches the bytes.
  const ASInt32 n = PDETextGetText(text, kPDETextChar, c, nullptr);
  std::vector<ASUns8> bytes(static_cast<size_t>(n > 0 ? n : 0));
  if (n > 0) PDETextGetText(text, kPDETextChar, c, bytes.data());
  const GBytes codes(bytes.data(), static_cast<int32_t>(bytes.size()));
  if (n == 1 && bytes[0] == ' ') return true;
  // Codes other than the single byte for a space are left to the font, which knows its own
  // encoding.
  return XAFont::IsSpaceCode(codes, PDETextGetFont(text, kPDETextChar, c));
}

bool XAText::HasWordsToPart(PDEText text, ASInt32 run) {
  const ASInt32 first = PDETextRunGetCharOffset(text, run), count = PDETextRunGetNumChars(text, run);
  // Starts at 1 because PartsWordBefore is false for 0. The text is only read, so this can be
  // asked before a split.
  for (ASInt32 k = 1; k < count; ++k)
    if (PartsWordBefore(text, first, k, count)) return true;
  return false;
}

void XAText::SplitSelectedRunsAtSpaces() { SplitSelectedRuns(&XAText::PartsWordBefore, true); }

void XAText::SplitRunAt(int32_t runIndex, int32_t offset) {
  PDEText text = GetHostText();
  const Lifted lifted = Lift();
  // The map comes from the clip here and not from the parent, so the clip is held even for a text
  // without one.
  XAElementMap* map = fClip != nullptr ? fClip->GetElementMap() : nullptr;
  if (map != nullptr) map->AddClipRef(fClip);
  DeleteRuns();
  // The offset counts characters within the run: with a run starting at character 10, an offset of
  // 3 splits at 13. The run elements are deleted by now, so the index is used on the host text.
  PDETextSplitRunAt(text, PDETextRunGetCharOffset(text, runIndex) + offset);
  BuildRuns();
  if (map != nullptr) map->ReleaseClip(fClip);
  Drop(lifted);
}

// ---- Layout of the text tools ------------------------------------------------------

bool XAText::StoreLayout(XATextLayout* layout) {
  // A layout made before would be lost: the text owns it.
  if (fLayout != layout) delete fLayout;
  // Ownership passes to the text; storing the same layout again does not delete it, thanks to the
  // test above.
  fLayout = layout;
  // Called on the node itself so that only the text is selected and marked; the overrides would
  // pass it to the runs.
  XANode::PushBit(true);
  XANode::SetMark(true);
  return XANode::GetMark();
}

namespace {
XATextLayoutArgs LayoutArgs(AVPageView view, const ASFixedPoint& point, const ASFixedMatrix& pageToLayout,
                            const ASFixedRect& frame) {
  XATextLayoutArgs args;
  args.view = view;
  args.point = point;
  args.pageToLayout = pageToLayout;
  args.frame = frame;
  return args;
}
}  // namespace

bool XAText::MakeLayout(const XATextLayoutArgs& args) {
  // Whatever the maker returns replaces the former layout, which StoreLayout deletes.
  return StoreLayout(gLayoutMaker != nullptr ? gLayoutMaker(*this, args) : nullptr);
}

bool XAText::CreateLineLayout(AVPageView view, const ASFixedPoint& point, const ASFixedMatrix& pageToLayout,
                              const ASFixedRect& frame, bool vertical) {
  XATextLayoutArgs args = LayoutArgs(view, point, pageToLayout, frame);
  args.vertical = vertical;
  return MakeLayout(args);
}

bool XAText::CreateParagraphLayout(AVPageView view, const ASFixedPoint& point, const ASFixedMatrix& pageToLayout,
                                   const ASFixedRect& frame, int32_t alignment, ASFixed indent) {
  XATextLayoutArgs args = LayoutArgs(view, point, pageToLayout, frame);
  args.paragraph = true;
  args.alignment = alignment;
  // The text keeps the alignment in its own paragraph settings too, apart from the arguments given
  // to the layout.
  fParagraph.SetAlignment(alignment);
  args.indent = indent;
  return MakeLayout(args);
}

void XAText::DeleteLayout() {
  // Without a layout, the mark and the selection are left as they are.
  if (fLayout == nullptr) return;
  delete fLayout;
  fLayout = nullptr;
  XANode::SetMark(false);
  XANode::PushBit(false);
}
