/*
 * Keeps the entries and the current choice of list boxes, tabbed lists, pop-up menus and tab
 * pages. A UIEntryList holds the texts and reads the first ones from the layout; the control
 * beside it holds an index into them, -1 for no choice, and must correct it whenever entries come
 * or go. What the user chooses by TakeUserValue or by key is checked, stored and only then
 * broadcast. PopupMenu keeps two indexes, the native choice and the stored value, and
 * EntriesChanged and HotSpotAction copy the first to the second.
 */
#include "ui/toolkit/ListControls.h"

#include <algorithm>

#include "foundation/base/GLocalizedText.h"
#include "platform/win/Windows.h"
#include "ui/toolkit/SurroundFrame.h"

namespace {
enum : int32_t {
  kTagTextStyle = 3,
  kTagAttributes = 6,
  kTagStringList = 7,
  kTagMinValue = 18,
  kTagDoubleClickMessage = 29,
  kTagNumColumns = 40,
  kTagColumnPos = 41,
};
enum : int32_t { kAtHasFocusBox = 0x200, kAtVolatileSelection = 0x800 };
// More entries than any layout lists are taken for a damaged table.
constexpr int32_t kMostEntries = 1000;
// The width the stand-in's text takes per character, and a scroll bar's.
constexpr int32_t kCharWidth = 7, kScrollBarWidth = 16;
// The entry text that stands for a separator, kept as an empty entry.
GText EntryOf(const GText& text) { return text == GText("QsDt") ? GText() : text; }

// The style passed in is the default; if the tag occurs more than once, the last one wins.
int32_t ReadTextStyle(const int32_t* tags, int32_t style) {
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next())
    if (entry.Tag() == kTagTextStyle) style = entry.Value(0);
  return style;
}

// The new index of a choice after the entry at `index` went.
int32_t AfterDeletion(int32_t choice, int32_t index) {
  // With entry 1 deleted, choice 3 becomes 2, choice 0 stays and choice 1 becomes -1. No choice
  // (-1) stays -1, as the callers pass only valid indexes.
  if (choice == index) return -1;
  return choice > index ? choice - 1 : choice;
}
}  // namespace

// ---- entries ------------------------------------------------------------------

GText UIEntryList::Text(int32_t index) const {
  // An index out of range gives an empty text, the same as a separator entry does.
  return index >= 0 && index < Count() ? fEntries[static_cast<size_t>(index)] : GText();
}

void UIEntryList::SetText(int32_t index, const GText& text) {
  if (index >= 0 && index < Count()) fEntries[static_cast<size_t>(index)] = text;
}

int32_t UIEntryList::Find(const GText& text) const {
  // Among equal entries the first is found.
  for (int32_t i = 0; i < Count(); ++i)
    if (fEntries[static_cast<size_t>(i)] == text) return i;
  return -1;
}

void UIEntryList::Insert(int32_t position, const GText& text) {
  // A position past the end appends and a negative one inserts at the front.
  position = std::clamp(position, 0, Count());
  fEntries.insert(fEntries.begin() + position, text);
}

void UIEntryList::Delete(int32_t index) {
  if (index >= 0 && index < Count()) fEntries.erase(fEntries.begin() + index);
}

// Reads two kinds of layout entries, in this order. For menus only, the minimum-value tag gives a
// base number whose texts begin one above it: base 500 reads 501, 502 and so on up to the first
// empty text. The string-list tag then reads from its number itself, 500, 501 and so on, until a
// text is not found.
void UIEntryList::AppendLayoutEntries(const int32_t* tags, bool menu) {
  for (UITagCursor entry(tags); menu && !entry.AtEnd(); entry.Next()) {
    if (entry.Tag() != kTagMinValue || entry.Value(0) == 0) continue;
    for (int32_t i = 1; i <= kMostEntries; ++i) {
      const GText& text = GetLocalizedText(static_cast<uint32_t>(entry.Value(0) + i));
      if (text.Length() == 0) break;
      // A single hyphen-minus is a separator.
      Append(text == GText("-") ? GText() : text);
    }
  }
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    if (entry.Tag() != kTagStringList) continue;
    GText text;
    for (int32_t i = 0; i < kMostEntries; ++i) {
      if (!FindLanguageText(GText("Neutral"), static_cast<uint32_t>(entry.Value(0) + i), text)) break;
      // In a menu an empty text is a separator and the reading goes on; in the other controls it
      // ends the list.
      if (!menu && text.Length() == 0) break;
      Append(text);
    }
  }
}

