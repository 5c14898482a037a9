// The PDF preview: shows one content element of a repository document,
// scaled to fit the control and placed by its alignment codes, drawn by the
// host into the control's window. Registered by the plug-in at init under
// its class code.
#pragma once

#include <cstdint>

#include "binding/PDFEditCalls.h"
#include "foundation/base/GBytes.h"
#include "platform/win/Windows.h"
#include "ui/toolkit/UIViewObject.h"

inline constexpr int32_t kClassPDFPreview = 0x7FFFFFEF;

class XARepositoryDocument;

// The repository documents live above the toolkit: the layer that keeps
// them registers how a preview gets a copy of a named element (null when
// the document holds none), which the preview then releases.
using PreviewElementFinder = PDEElement (*)(XARepositoryDocument* document, const GBytes& name);
void SetPreviewElementFinder(PreviewElementFinder finder);

// Where an element's box lands in an area of width x height pixels: the
// control's matrix, the box moved to the origin, scaled to fit, moved by
// the alignment codes (horizontal 1 centred, 2 right, else left; vertical
// 1 centred, 4 top, else bottom) and flipped so that y runs down. False when
// the box has neither width nor height after the matrix, or the area is
// empty: there is nothing to fit.
bool FitPreviewMatrix(const ASFixedRect& box, const double matrix[6], int32_t width, int32_t height,
                      int32_t horizontal, int32_t vertical, ASFixedMatrix& out);

class PDFPreview : public UIViewObject {
 public:
  explicit PDFPreview(int32_t id);
  PDFPreview(const int32_t* tags, int32_t id);
  ~PDFPreview() override;
  // The factory of the class code; null when memory runs out.
  static UIViewObject* Create(const int32_t* tags, int32_t id);

  XARepositoryDocument* GetDocument() const { return fDocument; }
  void SetDocument(XARepositoryDocument* document);
  const GBytes& GetElementName() const { return fElementName; }
  void SetElementName(const GBytes& name);
  void GetMatrix(double out[6]) const;
  void SetMatrix(const double matrix[6]);
  void SetHorizontalAlignment(int32_t code);
  void SetVerticalAlignment(int32_t code);
  int32_t GetHorizontalAlignment() const { return fHorizontal; }
  int32_t GetVerticalAlignment() const { return fVertical; }

  HWND CreateNativeWindow(HWND parent);
  HWND GetNativeWindow() const { return fWindow; }
  // The window is going away with its parent.
  void DetachNativeWindow() { fWindow = nullptr; }
  // Paints the client rectangle r: a sunken frame, white inside, and the
  // element when the control is enabled and the document holds it.
  void Paint(HWND window, HDC dc, const RECT& r) const;

 protected:
  void OnShown() override;
  void OnHidden() override;
  void OnEnabled() override;
  void OnDisabled() override;
  // Asks the control and its window to be drawn again.
  virtual void Repaint();

 private:
  XARepositoryDocument* fDocument = nullptr;
  GBytes fElementName;
  double fMatrix[6] = {1, 0, 0, 1, 0, 0};
  int32_t fHorizontal = 0;
  int32_t fVertical = 3;
  HWND fWindow = nullptr;
};
