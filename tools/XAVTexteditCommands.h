// The undoable steps of the text tools: starting an edit (copies of the
// clicked runs, one run per character, or an empty text put on the page),
// opening and closing the edit on a text, moving or resizing the paragraph
// frame, and replacing characters (typing, Backspace, Delete, overtyping).
// Each changed text keeps a copy of the command for undo and redo.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "foundation/base/GText.h"
#include "operations/framework/XAVChangeBases.h"
#include "tools/XATextEditLayout.h"

class XAVAddObjects;
class XAVKindSelection;
class XAVRemoveSelection;
class XAVSelectLastAddedObjects;
class XAVSequenceSeparator;
class XAVSplitInCharacters;
class XAVTexteditCommand;

// Puts the text to be edited on the page and opens the edit on it. By
// itself it changes nothing: a sequence runs its members in order.
class XAVStartTextedit : public XAVTextChange {
 public:
  // Takes the begin-edit command; the host text is acquired. It goes into
  // the page's container of that number (Add Objects' numbers) at the index:
  // by default on top of the page's content. A rest (acquired) goes in at
  // the same index right after it: the part of a text object that follows
  // the edited line, which the start takes out of it with the line.
  XAVStartTextedit(bool newText, PDEText text, XAVTexteditCommand* beginEdit, int32_t container = 1,
                   int32_t index = -3, PDEText rest = nullptr);
  // A copy has no members.
  XAVStartTextedit(const XAVStartTextedit& other);
  XAVStartTextedit& operator=(const XAVStartTextedit&) = delete;
  ~XAVStartTextedit() override;
  XAVOperation* Clone() const override { return new XAVStartTextedit(*this); }
  uint32_t GetObjectMask() const override { return 0; }
  void GetDescription(GText& out) const override;
  // The separator and Remove Selection (existing text only), the page
  // selection, Add Objects of the rest (when there is one) and of the text,
  // Select Last Added Objects, the split into characters (existing text
  // only) and the begin-edit command.
  GPtrArray* GetDependencies() override;

 private:
  bool fNewText;
  PDEContent fContent = nullptr;
  std::unique_ptr<XAVSequenceSeparator> fSeparator;
  std::unique_ptr<XAVRemoveSelection> fRemoveOld;
  std::unique_ptr<XAVKindSelection> fSelectPage;
  std::unique_ptr<XAVAddObjects> fAddRest;
  std::unique_ptr<XAVAddObjects> fAddText;
  std::unique_ptr<XAVSelectLastAddedObjects> fSelectAdded;
  std::unique_ptr<XAVSplitInCharacters> fSplitRuns;
  std::unique_ptr<XAVTexteditCommand> fBeginEdit;
};

// Opens (line or paragraph mode) or closes the edit on the first text
// element the walk reaches.
class XAVTexteditCommand : public XAVTextChange {
 public:
  enum Kind : int32_t { kEnd = 0, kBeginLine = 1, kBeginParagraph = 2 };
  XAVTexteditCommand();
  XAVTexteditCommand(AVPageView view, ASInt32 x, ASInt32 y, const ASFixedMatrix& pageToLayout,
                     const ASFixedRect& frame, bool vertical);
  XAVTexteditCommand(AVPageView view, ASInt32 x, ASInt32 y, const ASFixedMatrix& pageToLayout,
                     const ASFixedRect& frame, int32_t alignment, ASFixed indent, bool vertical);
  XAVTexteditCommand(const XAVTexteditCommand& other);
  XAVOperation* Clone() const override { return new XAVTexteditCommand(*this); }
  uint32_t GetObjectMask() const override { return kTextKind; }
  bool TakeTextWhole(XAElement&) const override { return true; }
  // The walk stops after the first text the command acted on.
  bool ContinueWalk() override { return fElement == nullptr; }
  // Opening or closing the edit leaves the page's content as it is.
  bool ChangesPageContent() const override { return false; }
  bool ApplyNewValue(XANode& element) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;
  XAText* GetEditedElement() const { return fElement; }

