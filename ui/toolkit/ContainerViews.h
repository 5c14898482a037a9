// The container controls: ScrollView (a view whose child scrolls under
// scroll bars), GroupBox (a labelled frame or line) and DialogWindow (a
// window with default and cancel buttons).
#pragma once

#include <cstdint>

#include "ui/toolkit/UIBroadcaster.h"
#include "ui/toolkit/View.h"
#include "ui/toolkit/Window.h"

class SurroundFrame;

class ScrollBar;

class ScrollView : public View {
 public:
  ScrollView(const int32_t* tags, int32_t id);
  ~ScrollView() override;
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new ScrollView(tags, id); }

  // The bars follow the scrolled child's size, content and position.
  virtual void SyncScrollBars();
  View* GetScrolledChild() const { return fScrolled; }
  ScrollBar* GetVerticalBar() const { return fVertical; }
  ScrollBar* GetHorizontalBar() const { return fHorizontal; }

  void ResizeBy(int32_t dw, int32_t dh) override;
  void OnChildScrolled(UIViewObject* child) override;
  // A child of automatic size fills the view one pixel inside its edges,
  // clear of the bars.
  void FitChild(UIViewObject* child, bool fillWidth, bool fillHeight) override;
  // The user moves the vertical bar to the value.
  void TakeUserValue(int32_t value) override;

 protected:
  void OnRealized() override;

 private:
  // Hears the bars and the views built inside; what the scroll view does
  // not use goes on to its own listeners.
  class Relay : public UIListenerList {
   public:
    explicit Relay(ScrollView& view) : fView(view) {}
    void ListenToMessage(int32_t message, void* data) override { fView.OnBarMessage(message, data); }

   private:
    ScrollView& fView;
  };
  void OnBarMessage(int32_t message, void* data);
  ScrollBar* MakeBar(bool vertical, int32_t from, int32_t to);

  Relay fRelay{*this};
  View* fScrolled = nullptr;
  ScrollBar* fVertical = nullptr;
  ScrollBar* fHorizontal = nullptr;
  int32_t fScrolledId = 0;
};

class GroupBox : public UIViewObject {
 public:
  GroupBox(const int32_t* tags, int32_t id);
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new GroupBox(tags, id); }

  GText GetText() const override { return fLabel; }
  void SetText(const GText& text) override {
    fLabel = text;
    Invalidate();
  }
  void SetValue(int32_t value) override { SetText(GText(value)); }
  int32_t GetTextStyle() const { return fTextStyle; }
  // The style word's fields: 1 for a horizontal line, else 0; the depth
  // code; the justification (0 left ... 4 right); the background colour.
  int32_t GetObjectType() const { return GetStyleWord() & 1; }
  int32_t GetDepthFeel() const { return (GetStyleWord() >> 2) & 7; }
  int32_t GetJustification() const { return (GetStyleWord() >> 5) & 7; }
  int32_t GetBackgroundColor() const { return (GetStyleWord() >> 8) & 7; }

 private:
  GText fLabel;
  int32_t fTextStyle = 4030;
};

// The top-level window of a dialog: a window that knows its default and
// cancel buttons, rings the default button, and hands the keyboard focus to
// its first control that takes it when it becomes active.
class DialogWindow : public Window {
 public:
  DialogWindow(const int32_t* tags, int32_t id);
  ~DialogWindow() override;
  static UIViewObject* Create(const int32_t* tags, int32_t id);

  int32_t GetDefaultButton() const { return fDefaultButton; }
  int32_t GetCancelButton() const { return fCancelButton; }
  // The control the default-button frame surrounds (null: none).
  UIViewObject* GetDefaultButtonFrame() const { return fFramed; }
  // The ring around it, which follows it by its bindings.
  SurroundFrame* GetDefaultButtonRing() const { return fRing; }
  virtual void SetDefaultButton(int32_t id);
  virtual void SetCancelButton(int32_t id) { fCancelButton = id; }

 protected:
  void OnRealized() override;
  void OnWindowActivated() override;

 private:
  int32_t fDefaultButton = 0;
  int32_t fCancelButton = 0;
  UIViewObject* fFramed = nullptr;
  SurroundFrame* fRing = nullptr;
};
