/*
 * Implements the tree node behind controls and windows: its layout tags, frame, children, states,
 * mouse handling and repaint requests. During a build the tag constructor reads the frame and
 * attaches the object to the view under construction; Realize then brings the finished tree's
 * states into line. Frames are held in the window's coordinates, so moving a view moves its
 * descendants as well. Visible, active and enabled each follow the same three-step scheme, which
 * passes changes down the tree. Paint requests travel up the parents instead, clipped by each
 * ancestor's frame.
 */
#include "ui/toolkit/UIViewObject.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/base/GLocalizedText.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UICursor.h"
#include "ui/toolkit/UIFocusHandler.h"
#include "ui/toolkit/UIToolkit.h"

namespace {

enum : int32_t {
  kTagText = 2,
  kTagMouseEntry = 11,
  kTagValue = 16,
  kTagMouseExit = 12,
  kTagFrame = 30,
  kTagFrame2 = 31,
  kTagBindings = 32,
  kTagGroupId = 33,
  kTagState = 34,
  kTagBackground = 53,
  kTagForeground = 54,
};

// The view that newly constructed objects attach themselves to; null while a root is being made.
UIViewObject* gUnderConstruction = nullptr;
// The view that last got MouseEntry and has not yet got MouseExit.
UIViewObject* gMouseOver = nullptr;
// The last click, by which presses count as double clicks.
const UIViewObject* gLastClicked = nullptr;
uint32_t gLastClickTime = 0;
int32_t gLastClickX = 0, gLastClickY = 0;
int32_t gClickCount = 0;
// The system's standard double-click time; the window system here has no
// user setting for it.
constexpr uint32_t kDoubleClickTime = 500;

// Saturates instead of wrapping: 40000 becomes 32767.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

UIRect16 UIRect16::Intersect(const UIRect16& other) const {
  UIRect16 r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
             std::min(bottom, other.bottom)};
  // Disjoint rectangles give the default rectangle. Ones that merely touch pass: (0, 0, 10, 10)
  // and (10, 0, 20, 10) give a rectangle of width 0 at x 10.
  if (r.left > r.right || r.top > r.bottom) return UIRect16{};
  return r;
}

UIViewObject::UIViewObject(int32_t classCode, int32_t id) : fClassCode(classCode), fId(id) {
  // An object made without tags is not attached to the view under construction; AddChild or
  // SetParent has to place it.
  AddListener(UIListenerList::GetDefaultListener());
}

UIViewObject::UIViewObject(int32_t classCode, const int32_t* tags, int32_t id)
    : fClassCode(classCode), fId(id), fWidth(16), fHeight(16) {
  AddListener(UIListenerList::GetDefaultListener());
  // Only a window made outside any other view counts as one here; a window class nested in a view
  // is placed like a control.
  const bool window = !gUnderConstruction && (classCode == kClassWindow || classCode == kClassDialogWindow);
  // A window takes its language's scale, and everything inside inherits it.
  if (gUnderConstruction) SetScale(gUnderConstruction->GetScaleX(), gUnderConstruction->GetScaleY());
  if (window) SetScale(GetWindowScaleX(id), GetWindowScaleY(id));
  // The scale must be set by now, because SetFrame multiplies by it while the tags are read.
  ReadTags(tags);
  // The frame's position is the window's place on the screen. Its own origin becomes (0, 0), so
  // that the children's coordinates are client coordinates.
  if (window) {
    fScreenX = fX;
    fScreenY = fY;
    fX = fY = 0;
  }
  AttachToParent();
}

static void ReleaseLiveWindow(UIViewObject& view);

UIViewObject::~UIViewObject() {
  // Comes first, while the object still has its children and its parent.
  ReleaseLiveWindow(*this);
  delete fFocusHandler;
  // The children belong to this object. Each one's destructor takes it out of fChildren, so
  // fParent has to be intact on both sides until then.
  DeleteAllChildren();
  // These globals would otherwise keep pointing at the deleted object.
  if (gUnderConstruction == this) gUnderConstruction = nullptr;
  if (gMouseOver == this) gMouseOver = nullptr;
  if (gLastClicked == this) gLastClicked = nullptr;
  // Deleting a child directly is therefore enough; the parent's list follows.
  if (fParent) fParent->RemoveChild(this);
}

