// The view objects of the toolkit: every window, container and control is
// one, made by the factory registered for its class code from the tag list
// of its layout definition, identified by its id. A view object is a
// rectangle in its window's client area with three states that follow its
// parent (visible, active, enabled: 0 off, 1 on but not in effect because
// the parent's is not, 2 in effect), optional colours and mouse messages,
// and listeners to which it broadcasts. A view owns its children. A plain
// view object keeps the text it was given (a window's title); the control
// classes answer their own text and value.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"
#include "ui/toolkit/UIBroadcaster.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/win32/UINativeDialog.h"

class UIFocusHandler;
class XAColor;

// The toolkit's rectangle; empty when all four are 0.
struct UIRect16 {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  bool IsEmpty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // The common part, empty when there is none.
  UIRect16 Intersect(const UIRect16& other) const;
};

// The states of view objects.
enum : int32_t { kStateOff = 0, kStateLatent = 1, kStateInEffect = 2 };

// The entries of a checked tag list: whole {tag, count, values} entries that
// end at tag 0 (no children) or 1 (children follow). Null reads as empty.
class UITagCursor {
 public:
  explicit UITagCursor(const int32_t* tags) : fEntry(tags) {}
  bool AtEnd() const { return !fEntry || fEntry[0] == 0 || fEntry[0] == 1; }
  int32_t Tag() const { return fEntry[0]; }
  int32_t Count() const { return fEntry[1]; }
  int32_t Value(int32_t i) const { return i < fEntry[1] ? fEntry[2 + i] : 0; }
  const int32_t* Values() const { return fEntry + 2; }
  void Next() { fEntry += 2 + fEntry[1]; }

 private:
  const int32_t* fEntry;
};

class UIViewObject : public UIBroadcaster, public UINativeChildTarget {
 public:
  // Made by code (windows and code-built trees): size 0 at (0, 0), states 1.
  UIViewObject(int32_t classCode, int32_t id);
  // Made from a definition's tag list inside the view under construction.
  UIViewObject(int32_t classCode, const int32_t* tags, int32_t id);
  ~UIViewObject() override;

  int32_t GetClassCode() const { return fClassCode; }
  int32_t GetId() const { return fId; }
  // Objects made by code take their id from their maker.
  void SetId(int32_t id) { fId = id; }
  UIViewObject* GetParent() const { return fParent; }

  // Children, in creation order. A child added by code takes this object's
  // states where they are in effect.
  void AddChild(UIViewObject* child);
  // Unlinks the child without deleting it.
  void RemoveChild(UIViewObject* child);
  // This object or the first descendant with the id, depth first; or null.
  virtual UIViewObject* FindById(int32_t id);
  int CountChildren() const { return fChildren.Count(); }
  UIViewObject* ChildAt(int index) const { return static_cast<UIViewObject*>(fChildren[index]); }
  // Deletes the child at the index; nothing for an index out of range.
  void RemoveChildAt(int index);
  void DeleteAllChildren();

  virtual GText GetText() const { return fText; }
  virtual void SetText(const GText& text) {
    fText = text;
    UpdateLiveWindow();
  }
  virtual void SetTextFrom(const GText& text) { SetText(text); }
  virtual int32_t GetValue() const { return fValue; }
  virtual void SetValue(int32_t value) {
    fValue = value;
    UpdateLiveWindow();
  }
  int32_t GetStyleWord() const { return fStyleWord; }
  void SetStyleWord(int32_t word) { fStyleWord = word; }
  int32_t GetGroupId() const { return fGroupId; }

