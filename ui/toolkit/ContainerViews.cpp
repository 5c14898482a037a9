/*
 * Builds three containers from their layout tags and keeps their parts in step. In ScrollView a
 * bar's message goes through the relay to OnBarMessage, which scrolls the child; a resize or a
 * child that reports scrolling goes the other way, through SyncScrollBars, which sets the bars
 * from the child. GroupBox packs its drawing choices into the style word for its getters to
 * unpack. DialogWindow looks up its default button in OnRealized and rings it, so that step runs
 * again when the button changes.
 */
#include "ui/toolkit/ContainerViews.h"

#include <algorithm>
#include <new>

#include "foundation/base/GLocalizedText.h"
#include "ui/toolkit/SurroundFrame.h"
#include "ui/toolkit/ValueControls.h"

namespace {
enum : int32_t {
  kTagText = 2,
  kTagTextStyle = 3,
  kTagDefaultButton = 20,
  kTagCancelButton = 21,
  kTagAlertMessage = 22,
  kTagObjectType = 24,
  kTagDepthFeel = 25,
  kTagTextJustification = 26,
  kTagBackgroundColor = 27,
  kTagScrollIndent = 37,
  kTagScrollViewID = 38,
};
constexpr int32_t kBarThickness = 16;
// Each number is both the bar's id and the message it sends, so OnBarMessage tells the bars apart
// by the message alone.
enum : int32_t { kHorizontalBar = 1, kVerticalBar = 2 };
enum : uint32_t { kBindLeft = 0x1, kBindTop = 0x100, kBindRight = 0x10000, kBindBottom = 0x1000000 };
}  // namespace

// ---- ScrollView ---------------------------------------------------------------

ScrollView::ScrollView(const int32_t* tags, int32_t id) : View(kClassScrollView, tags, id) {
  int32_t indent[4] = {-1, -1, -1, -1};
  bool hasIndent = false;
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    if (entry.Tag() == kTagScrollIndent) {
      for (int32_t i = 0; i < 4; ++i) indent[i] = entry.Value(i);
      hasIndent = true;
    }
    if (entry.Tag() == kTagScrollViewID) fScrolledId = entry.Value(0);
  }
  // The views built inside report to the scroll view first.
  UIListenerList::SetDefaultListener(&fRelay);
  if (!hasIndent) return;
  const auto [left, right, top, bottom] = indent;
  // A negative left or top means no bar of that direction. In a view 200 wide, left 0 and right 16
  // make a horizontal bar from 0 to 184, clear of a vertical one.
  if (left >= 0) fHorizontal = MakeBar(false, left, GetWidth() - right);
  if (top >= 0) fVertical = MakeBar(true, top, GetHeight() - bottom);
}

ScrollView::~ScrollView() {
  // The bars are children and go with the other children; the relay must
  // not hear them go.
  fVertical = fHorizontal = nullptr;
  fScrolled = nullptr;
  // Done here and not left to the base class: children may still report to fRelay, a member that
  // is gone by the time the base destructor runs.
  DeleteAllChildren();
}

ScrollBar* ScrollView::MakeBar(bool vertical, int32_t from, int32_t to) {
  auto* bar = new ScrollBar(vertical);
  // The default listener is fRelay itself by now, so taking it off before adding it keeps the bar
  // from reporting twice.
  bar->RemoveListener(UIListenerList::GetDefaultListener());
  bar->AddListener(&fRelay);
  const int32_t id = vertical ? kVerticalBar : kHorizontalBar;
  bar->SetValueMessage(id);
  AddChild(bar);
  if (vertical) {
    // MoveBy takes a distance, hence the subtraction of the bar's own position. In a view at x =
    // 10 and 200 wide the bar lands at 194.
    bar->MoveBy(GetX() + GetWidth() - kBarThickness - bar->GetX(), GetY() + from - bar->GetY());
    bar->SetSize(kBarThickness, to - from);
    bar->SetBindings(kBindTop | kBindRight | kBindBottom);
  } else {
    bar->MoveBy(GetX() + from - bar->GetX(), GetY() + GetHeight() - kBarThickness - bar->GetY());
    bar->SetSize(to - from, kBarThickness);
    bar->SetBindings(kBindLeft | kBindRight | kBindBottom);
  }
  bar->SetId(id);
  bar->Show();
  return bar;
}

