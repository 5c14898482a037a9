// Document views, their windows and page views, without a screen. A page
// view shows one page at a zoom in an aperture of a fixed device size; page
// space maps to device space through the page's crop box and rotation, the
// zoom and the scroll position. Invalidation and drawing are recorded; mouse
// input comes from an input queue that the host program or a test fills.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostMatrix.h"
#include "platform/hostapi/AcroView.h"

// The crop box of a page in points and its rotation (0, 90, 180, 270).
struct HostPageBox {
  double left = 0, bottom = 0, right = 612, top = 792;
  int rotate = 0;
};

// An annotation on a page, as the views need it.
struct HostPageAnnot {
  CosObj annot;
  ASAtom subtype = ASAtomNull;
  ASFixedRect rect;  // page space
  // The action the annotation runs when the host follows it (its "A"
  // dictionary) and the action's type; ASAtomNull when it has none.
  PDAction action;
  ASAtom actionType = ASAtomNull;
};

// What the views ask of the document layer. The application wires these to
// the host's documents; tests may supply their own.
struct HostDocumentLayer {
  std::function<PDDoc(const std::string& path)> open;  // raises when the file cannot be opened
  std::function<void(PDDoc)> acquire;
  std::function<void(PDDoc)> release;
  std::function<ASInt32(PDDoc)> pageCount;
  std::function<HostPageBox(PDDoc, ASInt32)> pageBox;
  std::function<PDPage(PDDoc, ASInt32)> page;  // the view keeps the page it shows
  std::function<void(PDPage)> releasePage;
  std::function<std::string(PDDoc)> fileName;
  std::function<bool(PDDoc)> needsSave;
  std::function<void(PDDoc)> save;                            // in place
  std::function<void(PDDoc, const std::string& path)> saveAs;  // whole, to a new file
  std::function<std::vector<HostPageAnnot>(PDDoc, ASInt32)> annotations;
  // Whether the document allows an (object, operation) request.
  std::function<bool(PDDoc, ASInt32 object, ASInt32 operation)> permitted;
};

// Page space to device space of one view: device = (page - box) rotated,
// scaled by the zoom, with the device y axis downwards, less the scroll.
struct HostViewTransform {
  HostPageBox box;
  double zoom = 1.0;
  double scrollX = 0, scrollY = 0;

  void PageToDevice(double x, double y, double* dx, double* dy) const;
  void DeviceToPage(double dx, double dy, double* x, double* y) const;
  // The page's size on the device at this zoom.
  double DeviceWidth() const;
  double DeviceHeight() const;
};

ASInt32 HostRoundToDevice(double v);

struct HostDocView;

struct HostWindow {
  ASInt32 layer = 0;
  ASUns32 flags = 0;
  void* handler = nullptr;
  ASExtension owner = nullptr;
  void* platformThing = nullptr;
  void* ownerData = nullptr;
  std::string title;
  bool visible = false;
  bool maximized = false;
  ASInt32 state = 0;
  AVRect16 frame;
  HostDocView* doc = nullptr;
  bool destroyed = false;
};

struct HostDrawing {
  std::string what;  // "draw", "port acquired", "port released"
  AVDevRect area;
};

struct HostPageView {
  HostDocView* doc = nullptr;
  ASInt32 pageNum = 0;
  PDPage page = nullptr;
  double zoom = 1.0;
  ASInt32 zoomType = kAVZoomNoVary;
  ASInt32 layout = kAVLayoutSinglePage;
  ASInt32 scrollX = 0, scrollY = 0;
  ASInt32 width = 800, height = 1000;  // the aperture
  std::vector<AVDevRect> invalid;      // not yet redrawn
  std::vector<AVDevRect> invalidLog;   // every invalidation
  std::vector<HostDrawing> drawLog;
  AVPlatformPort port;
  int portUsers = 0;

  AVDevRect Aperture() const { return {0, 0, width, height}; }
};

struct HostViewDest {
  ASInt32 pageNum = 0;
  double zoom = 1.0;
  ASInt32 zoomType = kAVZoomNoVary;
  ASInt32 scrollX = 0, scrollY = 0;
  ASAtom fitType = ASAtomNull;
};

struct HostDocView {
  PDDoc pdDoc = nullptr;
  // In UTF-8, so that any file name can be the title; the plug-ins get it in
  // the system code page, as every text they exchange with the host.
  std::string title;
  HostWindow* window = nullptr;
  std::unique_ptr<HostPageView> pageView;
  ASAtom selectionType = ASAtomNull;
  void* selectionData = nullptr;
  bool external = false;
  ASInt32 viewMode = 1;
  bool modifyAllowed = true;
  bool closing = false;  // between the will-close and did-close notifications
};

// Pointer samples while the button is held; an empty queue means the button
// is up. The current position and modifiers are those of the last sample
// taken: a click sets them, each poll of the button takes the next sample,
// and the host's drag helpers take them all.
class HostInput {
 public:
  struct Sample {
    ASInt32 x, y;
    ASInt16 modifiers;
  };
  void Push(Sample sample) { queue_.push_back(sample); }
  void Clear() { queue_.clear(); }
  bool ButtonDown() const { return !queue_.empty(); }
  // Takes the next sample, if any, as the current position.
  void Next();
  // Takes every sample: the button is released where the last one was.
  void Drain();
  void MoveTo(ASInt32 x, ASInt32 y, ASInt16 modifiers) { x_ = x, y_ = y, modifiers_ = modifiers; }
  ASInt32 X() const { return x_; }
  ASInt32 Y() const { return y_; }
  ASInt16 Modifiers() const { return modifiers_; }
  size_t Pending() const { return queue_.size(); }

 private:
  std::deque<Sample> queue_;
  ASInt32 x_ = 0, y_ = 0;
  ASInt16 modifiers_ = 0;
};