  // Frame, in window client coordinates.
  int32_t GetX() const { return fX; }
  int32_t GetY() const { return fY; }
  int32_t GetWidth() const { return fWidth; }
  int32_t GetHeight() const { return fHeight; }
  int32_t GetDesignWidth() const { return fDesignWidth; }
  int32_t GetDesignHeight() const { return fDesignHeight; }
  // A top-level window's place on the screen; its own frame is its client
  // area, from (0, 0), in which its controls lie.
  int32_t GetScreenX() const { return fScreenX; }
  int32_t GetScreenY() const { return fScreenY; }
  void SetScreenPosition(int32_t x, int32_t y) {
    fScreenX = x;
    fScreenY = y;
  }
  int32_t GetScaleX() const { return fScaleX; }
  int32_t GetScaleY() const { return fScaleY; }
  void SetScale(int32_t x, int32_t y) {
    fScaleX = x;
    fScaleY = y;
  }
  // False when a corner lies outside the 16-bit range.
  bool GetFrameRect(UIRect16& out) const;
  // The four bindings, one byte each: left, top, right, bottom.
  uint32_t GetBindings() const;
  void SetBindings(uint32_t bindings);
  virtual void ResizeBy(int32_t dw, int32_t dh);
  virtual void MoveBy(int32_t dx, int32_t dy);
  void MoveTo(int32_t x, int32_t y);
  void SetSize(int32_t w, int32_t h) { ResizeBy(w - fWidth, h - fHeight); }
  // Follows the parent's change of size by the bindings: bound on both
  // sides it grows, bound on the far side only it moves.
  void FollowParentResize(int32_t dw, int32_t dh);
  // Follows the parent's scrolling: an object bound on neither side of an
  // axis moves with the content, a bound one stays where it is.
  virtual void FollowParentScroll(int32_t dx, int32_t dy);
  // The parent's content moved under it; views recompute their clip.
  virtual void ParentChanged() {}
  bool ContainsPoint(int32_t px, int32_t py) const;
  // Contains the point, enabled and visible in effect.
  bool HitTest(int32_t px, int32_t py) const;
  // The last child (searching from the top) whose HitTest succeeds.
  UIViewObject* FindEnabledChildAt(int32_t px, int32_t py) const;
  virtual bool AcceptsPoint(int32_t px, int32_t py) const { return ContainsPoint(px, py); }
  // The last visible child that accepts the point; the deepest such
  // descendant.
  UIViewObject* FindChildAt(int32_t px, int32_t py) const;
  UIViewObject* FindDeepestChildAt(int32_t px, int32_t py) const;
  // Moves the top-left corner to (dx, dy) from the parent's corner.
  void PlaceInParent(int32_t dx, int32_t dy);
  // Moves the object into another view; with takeState it takes that
  // view's states.
  void SetParent(UIViewObject* view, bool takeState);
  // Makes the child as wide (high) as this object at its left (top) edge.
  virtual void FitChild(UIViewObject* child, bool fillWidth, bool fillHeight);
  // Where frame positions of children start: the content origin of a view,
  // this object's corner otherwise.
  virtual int32_t GetOriginX() const { return fX; }
  virtual int32_t GetOriginY() const { return fY; }
  // A child's scrolling, reported to its parent (views with bars follow).
  virtual void OnChildScrolled(UIViewObject*) {}

  // The three states and their changes; a switching-on reaches the
  // children in effect after this object, a switching-off before it.
  int32_t GetVisibleState() const { return fVisible; }
  int32_t GetActiveState() const { return fActive; }
  int32_t GetEnabledState() const { return fEnabled; }
  bool IsVisible() const { return fVisible == kStateInEffect; }
  bool IsActive() const { return fActive == kStateInEffect && IsVisible(); }
  bool IsEnabled() const { return fEnabled == kStateInEffect && IsVisible(); }
  void Show();
  void Hide();
  void Activate();
  void Deactivate();
  void Enable();
  void Disable();
  void ShowInEffect();
  void HideInEffect();
  void ActivateInEffect();
  void DeactivateInEffect();
  void EnableInEffect();
  void DisableInEffect();
  // Brings the child's states into effect where this object's are.
  void PropagateState(UIViewObject* child);
  // Completes a built tree depth first: each object takes its parent's
  // states, then OnRealized.
  void Realize();

  bool HasForeground() const { return fHasForeground; }
  bool HasBackground() const { return fHasBackground; }
  void GetForeground(double out[3]) const;
  void GetBackground(double out[3]) const;
  int32_t GetMouseEntryMessage() const { return fMouseEntryMessage; }
  int32_t GetMouseExitMessage() const { return fMouseExitMessage; }
  // Broadcast the mouse messages (with a pointer to the number) when set.
  void MouseEntry();
  void MouseExit();

  // The colour controls show a colour; other controls have none to show.
  virtual void SetColor(const XAColor&) {}
  // A mouse press at the event's point (window client coordinates): a view
  // hands it to its topmost enabled child there; the object itself counts
  // the clicks and takes the click.
  virtual void OnMouseDown(const UIKeyMessage& event);
  // The mouse moved over the object: the mouse-over object changes.
  virtual void OnMouseMove(const UIKeyMessage& event);
  // Counts a press as a further click when it follows the last one on this
  // object within the double-click time and rectangle.
  void CountClicks(const UIKeyMessage& event);
  static int32_t GetClickCount();
  // A click of the user on the control; nothing for objects that take none.
  virtual void HandleClick() {}
  // The user's own choice of a value through the control's native part (a
  // list's entry, a tab, a menu's entry, a bar's position): sends what the
  // native notification would. The default sets the value.
  virtual void TakeUserValue(int32_t value) { SetValue(value); }
  // The notification of the object's native child window: a button's click
  // is the object's click.
  void OnNotify(WPARAM parameter) override;
  // The user types the text over the control's; fields filter it.
  virtual void TypeText(const GText& text) { SetTextFrom(text); }