void ScrollView::OnRealized() {
  fScrolled = nullptr;
  for (int i = 0; i < CountChildren() && !fScrolled; ++i)
    if (ChildAt(i)->GetId() == fScrolledId) fScrolled = dynamic_cast<View*>(ChildAt(i));
  SyncScrollBars();
}

void ScrollView::SyncScrollBars() {
  if (!fScrolled) return;
  const int32_t w = fScrolled->GetWidth(), h = fScrolled->GetHeight();
  int32_t cw = 0, ch = 0, x = 0, y = 0, ux = 1, uy = 1;
  fScrolled->GetImageSize(cw, ch);
  fScrolled->GetScrollPosition(x, y);
  fScrolled->GetScrollUnits(ux, uy);
  if (fVertical) {
    // The maximum does not drop below the present position: with a child 200 high, an image shrunk
    // to 250 and y = 100, it is 100 and not 50, so y stays in range.
    fVertical->SetMaxValue(std::max({ch - h, y, 0}));
    fVertical->SetValue(y);
    fVertical->SetLineStep(uy);
    // One unit less than the height, so a page step keeps one unit of the old page in view.
    fVertical->SetPageStep(h - uy);
  }
  if (fHorizontal) {
    fHorizontal->SetMaxValue(std::max({cw - w, x, 0}));
    fHorizontal->SetValue(x);
    fHorizontal->SetLineStep(ux);
    fHorizontal->SetPageStep(w - ux);
  }
}

void ScrollView::ResizeBy(int32_t dw, int32_t dh) {
  View::ResizeBy(dw, dh);
  SyncScrollBars();
}

void ScrollView::OnChildScrolled(UIViewObject* child) {
  if (child && child == fScrolled) SyncScrollBars();
}

void ScrollView::FitChild(UIViewObject* child, bool fillWidth, bool fillHeight) {
  int32_t x = child->GetX(), y = child->GetY(), w = child->GetWidth(), h = child->GetHeight();
  if (fillWidth) {
    x = GetX() + 1;
    w = GetWidth() - 2 - (fVertical ? kBarThickness : 0);
  }
  if (fillHeight) {
    y = GetY() + 1;
    h = GetHeight() - 2 - (fHorizontal ? kBarThickness : 0);
  }
  child->MoveBy(x - child->GetX(), y - child->GetY());
  child->SetSize(w, h);
}

void ScrollView::OnBarMessage(int32_t message, void* data) {
  const bool fromBar = (message == kHorizontalBar && fHorizontal) || (message == kVerticalBar && fVertical);
  if (!fromBar || !fScrolled) {
    BroadcastMessage(message, data);
    return;
  }
  int32_t x = 0, y = 0, ux = 1, uy = 1;
  fScrolled->GetScrollPosition(x, y);
  fScrolled->GetScrollUnits(ux, uy);
  if (message == kHorizontalBar) {
    fScrolled->ScrollTo(fHorizontal->GetValue(), y, true);
    return;
  }
  int32_t v = fVertical->GetValue();
  const int32_t m = fVertical->GetMaxValue();
  // Rounds down to whole units, except less than one unit from the end, where the maximum is taken
  // so that the end can be reached. With a maximum of 100 and a unit of 12, 50 becomes 48 and 90
  // becomes 100. The unit must not be 0.
  v = m - v >= uy ? v / uy * uy : m;
  fVertical->SetValue(v);
  fScrolled->ScrollTo(x, v, true);
}

void ScrollView::TakeUserValue(int32_t value) {
  if (fVertical && IsEnabled()) fVertical->TakeUserValue(value);
}

// ---- GroupBox -----------------------------------------------------------------