void UIViewObject::ReadTags(const int32_t* tags) {
  // Entries apply in order, so a repeated tag overrides the earlier one; unknown tags are skipped.
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    switch (entry.Tag()) {
      case kTagFrame:
        if (entry.Count() >= 4) SetFrame(entry.Values());
        break;
      // With one language the count is 6: the language, the mask, and the frame in the last four
      // values. An entry that does not match leaves the frame as it was.
      case kTagFrame2:
        // Language words, then the platform mask, then the frame.
        if (entry.Count() >= 6 && EvaluateFrame2(entry.Values(), entry.Count()))
          SetFrame(entry.Values() + entry.Count() - 4);
        break;
      case kTagText:
        // A text id of the string tables: the caption or title shown.
        fText = GetLocalizedText(static_cast<uint32_t>(entry.Value(0)));
        break;
      case kTagValue:
        fValue = entry.Value(0);
        break;
      case kTagBindings:
        // Bits 1, 2, 4 and 8 bind left, top, right and bottom; 5 binds left and right, which makes
        // the width follow the parent's.
        fBindLeft = entry.Value(0) & 1;
        fBindTop = entry.Value(0) & 2;
        fBindRight = entry.Value(0) & 4;
        fBindBottom = entry.Value(0) & 8;
        break;
      case kTagGroupId:
        fGroupId = entry.Value(0);
        break;
      case kTagState:
        // The bits can only switch off: 1 disables, 2 hides, 3 does both.
        if (entry.Value(0) & 1) fEnabled = kStateOff;
        if (entry.Value(0) & 2) fVisible = kStateOff;
        break;
      case kTagBackground:
      case kTagForeground: {
        const bool background = entry.Tag() == kTagBackground;
        double* colour = background ? fBackground : fForeground;
        for (int32_t i = 0; i < 3; ++i) colour[i] = entry.Value(i);
        (background ? fHasBackground : fHasForeground) = true;
        break;
      }
      case kTagMouseEntry:
        fMouseEntryMessage = entry.Value(0);
        break;
      case kTagMouseExit:
        fMouseExitMessage = entry.Value(0);
        break;
      default:
        break;
    }
  }
}

void UIViewObject::SetFrame(const int32_t* values) {
  const BobOffset offset = GetLayoutOffset();
  // The offset is in layout units, so it is added before scaling: x 30 with offset 10 at scale 150
  // gives 60. Integer division drops the fraction, so a width of 33 becomes 49. The design size
  // keeps the unscaled values.
  fX = (values[0] + offset.x) * fScaleX / 100;
  fY = (values[1] + offset.y) * fScaleY / 100;
  fWidth = values[2] * fScaleX / 100;
  fHeight = values[3] * fScaleY / 100;
  fDesignWidth = values[2];
  fDesignHeight = values[3];
}

bool UIViewObject::EvaluateFrame2(const int32_t* values, int32_t count) {
  // The five other words are the platform mask and the four frame values; the mask follows
  // directly after the languages.
  const int32_t languages = count - 5;
  if ((values[languages] & kBobPlatformWin32) == 0) return false;
  GText current, language;
  GetCurrentLanguage(current);
  for (int32_t i = 0; i < languages; ++i) {
    // The word for any language accepts the frame without a comparison.
    if (values[i] == kBobLanguageAny) return true;
    FourCharCodeToText(values[i], language);
    if (language == current) return true;
  }
  return false;
}

void UIViewObject::AttachToParent() {
  UIViewObject* parent = gUnderConstruction;
  // Without a view under construction the object stays a root.
  if (!parent) return;
  parent->fChildren.Append(this);
  fParent = parent;
  // Frames are offsets from the parent's content origin; a window's
  // content starts at (0, 0).
  ParentChanged();
  // A frame at (5, 5) in a parent whose origin is (20, 30) ends at (25, 35). This has to precede
  // FitChild, which measures from the parent's window position.
  MoveBy(parent->GetOriginX(), parent->GetOriginY());
  // A negative width or height in the layout asks for the parent's full extent in that direction.
  if (fWidth < 0 || fHeight < 0) parent->FitChild(this, fWidth < 0, fHeight < 0);
}

