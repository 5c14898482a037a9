// The application the plug-ins meet through "AcroView": document views and
// the front one, the menus, toolbars, tools, selection servers and handlers,
// notifications and idle procedures, alerts and the progress monitor,
// full-screen mode and the input queue. It sends the notifications that its
// own events cause (views opened, closed, activated, pages changed, drawn).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostAlerts.h"
#include "platform/host/HostMenus.h"
#include "platform/host/HostNotifications.h"
#include "platform/host/HostToolbars.h"
#include "platform/host/HostTools.h"
#include "platform/host/HostViews.h"

class HostAtoms;

class HostApplication {
 public:
  explicit HostApplication(HostAtoms& atoms);
  ~HostApplication();

  HostMenus& Menus() { return menus_; }
  HostToolbars& Toolbars() { return toolbars_; }
  HostTools& Tools() { return tools_; }
  HostNotifications& Notifications() { return notifications_; }
  HostAlerts& Alerts() { return alerts_; }
  HostInput& Input() { return input_; }
  HostDocumentLayer& Documents() { return documents_; }

  // The host has started: sends selector 0. The host quits: sends selector
  // 1, then closes every view without saving.
  void Started();
  void Quit();

  // Document views.
  HostDocView& Doc(AVDoc doc) const;  // raises kErrBadParameter for an unknown handle
  HostPageView& PageView(AVPageView pageView) const;
  HostWindow& Window(AVWindow window) const;
  static AVDoc Handle(HostDocView* doc) { return reinterpret_cast<AVDoc>(doc); }
  static AVPageView Handle(HostPageView* view) { return reinterpret_cast<AVPageView>(view); }
  static AVWindow Handle(HostWindow* window) { return reinterpret_cast<AVWindow>(window); }
  // Front first.
  const std::vector<HostDocView*>& Views() const { return order_; }
  HostDocView* Active() const { return order_.empty() ? nullptr : order_.front(); }
  HostDocView* ViewOf(PDDoc doc) const;

  // Opens a file through the document layer; raises when it cannot.
  HostDocView& OpenFile(const std::string& path, const std::string& tempTitle);
  // A view on a document: takes a reference to it, sends 4 and then 2.
  HostDocView& OpenDoc(PDDoc doc, const std::string& title);
  // Closes a view. Unless noSave, a document that needs saving asks the
  // user first ("Yes" saves, "No" discards, "Cancel" keeps the view; the
  // default is "No"). Sends 7, 8 and then 2 when the front view changed.
  // False when the user cancelled. A save that fails keeps the view: a note
  // says why, and the host's error is raised again.
  bool Close(HostDocView& doc, bool noSave);
  void Activate(HostDocView& doc);

  // Selection: the new selection becomes current, then the old server loses
  // it and the new one gets it.
  bool SetSelection(HostDocView& doc, ASAtom type, void* data, bool highlight);
  HostSelectionServer* SelectionServer(HostDocView& doc) const;

  // Page views.
  HostViewTransform Transform(const HostPageView& view) const;
  ASInt32 PageCount(const HostPageView& view) const;
  // Raises kErrBadParameter for a page the document does not have. Sends 14
  // with flags 2.
  void GoTo(HostPageView& view, ASInt32 pageNum);
  void ZoomTo(HostPageView& view, ASInt32 type, double scale);
  // Raises kErrBadParameter for a mode that is none of AVLayoutMode; sends
  // 57 when the layout changed.
  void SetLayout(HostPageView& view, ASInt32 mode);
  void ScrollTo(HostPageView& view, ASInt32 x, ASInt32 y);
  void ScrollToRect(HostPageView& view, const AVDevRect* rect, bool favorLeft, bool favorTop, ASInt32 margin);
  void Invalidate(HostPageView& view, const AVDevRect* rect);
  // Redraws what is invalid, records it and sends 13.
  void DrawNow(HostPageView& view);
  ASInt32 FirstVisiblePage(const HostPageView& view) const;
  ASInt32 LastVisiblePage(const HostPageView& view) const;
  // The annotation under a device point of the page shown, if any.
  bool AnnotAt(const HostPageView& view, ASInt32 x, ASInt32 y, HostPageAnnot* found) const;
  // Host-drag helpers over the input queue.
  AVDevRect DragOutNewRect(HostPageView& view, ASInt32 xStart, ASInt32 yStart);
  AVDevRect DragRect(HostPageView& view, ASInt32 xStart, ASInt32 yStart, const AVDevRect* start, ASInt32 dragType,
                     const AVDevRect* extrema);

  // Events a user causes: the active tool first; a click it leaves goes to
  // the handler of the annotation under it, else the host follows the
  // annotation's action (its action handler performs it) or, with one of
  // its own tools, clears the selection. A key the tool leaves goes to the
  // selection server. Answers whether a plug-in handled it.
  bool Click(HostPageView& view, ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 clickCount);
  // The pointer moved over the view: the tool's, else the annotation
  // handler's adjust-cursor procedure.
  bool MovePointer(HostPageView& view, ASInt32 x, ASInt32 y);
  bool Key(ASUns16 key, ASInt16 flags);
  // Runs the action handler of the action's type; false without one.
  bool PerformAction(ASAtom type, CosObj action, PDDoc doc);

  // Full-screen mode.
  bool FullScreen() const { return fullScreen_; }
  void SetFullScreen(bool on);

  HostWindow* NewWindow();
  void DestroyWindow(HostWindow& window);

  HostViewDest* NewDest(const HostPageView& view, ASAtom fitType);
  HostViewDest& Dest(AVViewDest dest) const;
  void DestroyDest(AVViewDest dest);

  // Failures of plug-in procedures, every part of the application.
  std::vector<std::string> Failures() const;

 private:
  void WireHostCommands();
  void SendFrontChanged(HostDocView* before);
  void Record(const std::string& failure) { failures_.push_back(failure); }

  HostAtoms& atoms_;
  HostMenus menus_;
  HostToolbars toolbars_;
  HostTools tools_;
  HostNotifications notifications_;
  HostAlerts alerts_;
  HostInput input_;
  HostDocumentLayer documents_;
  std::vector<std::unique_ptr<HostDocView>> docs_;
  std::vector<HostDocView*> order_;
  std::vector<std::unique_ptr<HostWindow>> windows_;
  std::vector<std::unique_ptr<HostViewDest>> dests_;
  bool fullScreen_ = false;
  std::vector<std::string> failures_;
};
