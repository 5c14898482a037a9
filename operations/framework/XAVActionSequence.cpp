/*
 * Holds the operations of an edit and turns them into the flat list that is run. Building works on
 * a copy of the item list: it first adds the operators the mode needs, then replaces each item by
 * its dependencies. The result points to the same operations as the source and owns only the added
 * ones, so the source items must outlive it. Validation is a separate pass over the unexpanded
 * items and has to be asked for by the caller.
 */
#include "operations/framework/XAVActionSequence.h"

#include <memory>

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVOperation.h"

namespace {
XAVSeparatorMaker gSeparatorMaker = nullptr;
XAVOperatorMaker gOperatorMaker = nullptr;

constexpr uint32_t kCorrectText = 14700;
constexpr uint32_t kOrFaultText = 14701;
// An item that refuses without saying why still names its line.
constexpr uint32_t kIncompleteText = 14513;
constexpr uint32_t kAndFaultText = 14702;
constexpr uint32_t kNotFaultText = 14703;
constexpr uint32_t kOrText = 400040;
constexpr uint32_t kAndText = 400045;
constexpr uint32_t kNotText = 400050;

// Expansion follows the dependency lists; a list that leads back to an
// operation being expanded would never end, so such an entry stands for
// itself.
void Expand(XAVOperation* operation, GPtrArray& out, GPtrArray& open) {
  // No list at all means that the operation stands for itself; an empty list means that it expands
  // to nothing. If A lists B and A, and B has no list, the result is B, A.
  std::unique_ptr<GPtrArray> deps(operation->GetDependencies());
  if (!deps) {
    out.Append(operation);
    return;
  }
  open.Append(operation);
  for (int i = 0; i < deps->Count(); ++i) {
    auto* d = static_cast<XAVOperation*>((*deps)[i]);
    if (d == operation || open.IndexOf(d) >= 0)
      out.Append(d);
    else
      Expand(d, out, open);
  }
  // Only operations still being expanded are held back. One that is reached again by a separate
  // branch is expanded again.
  open.RemoveAt(open.Count() - 1);
}
}  // namespace

void SetSequenceSeparatorMaker(XAVSeparatorMaker maker) { gSeparatorMaker = maker; }
void SetSelectionOperatorMaker(XAVOperatorMaker maker) { gOperatorMaker = maker; }

XAVActionSequence::~XAVActionSequence() {
  for (int i = 0; i < fOwned.Count(); ++i) delete static_cast<XAVOperation*>(fOwned[i]);
}

void XAVActionSequence::Assign(const XAVActionSequence& other) {
  fMode = other.fMode;
  fFirstPage = other.fFirstPage;
  fLastPage = other.fLastPage;
  fTypeCode = other.fTypeCode;
  // Both sequences now point to the same operations, so clearing either one leaves the other with
  // deleted items.
  fItems.Assign(other.fItems);
}

void XAVActionSequence::Append(XAVOperation* operation) { fItems.Append(operation); }
void XAVActionSequence::AppendLight(XAVLightOperation* operation) { fItems.Append(new XAVItemWrapper(operation)); }
// An index outside the list puts the item at the nearer end.
void XAVActionSequence::Insert(int32_t index, XAVOperation* operation) {
  fItems.Insert(index < 0 ? 0 : index > fItems.Count() ? fItems.Count() : index, operation);
}
void XAVActionSequence::InsertLight(int32_t index, XAVLightOperation* operation) {
  Insert(index, new XAVItemWrapper(operation));
}
void XAVActionSequence::Adopt(XAVOperation* operation) { fOwned.Append(operation); }

void XAVActionSequence::Clear() {
  // Meant for the sequence whose items belong to it, wrappers made by AppendLight included; an
  // evaluation list must not be cleared, since its items belong elsewhere.
  for (int i = 0; i < fItems.Count(); ++i) delete static_cast<XAVOperation*>(fItems[i]);
  fItems.RemoveAll();
}

void XAVActionSequence::SetParameters(int32_t mode, int32_t firstPage, int32_t lastPage) {
  fMode = mode;
  fFirstPage = firstPage;
  fLastPage = lastPage;
}

GPtrArray* XAVActionSequence::ExpandDependencies(XAVOperation* operation) {
  auto* out = new GPtrArray;
  GPtrArray open;
  Expand(operation, *out, open);
  return out;
}