void UIViewObject::AddChild(UIViewObject* child) {
  if (!child) return;
  // Leaves the old parent first, so that no two parents would delete the same child. The child's
  // coordinates are not adjusted to the new parent.
  if (child->fParent) child->fParent->RemoveChild(child);
  fChildren.Append(child);
  child->fParent = this;
  PropagateState(child);
  // A view attached to a window with a native window gives its controls
  // theirs.
  child->UpdateLiveWindow();
}

// Only detaches: the child is not deleted, and whoever removed it has to place it again or delete
// it. An object that is not a child here is left alone.
void UIViewObject::RemoveChild(UIViewObject* child) {
  const int index = fChildren.IndexOf(child);
  if (index < 0) return;
  fChildren.RemoveAt(index);
  child->fParent = nullptr;
}

// Searches this object, then its children depth first, so of duplicate ids the first in tree order
// is found.
UIViewObject* UIViewObject::FindById(int32_t id) {
  if (fId == id) return this;
  for (int i = 0; i < fChildren.Count(); ++i)
    if (UIViewObject* found = ChildAt(i)->FindById(id)) return found;
  return nullptr;
}

void UIViewObject::RemoveChildAt(int index) {
  if (index < 0 || index >= fChildren.Count()) return;
  // The child's destructor removes it from fChildren, so nothing else may take it out here.
  delete ChildAt(index);
}

void UIViewObject::DeleteAllChildren() {
  while (fChildren.Count() > 0) delete ChildAt(fChildren.Count() - 1);
}

bool UIViewObject::GetFrameRect(UIRect16& out) const {
  // Coordinates that reach the 16-bit limits are refused and out stays untouched: a right edge of
  // 32766 passes, 32767 does not. Callers then paint nothing.
  if (fX <= -32768 || fY <= -32768 || fX + fWidth >= 32767 || fY + fHeight >= 32767) return false;
  out = {Clamp16(fX), Clamp16(fY), Clamp16(fX + fWidth), Clamp16(fY + fHeight)};
  return true;
}

uint32_t UIViewObject::GetBindings() const {
  // One byte for each side, left lowest: left and right bound give 0x00010001.
  return uint32_t{fBindLeft} | uint32_t{fBindTop} << 8 | uint32_t{fBindRight} << 16 | uint32_t{fBindBottom} << 24;
}

void UIViewObject::SetBindings(uint32_t bindings) {
  // Any nonzero byte binds its side, not just 1.
  fBindLeft = bindings & 0xFF;
  fBindTop = bindings & 0xFF00;
  fBindRight = bindings & 0xFF0000;
  fBindBottom = bindings & 0xFF000000;
}

void UIViewObject::ResizeBy(int32_t dw, int32_t dh) {
  if (dw == 0 && dh == 0) return;
  // Asked for before and after the change, so that both the old and the new area are repainted.
  Invalidate();
  fWidth += dw;
  fHeight += dh;
  Invalidate();
  for (int i = 0; i < fChildren.Count(); ++i) ChildAt(i)->FollowParentResize(dw, dh);
}

void UIViewObject::MoveBy(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  Invalidate();
  fX += dx;
  fY += dy;
  Invalidate();
  // The children hold window coordinates too, so they must move by the same amount.
  for (int i = 0; i < fChildren.Count(); ++i) ChildAt(i)->MoveBy(dx, dy);
}

void UIViewObject::MoveTo(int32_t x, int32_t y) {
  // x and y count from the parent's content origin, whereas PlaceInParent counts from the parent's
  // frame.
  const int32_t baseX = fParent ? fParent->GetOriginX() : 0, baseY = fParent ? fParent->GetOriginY() : 0;
  MoveBy(baseX + x - fX, baseY + y - fY);
}