 private:
  void Begin(XAText& text, bool again);
  void End(XAText& text);

  int32_t fKind;
  AVPageView fPageView = nullptr;
  ASInt32 fX = 0, fY = 0;
  ASFixedRect fFrame{};
  ASFixedMatrix fPageToLayout{fixedOne, 0, 0, fixedOne, 0, 0};
  int32_t fAlignment = 1;
  bool fVertical = false;
  ASFixed fIndent = 0;
  // 1 horizontal line, 2 paragraph, 3 vertical line: what an end closed.
  int32_t fSavedMode = 1;
  XAText* fElement = nullptr;
};

// Moves the paragraph frame (kind 0) or one of its edges (1 left, 2 right).
class XAVTexteditAreaCommand : public XAVTextChange {
 public:
  XAVTexteditAreaCommand(int32_t kind, ASFixed dx, ASFixed dy);
  XAVTexteditAreaCommand(const XAVTexteditAreaCommand& other);
  XAVOperation* Clone() const override { return new XAVTexteditAreaCommand(*this); }
  uint32_t GetObjectMask() const override { return kTextKind; }
  bool TakeTextWhole(XAElement&) const override { return true; }
  void GetDescription(GText& out) const override;
  bool ApplyNewValue(XANode& element) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  int32_t fKind = 0;
  ASFixedRect fNewFrame{};
  ASFixedRect fOldFrame{};
  ASFixed fDx = 0, fDy = 0;
};

// Replaces count characters at a position by the typed text (one
// character): 1108 inserts, 1109 deletes, 1110 replaces. Typed where the
// caret stands after the character before the position, the new character
// goes on with that one's look right after it, also where a word gap parts
// it from the next.
class XAVTexteditReplace : public XAVTextChange {
 public:
  XAVTexteditReplace(int32_t position, int32_t count, const GText& text, bool afterPrevious = false);
  XAVTexteditReplace(const XAVTexteditReplace& other);
  XAVOperation* Clone() const override { return new XAVTexteditReplace(*this); }
  uint32_t GetObjectMask() const override { return kTextKind; }
  bool TakeTextWhole(XAElement&) const override { return true; }
  bool ApplyNewValue(XANode& element) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

  void PrepareRecords(XATextEditLayout& layout);
  void ReplaceCharacters(XAText& element, const std::vector<XACharacterRecord>& in,
                         const std::vector<XACharacterRecord>& out) {
    ReplaceAt(element, fPosition, in, out);
  }
  const std::vector<XACharacterRecord>& NewRecords() const { return fNewRecords; }
  const std::vector<XACharacterRecord>& OldRecords() const { return fOldRecords; }

 private:
  int32_t fPosition;
  int32_t fCount;
  GText fText;
  bool fAfterPrevious;
  std::vector<XACharacterRecord> fNewRecords;
  std::vector<XACharacterRecord> fOldRecords;
  // The hyphens the change dropped (a word broken at a line's end that the
  // reflow sets whole inside a line), ascending, each where it stood after
  // the characters were replaced.
  std::vector<std::pair<int32_t, XACharacterRecord>> fDroppedHyphens;
  void ReplaceAt(XAText& element, int32_t position, const std::vector<XACharacterRecord>& in,
                 const std::vector<XACharacterRecord>& out);
  void DropBreakHyphens(XATextEditLayout& layout);
  void PutHyphensBack(XAText& element);
  void DropHyphensAgain(XAText& element);
  // The text's matrix when the records were taken: their text matrices are
  // in its space. A text read again since (its page given back whole by an
  // undo) may hold its characters under another matrix, the page's
  // placement folded into it.
  ASFixedMatrix fRecordsFrame{fixedOne, 0, 0, fixedOne, 0, 0};
};

// The descriptions of the text commands (at start-up).
void RegisterTexteditTexts();