// ---- ListBox ------------------------------------------------------------------

ListBox::ListBox(int32_t classCode, const int32_t* tags, int32_t id) : UIViewObject(classCode, tags, id) {
  fTextStyle = ReadTextStyle(tags, 4010);
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    // Only the flag is set here; the frame itself is made by TookFocus when the focus first
    // arrives.
    if (entry.Tag() == kTagAttributes && (entry.Value(0) & kAtHasFocusBox)) fFocusFrame = true;
    if (entry.Tag() == kTagDoubleClickMessage) fDoubleClickMessage = entry.Value(0);
  }
  fEntries.AppendLayoutEntries(tags, false);
  MakeFocusHandler();
}

ListBox::ListBox(const int32_t* tags, int32_t id) : ListBox(kClassListBox, tags, id) {}

// The list owns its surround frame; deleting a null pointer is harmless when none was made.
ListBox::~ListBox() { delete fSurround; }

void ListBox::SetFocusFrame(bool on) {
  fFocusFrame = on;
  if (on && !fSurround) {
    fSurround = new SurroundFrame(*this, &fSurround);
    if (!IsFocusFrameShown()) fSurround->Hide();
  } else if (!on && fSurround) {
    // Invalidated while the frame still exists, since afterwards there is no object left to ask.
    fSurround->Invalidate();
    delete fSurround;
  }
}

void ListBox::TookFocus() {
  if (fFocusFrame && !fSurround) SetFocusFrame(true);
  if (!fSurround || !IsVisible()) return;
  // Placed before it is shown, because the list may have moved or changed size since the frame was
  // last visible.
  fSurround->Place();
  fSurround->Show();
  fSurround->Invalidate();
}

void ListBox::LostFocus() {
  if (!fSurround) return;
  fSurround->Invalidate();
  fSurround->Hide();
}

void ListBox::SetValue(int32_t value) {
  // An index out of range clears the selection instead of keeping the old one.
  fSelected = value >= 0 && value < fEntries.Count() ? value : -1;
  Invalidate();
}

void ListBox::InsertItem(int32_t position, const GText& text) {
  // Clamped before the comparison below: a negative position would otherwise count an empty
  // selection of -1 up to 0.
  position = std::clamp(position, 0, fEntries.Count());
  fEntries.Insert(position, text);
  // The selection stays with its entry: with 2 selected, inserting at 2 makes it 3, inserting at 3
  // leaves it.
  if (fSelected >= position) ++fSelected;
  UpdateLiveWindow();
}

void ListBox::DeleteItem(int32_t index) {
  if (index < 0 || index >= fEntries.Count()) return;
  fEntries.Delete(index);
  fSelected = AfterDeletion(fSelected, index);
  UpdateLiveWindow();
}

void ListBox::DeleteAllItems() {
  fEntries.DeleteAll();
  fSelected = -1;
  UpdateLiveWindow();
}

void ListBox::AppendItemsFrom(const ListBox& other) {
  for (int32_t i = 0; i < other.GetItemCount(); ++i) AppendItem(other.GetItemText(i));
}

void ListBox::SendSelectionMessage(bool doubleClick) {
  // The data points to this local variable, so it is valid only while the broadcast runs and a
  // receiver must not keep the pointer.
  int32_t message = doubleClick ? fDoubleClickMessage : GetId();
  BroadcastMessage(message, &message);
}