void UIViewObject::FollowParentResize(int32_t dw, int32_t dh) {
  int32_t grow[2] = {0, 0}, move[2] = {0, 0};
  // If the parent widens by 20, a child bound on both sides grows by 20, one bound only on the
  // right moves by 20, and one bound on the left or on neither side stays as it is. Heights work
  // alike.
  if (fBindRight) (fBindLeft ? grow[0] : move[0]) = dw;
  if (fBindBottom) (fBindTop ? grow[1] : move[1]) = dh;
  ResizeBy(grow[0], grow[1]);
  MoveBy(move[0], move[1]);
}

void UIViewObject::FollowParentScroll(int32_t dx, int32_t dy) {
  // A binding on either side of an axis pins the child against scrolling along that axis;
  // otherwise it moves against the scroll.
  MoveBy(fBindLeft || fBindRight ? 0 : -dx, fBindTop || fBindBottom ? 0 : -dy);
}

bool UIViewObject::ContainsPoint(int32_t px, int32_t py) const {
  // The right and bottom edges are outside: x 10 with width 16 covers 10 to 25.
  return fX <= px && px < fX + fWidth && fY <= py && py < fY + fHeight;
}

bool UIViewObject::HitTest(int32_t px, int32_t py) const {
  return ContainsPoint(px, py) && fEnabled == kStateInEffect && fVisible == kStateInEffect;
}

UIViewObject* UIViewObject::FindEnabledChildAt(int32_t px, int32_t py) const {
  // Runs from the last child back, so where siblings overlap the later one gets the press.
  for (int i = fChildren.Count() - 1; i >= 0; --i)
    if (ChildAt(i)->HitTest(px, py)) return ChildAt(i);
  return nullptr;
}

void UIViewObject::FitChild(UIViewObject* child, bool fillWidth, bool fillHeight) {
  int32_t w = child->fWidth, h = child->fHeight;
  int32_t ox = child->fX - fX, oy = child->fY - fY;
  if (fillWidth) {
    w = fWidth;
    ox = 0;
  }
  if (fillHeight) {
    h = fHeight;
    oy = 0;
  }
  // Moves first, then resizes by the difference: a width of -1 in a parent 200 wide grows by 201
  // to reach 200. The direction that is not filled keeps its offset and size.
  child->MoveBy(fX + ox - child->fX, fY + oy - child->fY);
  child->ResizeBy(w - child->fWidth, h - child->fHeight);
}

// The three states share one pattern: switching on reaches the children
// after this object, switching off before it.
void UIViewObject::SwitchOn(int32_t UIViewObject::*state, void (UIViewObject::*hook)(),
                            void (UIViewObject::*childInEffect)(), bool invalidate) {
  // Off means switched off on the object itself, latent means switched on while the parent is not
  // in effect, and in effect means both are on. Only an object that is off can be switched on.
  if (this->*state != kStateOff) return;
  // Showing a control on a hidden page makes it latent; it appears when the page does. An object
  // without a parent also becomes latent here.
  this->*state = fParent && fParent->*state == kStateInEffect ? kStateInEffect : kStateLatent;
  if (this->*state != kStateInEffect) return;
  if (invalidate) Invalidate();
  (this->*hook)();
  UpdateLiveWindow();
  for (int i = 0; i < fChildren.Count(); ++i) (ChildAt(i)->*childInEffect)();
}

void UIViewObject::SwitchOnInEffect(int32_t UIViewObject::*state, void (UIViewObject::*hook)(),
                                    void (UIViewObject::*childInEffect)()) {
  // Reacts only to latent, so a child that was switched off itself stays off when its parent comes
  // back.
  if (this->*state != kStateLatent) return;
  this->*state = kStateInEffect;
  (this->*hook)();
  UpdateLiveWindow();
  for (int i = 0; i < fChildren.Count(); ++i) (ChildAt(i)->*childInEffect)();
}

void UIViewObject::SwitchOff(int32_t UIViewObject::*state, void (UIViewObject::*hook)(),
                             void (UIViewObject::*childOutOfEffect)(), bool invalidate) {
  if (this->*state == kStateOff) return;
  const bool wasInEffect = this->*state == kStateInEffect;
  // The children go out of effect while this object still is in effect, the reverse of the order
  // in SwitchOn.
  if (wasInEffect)
    for (int i = 0; i < fChildren.Count(); ++i) (ChildAt(i)->*childOutOfEffect)();
  // Has to come before the state changes, because Invalidate ignores an object that is no longer
  // visible.
  if (invalidate) Invalidate();
  this->*state = kStateOff;
  if (wasInEffect) (this->*hook)();
  UpdateLiveWindow();
}

