// The pattern every part of the Inspector follows: a panel per tool family
// with a header line and a tab strip, pages inside the tabs and sub-pages
// inside some pages. A page is a panel of the toolkit, a pane is a panel
// with child panels chosen by its owner data. Nothing in a page listens to
// events: the palette re-activates its panel after tool and selection
// changes, and every activation refreshes each visible pane and page from
// the current tool, selection and document.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/hostapi/AcroView.h"
#include "ui/toolkit/UIDialog.h"

class XAVActionSequence;
class XAVLightOperation;
class XAVOperation;

// A page's change: the action runs on the current selection as one
// undoable edit of the current document, named after the type code (0: the
// action's own). While another edit runs, the runner beeps and the action
// is deleted here. Light actions go through the light runner.
void ApplyInspectorAction(XAVOperation* action, int32_t typeCode = 0);
void ApplyInspectorLightAction(XAVLightOperation* action);
// A sequence of a page's change as one undoable edit of the current
// document; while another edit runs (a beep) or when the host refuses the
// page, its operations are deleted with it.
void RunInspectorSequence(XAVActionSequence& sequence);

// Draws a page's view at once, for values that a tool shows while it still
// holds the mouse; nothing without a view.
void RepaintInspectorView(UIViewObject* view);

class XAColor;

// A colour field showing the colour the selection shares, or no colour
// when its objects differ.
void ShowSharedColor(UIPanel& page, int32_t field, bool same, const XAColor& color);

// The operations an Inspector panel or page overrides, over the toolkit's
// own: IsEnabled decides from the owner data of the parent (the palette
// passes 0) whether it shows; Refresh fills the controls; OnControl reacts
// to a control's message (the control's id).
template <class Base>
class InspectorHandler : public Base {
 public:
  using Base::Base;
  virtual bool IsEnabled(int32_t /*ownerData*/) { return true; }
  // Builds the view on first use, refreshes it and shows it.
  void Activate() { Base::Show(); }
  // Hides the view (and, for a pane, its children first) when it is shown.
  void Deactivate() { Base::Hide(); }
  // A control's message; passes it on to OnControl.
  virtual void HandleMessage(int32_t message, void*) { OnControl(message); }

 protected:
  virtual void Refresh() {}
  virtual void OnControl(int32_t) {}
  // Run just before the view hides.
  virtual void OnDeactivate() {}

 private:
  bool AcceptsUserValue(int32_t value) final { return IsEnabled(value); }
  void UpdateControls() final { Refresh(); }
  void BeforeHide() final { OnDeactivate(); }
  void OnMessage(int32_t message, void* data) final { HandleMessage(message, data); }
};

// A page: content only, inside a tab of its panel or inside a pane.
class InspectorPage : public InspectorHandler<UIPanel> {
 public:
  InspectorPage(UIPanel& parent, UIViewObject* parentView, int32_t definitionId)
      : InspectorHandler(&parent, parentView, definitionId, nullptr) {}
};

// A pane: its children are shown by its owner data. A tabbed pane names its
// "TabPages" control; picking a tab makes the owner data the tab's number
// (1-based) and shows that tab's page at once.
class InspectorPane : public InspectorHandler<UIPane> {
 public:
  InspectorPane(UIPanel& parent, UIViewObject* parentView, int32_t definitionId, int32_t ownerData,
                int32_t tabControl = 0)
      : InspectorHandler(&parent, parentView, definitionId, ownerData, nullptr), fTabControl(tabControl) {}
  ~InspectorPane() override;

 protected:
  // The children, built once per view, each with this pane as parent
  // handler and its view as parent view.
  virtual std::vector<UIPanel*> BuildChildren() { return {}; }
  void OnViewCreated() override;
  void OnControl(int32_t message) override;
  // Selects the tab of the value (a value of 0 selects nothing).
  virtual void OnOwnerDataChanged(int32_t value);

 private:
  void OwnerDataChanged(int32_t value) final { OnOwnerDataChanged(value); }
  int32_t fTabControl;
};

// A top-level panel of the palette: the header caption (its id + 1) above
// the tab strip (its id + 2), shown while one of its tools is current. Its
// pages come from the tool family's own class.
class InspectorToolPanel : public InspectorPane {
 public:
  InspectorToolPanel(UIPanel& palette, UIViewObject* window, int32_t definitionId, std::initializer_list<int> tools)
      : InspectorPane(palette, window, definitionId, 1, definitionId + 2), fTools(tools) {}
  // The palette's own test: the current tool (its argument is always 0).
  bool IsEnabled(int32_t) override;

 protected:
  bool IsToolOfPanel(int tool) const;

 private:
  std::vector<int> fTools;
};

// Shown while no tool of the plug-in is active.
class InspectorNoToolPanel : public InspectorHandler<UIPanel> {
 public:
  InspectorNoToolPanel(UIPanel& palette, UIViewObject* window);
  bool IsEnabled(int32_t) override;
};

// The layer case: the current document is an ordinary one and either every
// selected object is a layer element, or nothing is selected and the
// document holds layer elements.
bool IsInspectorLayerCase();

// The Select Objects tool's panel and the text tools': the selection's
// summary in the header and the seven object tabs.
class InspectorObjectPanel : public InspectorToolPanel {
 public:
  enum : int32_t { kDefinition = 71000, kHeader = 71001, kTabs = 71002 };
  InspectorObjectPanel(UIPanel& palette, UIViewObject* window);
  bool IsEnabled(int32_t) override;