void ListBox::TakeUserValue(int32_t value) {
  if (!IsEnabled() || value < 0 || value >= fEntries.Count()) return;
  // Choosing the selected entry again sends the id too, whereas HandleKey sends it only when the
  // selection moves.
  fSelected = value;
  SendSelectionMessage(false);
}

void ListBox::DoubleClick() {
  if (IsEnabled() && fDoubleClickMessage != 0) SendSelectionMessage(true);
}

// Returns true when the key was used, even if nothing moved; other keys, and all while Ctrl is
// down, are left to the caller. In an empty list last is -1, so each movement ends at -1.
bool ListBox::HandleKey(const UIKeyMessage& event) {
  if (IsControlKeyDown() || event.message != WM_KEYDOWN) return false;
  const int32_t last = fEntries.Count() - 1;
  int32_t to = fSelected;
  switch (event.wParam) {
    case kKeyUp: to = fSelected > 0 ? fSelected - 1 : fSelected; break;
    case kKeyDown: to = fSelected < last ? fSelected + 1 : fSelected; break;
    case kKeyHome: to = last >= 0 ? 0 : -1; break;
    case kKeyEnd: to = last; break;
    case kKeyEnter:
      // Enter acts as a double click, and it counts as used even when there is no selection or no
      // message to send.
      if (last >= 0 && fSelected >= 0 && fDoubleClickMessage != 0) SendSelectionMessage(true);
      return true;
    default:
      return false;
  }
  if (to != fSelected) {
    fSelected = to;
    // A list with id 0 moves its selection without sending anything.
    if (GetId() != 0) SendSelectionMessage(false);
  }
  return true;
}

// ---- TabListBox ---------------------------------------------------------------

TabListBox::TabListBox(const int32_t* tags, int32_t id) : ListBox(kClassTabListBox, tags, id) {
  // Marks the columns that got a position of their own, since a position of 0 is valid and cannot
  // serve as the mark.
  bool given[16] = {};
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    if (entry.Tag() == kTagNumColumns) fColumnCount = std::clamp(entry.Value(0), 1, 16);
    if (entry.Tag() == kTagColumnPos && entry.Value(0) >= 0 && entry.Value(0) < 16) {
      fColumns[entry.Value(0)] = entry.Value(1);
      given[entry.Value(0)] = true;
    }
  }
  // Done after all tags are read, as the column count may follow the positions. Columns without a
  // position are spread evenly: a width of 300 and 3 columns give 0, 100 and 200.
  for (int32_t j = 0; j < fColumnCount; ++j)
    if (!given[j]) fColumns[j] = j * GetWidth() / fColumnCount;
}

namespace {
// Cuts a row into one piece more than it has tabs, keeping empty pieces: "a\t\tb" gives "a", ""
// and "b", and an empty row gives one empty piece. SetCell depends on this to join the row again
// without shifting cells.
std::vector<GText> SplitAtTabs(GText row) {
  std::vector<GText> pieces;
  int32_t start = 0;
  for (;;) {
    const int32_t tab = row.FindChar(u'\t', start);
    GText piece;
    row.Mid(piece, start, (tab < 0 ? row.Length() : tab) - start);
    pieces.push_back(piece);
    if (tab < 0) return pieces;
    start = tab + 1;
  }
}
}  // namespace

GText TabListBox::GetCell(int32_t row, int32_t column) const {
  if (row < 0 || row >= GetItemCount() || column < 0) return GText();
  const std::vector<GText> pieces = SplitAtTabs(GetItemText(row));
  return column < static_cast<int32_t>(pieces.size()) ? pieces[static_cast<size_t>(column)] : GText();
}