XAVActionSequence* XAVActionSequence::BuildEvaluationList() const { return Build(nullptr); }
XAVActionSequence* XAVActionSequence::BuildEvaluationList2(GArray<int32_t>& lines) const { return Build(&lines); }

XAVActionSequence* XAVActionSequence::Build(GArray<int32_t>* lines) const {
  auto* result = new XAVActionSequence(fTypeCode, fMode, fFirstPage, fLastPage);
  GPtrArray work;
  work.Assign(fItems);
  // Runs parallel to the work list and gives each entry its index in the source, so both must be
  // changed together, as insert does.
  GArray<int32_t> origin;
  for (int i = 0; i < work.Count(); ++i) origin.Append(i);
  auto insert = [&](int at, XAVOperation* added) {
    work.Insert(at, added);
    origin.InsertAt(at, -1);
    result->Adopt(added);
  };
  if (fMode == 2) {
    int32_t previous = 0;
    for (int i = 0; i < work.Count(); ++i) {
      const int32_t kind = static_cast<XAVOperation*>(work[i])->GetKind();
      // At the end of each selection run a separator and an AND go in before the next item.
      // Selection S and action X become S, separator, AND, X, with origins 0, -1, -1, 1; the step
      // of 2 leaves i on X again.
      if (kind != kSelectionOperation && previous == kSelectionOperation && gSeparatorMaker && gOperatorMaker) {
        insert(i, gSeparatorMaker());
        insert(i + 1, gOperatorMaker(kAndOperator));
        i += 2;
      }
      previous = kind == kSelectionOperation ? kSelectionOperation : 2;
    }
  } else if (work.Count() > 0 && static_cast<XAVOperation*>(work[0])->GetKind() != kSelectionOperation &&
             gOperatorMaker) {
    // Outside mode 2, a list that does not begin with a selection gets a select-all operator in
    // front, so that its first item has nodes to act on.
    insert(0, gOperatorMaker(kSelectAllOperator));
  }
  if (lines) lines->RemoveAll();
  for (int i = 0; i < work.Count(); ++i) {
    std::unique_ptr<GPtrArray> expanded(ExpandDependencies(static_cast<XAVOperation*>(work[i])));
    for (int j = 0; j < expanded->Count(); ++j) {
      result->Append(static_cast<XAVOperation*>((*expanded)[j]));
      // Everything an item expands to carries that item's index, so a line can occur several
      // times.
      if (lines) lines->Append(origin[i]);
    }
  }
  return result;
}

int32_t XAVActionSequence::ValidateConditions(GText& message, int32_t* line) const {
  CopyLocalizedText(kCorrectText, message);
  if (line) *line = -1;
  // Counts the selection results on the stack, as the postfix logic would leave them.
  int32_t depth = 0;
  for (int32_t n = 1; n <= fItems.Count(); ++n) {
    const XAVOperation* item = At(n - 1);
    int32_t result = kConditionsCorrect;
    GText fault;
    if (!item->Validate(fault)) {
      result = kItemFaulty;
      message = fault;
      if (message.IsEmpty()) CopyLocalizedText(kIncompleteText, message);
    } else if (item->GetKind() == kSelectionOperation) {
      GText name;
      item->GetName(name);
      // Operators are known by their localised names alone, so an operator item must report
      // exactly these texts.
      if (name == GetLocalizedText(kOrText) || name == GetLocalizedText(kAndText)) {
        if (depth < 2) {
          result = kConditionsFaulty;
          CopyLocalizedText(name == GetLocalizedText(kOrText) ? kOrFaultText : kAndFaultText, message);
        } else {
          --depth;
        }
      } else if (name == GetLocalizedText(kNotText)) {
        // NOT changes the top result in place, so it needs one and leaves the depth as it is.
        if (depth < 1) {
          result = kConditionsFaulty;
          CopyLocalizedText(kNotFaultText, message);
        }
      } else {
        ++depth;
      }
    }
    if (result != kConditionsCorrect) {
      // Line numbers count from 1 and are filled into an item's own message as well. Checking ends
      // at the first fault.
      GText number(n);
      message.Format1(number);
      if (line) *line = n;
      return result;
    }
  }
  return kConditionsCorrect;
}

void XAVActionSequence::DescribeFirstAction(GText& out) const {
  out.Clear();
  for (int i = 0; i < fItems.Count(); ++i) {
    if (At(i)->GetKind() == kSelectionOperation) continue;
    At(i)->GetDescription(out);
    return;
  }
}