 protected:
  std::vector<UIPanel*> BuildChildren() override { return BuildPages(); }
  std::vector<UIPanel*> BuildPages();
  void Refresh() override;
  void OnControl(int32_t message) override { InspectorPane::OnControl(message); }
  void OnOwnerDataChanged(int32_t value) override { InspectorPane::OnOwnerDataChanged(value); }
};

// The panels of the other tool families. Their pages come with the tools'
// pages; until then each shows its header and its tabs.
// The path tools' panel: the number of selected anchor points in the
// header, the Path Editing page below.
class InspectorLineArtPanel : public InspectorToolPanel {
 public:
  enum : int32_t { kDefinition = 73000 };
  InspectorLineArtPanel(UIPanel& p, UIViewObject* w);
  ~InspectorLineArtPanel() override;

 protected:
  std::vector<UIPanel*> BuildChildren() override;
  void Refresh() override;
};
// Copy and Paste Attributes: the attribute-choice page; the header names
// what the tool last copied and changes only by ShowStatus.
class InspectorCopyPastePanel : public InspectorToolPanel {
 public:
  InspectorCopyPastePanel(UIPanel& p, UIViewObject* w) : InspectorToolPanel(p, w, 74000, {13}) {}
  // The header becomes the text and is drawn at once.
  void ShowStatus(int32_t textId);

 protected:
  std::vector<UIPanel*> BuildChildren() override { return BuildPages(); }
  std::vector<UIPanel*> BuildPages();
};
// The Select Objects and area tools' panel in the layer case: the colour
// retouch pane and the area's position; the header names the marked area.
class InspectorColorRetouchPanel : public InspectorToolPanel {
 public:
  InspectorColorRetouchPanel(UIPanel& p, UIViewObject* w) : InspectorToolPanel(p, w, 78000, {1, 17, 18}) {}
  bool IsEnabled(int32_t) override;

 protected:
  std::vector<UIPanel*> BuildChildren() override { return BuildPages(); }
  std::vector<UIPanel*> BuildPages();
  void Refresh() override;
};
// The transform tools' panels: the selection's summary in the header, one
// page with the tool's values; the tools call the feedback entries while
// they run.
class InspectorTransformPanel : public InspectorToolPanel {
 public:
  InspectorTransformPanel(UIPanel& p, UIViewObject* w, int32_t definition, int tool)
      : InspectorToolPanel(p, w, definition, {tool}) {}

 protected:
  void Refresh() override;
};
class InspectorRotatePanel : public InspectorTransformPanel {
 public:
  InspectorRotatePanel(UIPanel& p, UIViewObject* w) : InspectorTransformPanel(p, w, 70300, 4) {}
  // The pointer at a device point of the page view, as the cross hair's
  // place; the cross hair after the tool moved it; the drag's rotation.
  static void ShowFeedback(AVPageView view, int32_t x, int32_t y);
  static void ShowCrossHair();
  static void ShowAngle(double angle);

 protected:
  std::vector<UIPanel*> BuildChildren() override;
};
class InspectorShearPanel : public InspectorTransformPanel {
 public:
  InspectorShearPanel(UIPanel& p, UIViewObject* w) : InspectorTransformPanel(p, w, 70350, 5) {}
  static void ShowFeedback(AVPageView view, int32_t x, int32_t y);
  static void ShowCrossHair();
  // The drag's two shear factors (the tangents of its angles).
  static void ShowAngles(double fx, double fy);

 protected:
  std::vector<UIPanel*> BuildChildren() override;
};
class InspectorScalePanel : public InspectorTransformPanel {
 public:
  InspectorScalePanel(UIPanel& p, UIViewObject* w) : InspectorTransformPanel(p, w, 70400, 6) {}
  static void ShowFeedback(AVPageView view, int32_t x, int32_t y);
  static void ShowCrossHair();
  static void ShowFactors(double sx, double sy);

 protected:
  std::vector<UIPanel*> BuildChildren() override;
};
class InspectorMovePanel : public InspectorTransformPanel {
 public:
  InspectorMovePanel(UIPanel& p, UIViewObject* w) : InspectorTransformPanel(p, w, 70450, 19) {}
  // The box of the page's last refresh moved by the offset in points.
  static void ShowFeedback(double dx, double dy);

 protected:
  std::vector<UIPanel*> BuildChildren() override;
};
class InspectorNewShapePanel : public InspectorToolPanel {
 public:
  enum : int32_t { kDefinition = 71900 };
  InspectorNewShapePanel(UIPanel& p, UIViewObject* w) : InspectorToolPanel(p, w, kDefinition, {2, 3}) {}

 protected:
  std::vector<UIPanel*> BuildChildren() override;
  // The header names the shape of the current tool.
  void Refresh() override;
};
// Select Similar Objects: its attribute-choice page, the header as for
// Copy and Paste.
class InspectorSelectSimilarPanel : public InspectorToolPanel {
 public:
  InspectorSelectSimilarPanel(UIPanel& p, UIViewObject* w) : InspectorToolPanel(p, w, 74200, {20}) {}
  void ShowStatus(int32_t textId);

 protected:
  std::vector<UIPanel*> BuildChildren() override { return BuildPages(); }
  std::vector<UIPanel*> BuildPages();
};