void TabListBox::SetCell(int32_t row, int32_t column, const GText& text) {
  if (row < 0 || row >= GetItemCount() || column < 0) return;
  std::vector<GText> pieces = SplitAtTabs(GetItemText(row));
  // A cell the row does not have is not added: in "a\tb" only columns 0 and 1 can be set.
  if (column >= static_cast<int32_t>(pieces.size())) return;
  pieces[static_cast<size_t>(column)] = text;
  GText joined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) joined.Append(GText("\t"));
    joined.Append(pieces[i]);
  }
  SetItemText(row, joined);
}

void TabListBox::SetColumnPositions(const int32_t* positions, int32_t count) {
  // Taken as a whole or not at all; a refused call leaves the old positions and count.
  if (!positions || count < 1 || count > 16) return;
  std::copy(positions, positions + count, fColumns);
  fColumnCount = count;
}

int32_t TabListBox::GetColumnPosition(int32_t index) const {
  return index >= 0 && index < fColumnCount ? fColumns[index] : -1;
}

// ---- PopupMenu ----------------------------------------------------------------

PopupMenu::PopupMenu(const int32_t* tags, int32_t id) : UIValueControl(kClassPopupMenu, tags, id) {
  fTextStyle = ReadTextStyle(tags, 4010);
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    // A volatile menu broadcasts even when the user picks the current entry again; see
    // HotSpotAction.
    if (entry.Tag() == kTagAttributes && (entry.Value(0) & kAtVolatileSelection)) {
      fVolatile = true;
      SetStyleWord(1);
    }
  }
  // The entries must be there before the value is set, because SetValue turns an index past them
  // into -1.
  fEntries.AppendLayoutEntries(tags, true);
  MakeFocusHandler();
  // The layout's Value chooses the entry shown first.
  SetValue(UIValueControl::GetValue());
  EntriesChanged();
}

void PopupMenu::SetValue(int32_t value) {
  fNativeChoice = value >= 0 && value < fEntries.Count() ? value : -1;
  StoreValue(fNativeChoice);
  ValueChanged();
  Invalidate();
}

void PopupMenu::EntriesChanged() {
  int32_t widest = 0;
  for (int32_t i = 0; i < fEntries.Count(); ++i) widest = std::max(widest, fEntries.Text(i).Length() * kCharWidth);
  // A longest entry of 12 characters gives 84; with more than 8 entries the scroll bar makes it
  // 100.
  fDropDownWidth = widest + (fEntries.Count() > 8 ? kScrollBarWidth : 0);
  // The value follows the native choice.
  StoreValue(fNativeChoice);
  UpdateLiveWindow();
}

void PopupMenu::ReplaceItem(int32_t index, const GText& text) {
  if (index < 0 || index >= fEntries.Count()) return;
  const bool chosen = fNativeChoice == index;
  // Works on the entry list directly, since this class's DeleteItem would drop the choice when the
  // chosen entry is replaced.
  fEntries.Delete(index);
  fEntries.Insert(index, EntryOf(text));
  if (chosen) fNativeChoice = index;
  EntriesChanged();
}

void PopupMenu::InsertItem(int32_t position, const GText& text) {
  position = std::clamp(position, 0, fEntries.Count());
  fEntries.Insert(position, EntryOf(text));
  if (fNativeChoice >= position) ++fNativeChoice;
  // The first entry of an empty menu becomes the choice at once, so a filled menu starts with one.
  if (fEntries.Count() == 1) fNativeChoice = 0;
  EntriesChanged();
}

void PopupMenu::DeleteItem(int32_t index) {
  if (index < 0 || index >= fEntries.Count()) return;
  fEntries.Delete(index);
  // Deleting the chosen entry leaves no choice; a neighbour does not take its place.
  fNativeChoice = AfterDeletion(fNativeChoice, index);
  EntriesChanged();
}

void PopupMenu::AppendItems(const std::vector<GText>& texts) {
  const bool wasEmpty = fEntries.Count() == 0;
  for (const GText& text : texts) fEntries.Append(EntryOf(text));
  // Only a menu that was empty gets its first entry chosen; otherwise the present choice stays.
  if (wasEmpty && fEntries.Count() > 0) fNativeChoice = 0;
  EntriesChanged();
}