void UIViewObject::SwitchOffOutOfEffect(int32_t UIViewObject::*state, void (UIViewObject::*hook)(),
                                        void (UIViewObject::*childOutOfEffect)()) {
  if (this->*state != kStateInEffect) return;
  for (int i = 0; i < fChildren.Count(); ++i) (ChildAt(i)->*childOutOfEffect)();
  // Latent rather than off, so the object returns by itself once the parent is in effect again.
  this->*state = kStateLatent;
  (this->*hook)();
  UpdateLiveWindow();
}

void UIViewObject::MakeFocusHandler() {
  if (!fFocusHandler) fFocusHandler = new UIFocusHandler(*this);
}

bool UIViewObject::HasFocus() const { return fFocusHandler && fFocusHandler->IsActive(); }

bool UIViewObject::TakeFocus() {
  if (!fFocusHandler || !CanTakeFocus()) return false;
  return ActivateHandler(fFocusHandler);
}

namespace {
// A control hidden or disabled while it has the focus hands it to its
// parent handler.
void ReleaseFocus(UIViewObject& control) {
  // Hide and Disable call this after the state has changed, and it does nothing for a control
  // without the focus.
  if (control.HasFocus()) ActivateHandler(control.GetFocusHandler()->GetParentHandler());
}
}  // namespace

void UIViewObject::Show() { SwitchOn(&UIViewObject::fVisible, &UIViewObject::OnShown, &UIViewObject::ShowInEffect, true); }
void UIViewObject::ShowInEffect() {
  SwitchOnInEffect(&UIViewObject::fVisible, &UIViewObject::OnShown, &UIViewObject::ShowInEffect);
}
void UIViewObject::Hide() {
  SwitchOff(&UIViewObject::fVisible, &UIViewObject::OnHidden, &UIViewObject::HideInEffect, true);
  ReleaseFocus(*this);
}
void UIViewObject::HideInEffect() {
  SwitchOffOutOfEffect(&UIViewObject::fVisible, &UIViewObject::OnHidden, &UIViewObject::HideInEffect);
  ReleaseFocus(*this);
}
void UIViewObject::Activate() {
  SwitchOn(&UIViewObject::fActive, &UIViewObject::OnActivated, &UIViewObject::ActivateInEffect, false);
}
void UIViewObject::ActivateInEffect() {
  SwitchOnInEffect(&UIViewObject::fActive, &UIViewObject::OnActivated, &UIViewObject::ActivateInEffect);
}
void UIViewObject::Deactivate() {
  // Unlike Hide and Disable, this leaves the focus where it is.
  SwitchOff(&UIViewObject::fActive, &UIViewObject::OnDeactivated, &UIViewObject::DeactivateInEffect, false);
}
void UIViewObject::DeactivateInEffect() {
  SwitchOffOutOfEffect(&UIViewObject::fActive, &UIViewObject::OnDeactivated, &UIViewObject::DeactivateInEffect);
}
void UIViewObject::Enable() {
  SwitchOn(&UIViewObject::fEnabled, &UIViewObject::OnEnabled, &UIViewObject::EnableInEffect, false);
}
void UIViewObject::EnableInEffect() {
  SwitchOnInEffect(&UIViewObject::fEnabled, &UIViewObject::OnEnabled, &UIViewObject::EnableInEffect);
}
void UIViewObject::Disable() {
  SwitchOff(&UIViewObject::fEnabled, &UIViewObject::OnDisabled, &UIViewObject::DisableInEffect, false);
  ReleaseFocus(*this);
}
void UIViewObject::DisableInEffect() {
  SwitchOffOutOfEffect(&UIViewObject::fEnabled, &UIViewObject::OnDisabled, &UIViewObject::DisableInEffect);
  ReleaseFocus(*this);
}