  // The keyboard focus, for the controls that take it through their
  // embedded handler (null for the others).
  UIFocusHandler* GetFocusHandler() const { return fFocusHandler; }
  bool HasFocus() const;
  // Makes the control's handler the active one; false when it cannot take
  // the focus or a handler refuses the change.
  bool TakeFocus();
  virtual bool CanTakeFocus() const { return fFocusHandler && IsEnabled(); }
  // The embedded handler's calls: the focus taken and given up, a key
  // (false: the parent takes it), an edit command (12 cut, 13 copy, 14
  // paste, 15 clear, 16 select all; false: not the control's) and its
  // state (false: not the control's).
  virtual void TookFocus() {}
  virtual void LostFocus() {}
  virtual bool HandleFocusKey(const UIKeyMessage&) { return false; }
  virtual bool ObeyEditCommand(int32_t) { return false; }
  virtual bool FindEditCommandStatus(int32_t, bool&) { return false; }
  // The handler goes before the control (its parent handler took it).
  void ForgetFocusHandler(UIFocusHandler* handler) {
    if (fFocusHandler == handler) fFocusHandler = nullptr;
  }

  // Whether a "Frame2" entry {language words, platform mask, x, y, w, h}
  // applies here: a language word is "lngAny" or the interface language,
  // and the mask holds this platform's bit.
  static bool EvaluateFrame2(const int32_t* values, int32_t count);

  // Drawing. Invalidate asks for the object's visible area to be drawn
  // again, Validate (force: also while hidden) takes such a request back;
  // the rectangles travel up to the window, which hands them to the
  // window system. Redraw draws the object when it meets the area (empty:
  // all), a view then its children, each within the view's clip.
  virtual void Invalidate();
  // Brings the control's native window, while it has one, up to date with
  // its place, states, value and text; done by every state change and
  // invalidation.
  void UpdateLiveWindow();
  using LiveWindowUpdater = void (*)(UIViewObject&);
  // The process-wide updater of native windows (null: none). It also gives
  // a control that lies in a window with a native window, and has no native
  // window yet, its own.
  static void SetLiveWindowUpdater(LiveWindowUpdater updater);
  // What ends an object's native windows when the object goes (null:
  // nothing).
  static void SetLiveWindowReleaser(LiveWindowUpdater releaser);
  virtual void Validate(bool force);
  virtual void InvalidateRect(const UIRect16& area);
  virtual void ValidateRect(const UIRect16& area);
  // The area being drawn now (empty when none), in content coordinates.
  virtual UIRect16 GetUpdateRect() const;
  // The visible part of the object: its frame within the parent's clip.
  virtual UIRect16 GetClipRect() const;
  // Selects the object's drawing offset and clip into its window's device
  // context; false when there is none to draw into.
  virtual bool FocusDrawing();
  // The window selects them; objects pass them up.
  virtual bool SetDrawingState(int16_t offsetX, int16_t offsetY, const UIRect16& clip);
  virtual void Redraw(const UIRect16& area);
  virtual void Draw() {}

  // The view that new view objects attach to while a tree is built.
  static UIViewObject* GetViewUnderConstruction();
  static void SetViewUnderConstruction(UIViewObject* view);
  // The mouse-over object: the old one's MouseExit, the new one's MouseEntry.
  static void SetMouseOverView(UIViewObject* view);
  static UIViewObject* GetMouseOverView();

 protected:
  // Gives the control its embedded handler under the default parent.
  void MakeFocusHandler();
  virtual void OnRealized() {}
  virtual void OnShown() {}
  virtual void OnHidden() {}
  virtual void OnActivated() {}
  virtual void OnDeactivated() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}

 private:
  void ReadTags(const int32_t* tags);
  void SetFrame(const int32_t* values);
  void AttachToParent();
  void SwitchOn(int32_t UIViewObject::*state, void (UIViewObject::*hook)(), void (UIViewObject::*childInEffect)(),
                bool invalidate);
  void SwitchOnInEffect(int32_t UIViewObject::*state, void (UIViewObject::*hook)(),
                        void (UIViewObject::*childInEffect)());
  void SwitchOff(int32_t UIViewObject::*state, void (UIViewObject::*hook)(), void (UIViewObject::*childOutOfEffect)(),
                 bool invalidate);
  void SwitchOffOutOfEffect(int32_t UIViewObject::*state, void (UIViewObject::*hook)(),
                            void (UIViewObject::*childOutOfEffect)());

  int32_t fClassCode;
  int32_t fId;
  int32_t fWidth = 0, fHeight = 0;
  int32_t fX = 0, fY = 0;
  int32_t fScreenX = 0, fScreenY = 0;
  bool fBindLeft = false, fBindTop = false, fBindRight = false, fBindBottom = false;
  int32_t fStyleWord = 0;
  UIViewObject* fParent = nullptr;
  int32_t fVisible = kStateLatent, fActive = kStateLatent, fEnabled = kStateLatent;
  int32_t fGroupId = -1;
  int32_t fScaleX = 100, fScaleY = 100;
  int32_t fDesignWidth = 0, fDesignHeight = 0;
  bool fHasForeground = false, fHasBackground = false;
  double fForeground[3] = {0, 0, 0}, fBackground[3] = {0, 0, 0};
  int32_t fMouseEntryMessage = 0, fMouseExitMessage = 0;
  GText fText;
  int32_t fValue = 0;
  GPtrArray fChildren;
  UIFocusHandler* fFocusHandler = nullptr;
};