void PopupMenu::SetItems(const std::vector<GText>& texts) {
  fEntries.DeleteAll();
  fNativeChoice = -1;
  AppendItems(texts);
  fNativeChoice = fEntries.Count() > 0 ? 0 : -1;
  EntriesChanged();
}

void PopupMenu::DeleteAllItems() {
  StoreValue(-1);
  fEntries.DeleteAll();
  fNativeChoice = -1;
  EntriesChanged();
}

void PopupMenu::HotSpotAction(int32_t) {
  // TakeUserValue changes only the native choice, so a difference from the stored value shows that
  // the user picked another entry. Storing before that call would silence the message.
  if (fNativeChoice != GetValue() || fVolatile) {
    StoreValue(fNativeChoice);
    BroadcastValueMessage();
  }
}

void PopupMenu::TakeUserValue(int32_t value) {
  if (!IsEnabled() || value < 0 || value >= fEntries.Count()) return;
  // A separator cannot be chosen.
  if (fEntries.Text(value).Length() == 0) return;
  fNativeChoice = value;
  HotSpotAction(1);
}

bool PopupMenu::HandleKey(const UIKeyMessage& event) {
  if (IsControlKeyDown() || event.message != WM_KEYDOWN) return false;
  const int32_t last = fEntries.Count() - 1;
  // The nearest entry from `from` on in the direction that is no
  // separator; the choice stays where it is when there is none.
  auto choosable = [&](int32_t from, int32_t step) {
    // With "A", a separator and "B", Down from 0 passes 1 and stops at 2. A start outside the
    // entries, as for Up from 0, skips the loop and keeps the choice.
    for (int32_t i = from; i >= 0 && i <= last; i += step)
      if (fEntries.Text(i).Length() != 0) return i;
    return fNativeChoice;
  };
  int32_t to = fNativeChoice;
  switch (event.wParam) {
    case kKeyUp: to = choosable(fNativeChoice - 1, -1); break;
    case kKeyDown: to = choosable(fNativeChoice + 1, 1); break;
    case kKeyHome: to = last >= 0 ? choosable(0, 1) : -1; break;
    case kKeyEnd: to = choosable(last, -1); break;
    default: return false;
  }
  // The key is used up but nothing is sent when the value stays, in a volatile menu as well.
  if (to == GetValue()) return true;
  fNativeChoice = to;
  StoreValue(to);
  if (GetId() != 0) BroadcastValueMessage();
  return true;
}

// ---- TabPages -----------------------------------------------------------------

TabPages::TabPages(const int32_t* tags, int32_t id) : UIValueControl(kClassTabPages, tags, id) {
  fTextStyle = ReadTextStyle(tags, 4030);
  fEntries.AppendLayoutEntries(tags, false);
  SetValue(UIValueControl::GetValue());
}

void TabPages::SetValue(int32_t value) {
  // An index out of range means that no page is chosen.
  StoreValue(value >= 0 && value < fEntries.Count() ? value : -1);
  ValueChanged();
  Invalidate();
}

void TabPages::DeleteItem(int32_t index) {
  if (index < 0 || index >= fEntries.Count()) return;
  fEntries.Delete(index);
  // The current page keeps its entry when an earlier one goes; deleting the current page itself
  // leaves -1.
  StoreValue(AfterDeletion(GetValue(), index));
  UpdateLiveWindow();
}

void TabPages::DeleteAllItems() {
  fEntries.DeleteAll();
  StoreValue(-1);
  UpdateLiveWindow();
}

void TabPages::TakeUserValue(int32_t value) {
  // Choosing the current page again sends nothing, unlike in a ListBox.
  if (!IsEnabled() || value < 0 || value >= fEntries.Count() || value == GetValue()) return;
  StoreValue(value);
  BroadcastValueMessage();
}