void UIViewObject::PropagateState(UIViewObject* child) {
  // The InEffect calls respect the child's own switches: they move it between latent and in effect
  // but never out of off. A latent parent counts as not in effect.
  if (fEnabled == kStateInEffect)
    child->EnableInEffect();
  else
    child->DisableInEffect();
  if (fActive == kStateInEffect)
    child->ActivateInEffect();
  else
    child->DeactivateInEffect();
  if (fVisible == kStateInEffect)
    child->ShowInEffect();
  else
    child->HideInEffect();
}

void UIViewObject::Realize() {
  for (int i = 0; i < fChildren.Count(); ++i) ChildAt(i)->Realize();
  // Runs after the children were realized; if it brings this object into effect, the change is
  // passed on to them.
  if (fParent) fParent->PropagateState(this);
  OnRealized();
}

void UIViewObject::GetForeground(double out[3]) const { std::copy(fForeground, fForeground + 3, out); }
void UIViewObject::GetBackground(double out[3]) const { std::copy(fBackground, fBackground + 3, out); }

void UIViewObject::OnNotify(WPARAM parameter) {
  // The high word of the command parameter is the notification code; codes other than a click are
  // ignored.
  if (HIWORD(parameter) == BN_CLICKED) HandleClick();
}

void UIViewObject::MouseEntry() {
  // 0 means no message. The data passed along is the address of the message number itself.
  if (fMouseEntryMessage != 0) BroadcastMessage(fMouseEntryMessage, &fMouseEntryMessage);
}

void UIViewObject::MouseExit() {
  if (fMouseExitMessage != 0) BroadcastMessage(fMouseExitMessage, &fMouseExitMessage);
}

UIViewObject* UIViewObject::GetViewUnderConstruction() { return gUnderConstruction; }
void UIViewObject::SetViewUnderConstruction(UIViewObject* view) { gUnderConstruction = view; }
UIViewObject* UIViewObject::GetMouseOverView() { return gMouseOver; }

void UIViewObject::SetMouseOverView(UIViewObject* view) {
  if (gMouseOver == view) return;
  // The old view hears of the exit before the global changes and before the new view gets its
  // entry.
  if (gMouseOver) gMouseOver->MouseExit();
  gMouseOver = view;
  if (view) view->MouseEntry();
}

void UIViewObject::OnMouseDown(const UIKeyMessage& event) {
  // The event sinks to the innermost enabled and visible view under the point; only that view
  // counts the click, takes the focus and handles it.
  if (UIViewObject* child = FindEnabledChildAt(event.x, event.y)) {
    child->OnMouseDown(event);
    return;
  }
  CountClicks(event);
  // The focus moves before the click is handled, so the control that had it has lost it by then.
  if (fFocusHandler && CanTakeFocus()) TakeFocus();
  HandleClick();
}

void UIViewObject::OnMouseMove(const UIKeyMessage& event) {
  if (UIViewObject* child = FindEnabledChildAt(event.x, event.y)) {
    child->OnMouseMove(event);
    return;
  }
  SetArrowCursor();
  SetMouseOverView(this);
}

void UIViewObject::CountClicks(const UIKeyMessage& event) {
  // The time and distance are taken from the previous click, not the first, so three quick clicks
  // count 1, 2, 3. Another view, a longer pause or a larger move starts again at 1.
  const bool again = gLastClicked == this && event.time - gLastClickTime <= kDoubleClickTime &&
                     std::abs(event.x - gLastClickX) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                     std::abs(event.y - gLastClickY) <= GetSystemMetrics(SM_CYDOUBLECLK);
  gClickCount = again ? gClickCount + 1 : 1;
  gLastClicked = this;
  gLastClickTime = event.time;
  gLastClickX = event.x;
  gLastClickY = event.y;
}

int32_t UIViewObject::GetClickCount() { return gClickCount; }

UIViewObject* UIViewObject::FindChildAt(int32_t px, int32_t py) const {
  // Unlike FindEnabledChildAt this also finds disabled children, topmost first.
  for (int i = fChildren.Count() - 1; i >= 0; --i)
    if (ChildAt(i)->AcceptsPoint(px, py) && ChildAt(i)->fVisible == kStateInEffect) return ChildAt(i);
  return nullptr;
}

