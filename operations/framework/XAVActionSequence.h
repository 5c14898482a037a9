// An ordered list of operations that runs as one edit. Selections in a
// sequence combine in postfix order on the nodes' bit stacks (the selection
// operator's OR, AND and NOT), and the actions, checks and gatherers after
// them act on the nodes whose top bit is set. The sequence checks that this
// logic is well formed and expands itself into the evaluation list that the
// edit runs.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"

class XAVOperation;
class XAVLightOperation;

// The items that evaluation lists insert come from the layers that own them:
// the edit actions install the sequence separator, the selections the
// selection operator. Without them nothing is inserted.
using XAVSeparatorMaker = XAVOperation* (*)();
using XAVOperatorMaker = XAVOperation* (*)(int32_t op);
void SetSequenceSeparatorMaker(XAVSeparatorMaker maker);
void SetSelectionOperatorMaker(XAVOperatorMaker maker);

// Selection operators.
inline constexpr int32_t kSelectAllOperator = 1;
inline constexpr int32_t kOrOperator = 2;
inline constexpr int32_t kAndOperator = 3;
inline constexpr int32_t kNotOperator = 4;

// Results of ValidateConditions.
inline constexpr int32_t kConditionsCorrect = 0;
inline constexpr int32_t kConditionsFaulty = 1;
inline constexpr int32_t kItemFaulty = 2;

class XAVActionSequence {
 public:
  // Modes: -1 no page walk, 0 the page range with document visits, 1 the
  // current page, 2 the current page with selection runs combined with the
  // nodes' marks.
  XAVActionSequence(int32_t typeCode, int32_t mode, int32_t firstPage, int32_t lastPage)
      : fMode(mode), fFirstPage(firstPage), fLastPage(lastPage), fTypeCode(typeCode) {}
  XAVActionSequence(const XAVActionSequence&) = delete;
  XAVActionSequence& operator=(const XAVActionSequence&) = delete;
  // Deletes the owned operations only; the items stay with their owner.
  virtual ~XAVActionSequence();

  // Copies the settings and shares the other's items (not copies).
  virtual void Assign(const XAVActionSequence& other);
  virtual void Append(XAVOperation* operation);
  // Wraps the light operation in a new item wrapper that owns it.
  virtual void AppendLight(XAVLightOperation* operation);
  virtual void Insert(int32_t index, XAVOperation* operation);
  virtual void InsertLight(int32_t index, XAVLightOperation* operation);
  // The sequence deletes the operation with itself.
  virtual void Adopt(XAVOperation* operation);

  // Deletes every item and empties the list.
  void Clear();
  void SetParameters(int32_t mode, int32_t firstPage, int32_t lastPage);
  // The code names the edit (text 100000 + code) and its progress (text
  // 120000 + code).
  void SetTypeCode(int32_t code) { fTypeCode = code; }

  int32_t Count() const { return fItems.Count(); }
  XAVOperation* At(int32_t i) const { return static_cast<XAVOperation*>(fItems[i]); }
  GPtrArray& Items() { return fItems; }
  int32_t GetMode() const { return fMode; }
  int32_t GetFirstPage() const { return fFirstPage; }
  int32_t GetLastPage() const { return fLastPage; }
  int32_t GetTypeCode() const { return fTypeCode; }
  int32_t OwnedCount() const { return fOwned.Count(); }

  // The list the edit runs: dependencies expanded, separators and operators
  // added. The caller deletes it after the run; that deletes what it added.
  XAVActionSequence* BuildEvaluationList() const;
  // The same, and for every entry of the result the index of the item it
  // comes from (-1 for added entries).
  XAVActionSequence* BuildEvaluationList2(GArray<int32_t>& lines) const;
  // 0 correct, 1 a fault of the condition logic, 2 an item's own fault; the
  // message names the first faulty line, which goes to line (when given).
  int32_t ValidateConditions(GText& message, int32_t* line) const;
  // The description of the first item that is not a selection; empty when
  // every item is one.
  void DescribeFirstAction(GText& out) const;
  // The operations that running the operation means, in order; the caller
  // owns the list, not the operations.
  static GPtrArray* ExpandDependencies(XAVOperation* operation);

 private:
  XAVActionSequence* Build(GArray<int32_t>* lines) const;

  GPtrArray fItems;
  int32_t fMode;
  int32_t fFirstPage;
  int32_t fLastPage;
  int32_t fTypeCode;
  GPtrArray fOwned;
};