GroupBox::GroupBox(const int32_t* tags, int32_t id) : UIViewObject(kClassGroupBox, tags, id) {
  // The layout's words: otHorizontalLine 2; dfSunkenBorder 1, dfSunkenPanel
  // 2, dfRaisedBorder 3, dfRaisedPanel 4, dfDottedBorder 5; tjLeft 1 ...
  // tjRight 5; coWhite 1 ... coBlack 4.
  int32_t line = 0, depth = 1, justification = 2, background = 2;
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    switch (entry.Tag()) {
      case kTagText: fLabel = GetLocalizedText(static_cast<uint32_t>(entry.Value(0))); break;
      case kTagTextStyle: fTextStyle = entry.Value(0); break;
      case kTagObjectType: line = entry.Value(0) == 2 ? 1 : 0; break;
      case kTagDepthFeel: depth = entry.Value(0); break;
      case kTagTextJustification: justification = entry.Value(0); break;
      case kTagBackgroundColor: background = entry.Value(0); break;
      default: break;
    }
  }
  // The depth codes the frame is drawn by.
  static constexpr int32_t kDepthCodes[] = {1, 1, 3, 0, 2, 4};
  // Depth counts from 1, so entry 0 of the table is not reached; a number outside 1 to 5 gets the
  // same code as the sunken border.
  const int32_t depthCode = depth >= 1 && depth <= 5 ? kDepthCodes[depth] : 1;
  // Bit 0 holds the line, bits 2 to 4 the depth code, bits 5 to 7 the justification counted from
  // 0, bits 8 to 10 the background. The clamp and the mask keep an odd number out of its
  // neighbours' bits. A box without these tags gets 4 + 32 + 512 = 548.
  SetStyleWord(line | depthCode << 2 | (std::clamp(justification, 1, 5) - 1) << 5 | (background & 7) << 8);
}

// ---- DialogWindow -------------------------------------------------------------

DialogWindow::DialogWindow(const int32_t* tags, int32_t id) : Window(kClassDialogWindow, tags, id) {
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    if (entry.Tag() == kTagDefaultButton) fDefaultButton = entry.Value(0);
    if (entry.Tag() == kTagCancelButton) fCancelButton = entry.Value(0);
    if (entry.Tag() == kTagAlertMessage) SetStyleWord(entry.Value(0));
  }
  // A modal controller's own buttons take the place of the definition's.
  if (GetControllerDefaultButton() != 0) fDefaultButton = GetControllerDefaultButton();
  if (GetControllerCancelButton() != 0) fCancelButton = GetControllerCancelButton();
  // The controls' key handlers stay directly under the dialog's controller,
  // which moves the focus among them; the window's own handler is beside
  // them.
  UIHandler::SetDefaultParent(GetHandler().GetParentHandler());
}

DialogWindow::~DialogWindow() { delete fRing; }

UIViewObject* DialogWindow::Create(const int32_t* tags, int32_t id) {
  return new (std::nothrow) DialogWindow(tags, id);
}

void DialogWindow::OnWindowActivated() {
  // Nothing inside has the focus yet: the first control that takes it does.
  UIHandler* controller = GetHandler().GetParentHandler();
  // The focus moves on only while the window's own handler is active, so a control that already
  // has it keeps it.
  if (controller && UIHandler::GetActiveHandler() == &GetHandler()) controller->CycleTarget(false);
}

// The default button gets a ring that takes over its bindings; the old
// ring is repainted away.
void DialogWindow::OnRealized() {
  if (fRing) {
    fRing->Invalidate();
    delete fRing;
  }
  fFramed = fDefaultButton != 0 ? FindById(fDefaultButton) : nullptr;
  if (fFramed == this) fFramed = nullptr;
  if (!fFramed || !fFramed->GetParent()) return;
  fRing = new SurroundFrame(*fFramed, &fRing);
  fRing->TakeBindings();
  fRing->Invalidate();
}

void DialogWindow::SetDefaultButton(int32_t id) {
  // OnRealized replaces fFramed in between, so the first call repaints the old default button and
  // the second the new one.
  if (fFramed) fFramed->Invalidate();
  fDefaultButton = id;
  OnRealized();
  if (fFramed) fFramed->Invalidate();
}