UIViewObject* UIViewObject::FindDeepestChildAt(int32_t px, int32_t py) const {
  UIViewObject* child = FindChildAt(px, py);
  // Null means no child lies there; the object itself is not returned.
  if (!child) return nullptr;
  UIViewObject* deeper = child->FindDeepestChildAt(px, py);
  return deeper ? deeper : child;
}

void UIViewObject::PlaceInParent(int32_t dx, int32_t dy) {
  const int32_t x = fParent ? fParent->fX + dx : dx, y = fParent ? fParent->fY + dy : dy;
  MoveBy(x - fX, y - fY);
}

void UIViewObject::SetParent(UIViewObject* view, bool takeState) {
  // A null view only detaches, and nobody owns the object afterwards.
  if (fParent) fParent->RemoveChild(this);
  if (view) {
    view->fChildren.Append(this);
    fParent = view;
    // Without takeState the object keeps its states from the old parent.
    if (takeState) view->PropagateState(this);
  }
  ParentChanged();
  UpdateLiveWindow();
}

UIRect16 UIViewObject::GetClipRect() const {
  UIRect16 frame;
  // An ancestor outside the 16-bit range empties the clip, so nothing inside it is painted.
  if (!GetFrameRect(frame)) return UIRect16{};
  return fParent ? frame.Intersect(fParent->GetClipRect()) : frame;
}

namespace {
// Null until set; the calls are then skipped and the tree works without live windows.
UIViewObject::LiveWindowUpdater gLiveWindowUpdater = nullptr;
UIViewObject::LiveWindowUpdater gLiveWindowReleaser = nullptr;
}  // namespace

void UIViewObject::SetLiveWindowUpdater(LiveWindowUpdater updater) { gLiveWindowUpdater = updater; }

void UIViewObject::SetLiveWindowReleaser(LiveWindowUpdater releaser) { gLiveWindowReleaser = releaser; }

static void ReleaseLiveWindow(UIViewObject& view) {
  if (gLiveWindowReleaser) gLiveWindowReleaser(view);
}

void UIViewObject::UpdateLiveWindow() {
  if (gLiveWindowUpdater) gLiveWindowUpdater(*this);
}

void UIViewObject::Invalidate() {
  // Whatever changed reaches the control's live window at once.
  UpdateLiveWindow();
  UIRect16 frame;
  // An object without a parent asks for nothing here, as the request is clipped to the parent's
  // area.
  if (fVisible != kStateInEffect || !fParent || !GetFrameRect(frame)) return;
  const UIRect16 area = frame.Intersect(fParent->GetClipRect());
  if (!area.IsEmpty()) InvalidateRect(area);
}

void UIViewObject::Validate(bool force) {
  UIRect16 frame;
  // With force the area of a hidden object can be validated too.
  if ((fVisible != kStateInEffect && !force) || !fParent || !GetFrameRect(frame)) return;
  const UIRect16 area = frame.Intersect(fParent->GetClipRect());
  if (!area.IsEmpty()) ValidateRect(area);
}

void UIViewObject::InvalidateRect(const UIRect16& area) {
  // Climbs the parents until one overrides it; at a root that does not, the request ends.
  if (fParent) fParent->InvalidateRect(area);
}

void UIViewObject::ValidateRect(const UIRect16& area) {
  if (fParent) fParent->ValidateRect(area);
}

UIRect16 UIViewObject::GetUpdateRect() const { return fParent ? fParent->GetUpdateRect() : UIRect16{}; }

bool UIViewObject::FocusDrawing() { return fParent && fParent->FocusDrawing(); }

bool UIViewObject::SetDrawingState(int16_t offsetX, int16_t offsetY, const UIRect16& clip) {
  return fParent && fParent->SetDrawingState(offsetX, offsetY, clip);
}

void UIViewObject::Redraw(const UIRect16& area) {
  UIRect16 frame;
  if (fVisible != kStateInEffect || !GetFrameRect(frame)) return;
  // An empty area stands for drawing regardless of position; otherwise a frame outside the area is
  // skipped.
  if (!area.IsEmpty() && frame.Intersect(area).IsEmpty()) return;
  if (FocusDrawing()) Draw();
}
