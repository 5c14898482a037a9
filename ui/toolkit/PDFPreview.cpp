/*
 * Shows one named element of a document in a child window, scaled to fit and aligned. The setters
 * store a changed value and ask for a repaint; the drawing happens in Paint, which the window
 * procedure calls on WM_PAINT after finding the control through the window's user data. Paint gets
 * the element from the registered finder, has FitPreviewMatrix work out the placement and lets the
 * host draw. CreateNativeWindow sets the window handle, and the window's destruction clears it.
 */
#include "ui/toolkit/PDFPreview.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "binding/HostFrame.h"
#include "foundation/base/GNumeric.h"
#include "ui/toolkit/UIContentSwatch.h"
#include "ui/win32/UIWindowClass.h"

namespace {

constexpr char kClassName[] = "KWEL:PDFPreviewPanel";
// Null until SetPreviewElementFinder is called; until then Paint stops after the frame and the
// white ground.
PreviewElementFinder gFinder = nullptr;

// Matrices as six reals, applied left to right: a point goes through a,
// then b.
struct Matrix {
  double a, b, c, d, e, f;
  // The order matters: scaling by 2 and then moving by 5 takes x = 3 to 11, the other way round to
  // 16.
  Matrix Then(const Matrix& n) const {
    return {a * n.a + b * n.c, a * n.b + b * n.d, c * n.a + d * n.c,
            c * n.b + d * n.d, e * n.a + f * n.c + n.e, e * n.b + f * n.d + n.f};
  }
};
struct Box {
  double left, bottom, right, top;
};
// Takes the smallest and largest x and y of the four moved corners, so a rotating or mirroring
// matrix still gives a box with left <= right and bottom <= top.
Box Transform(const Box& box, const Matrix& m) {
  const double xs[4] = {box.left, box.right, box.left, box.right};
  const double ys[4] = {box.bottom, box.bottom, box.top, box.top};
  Box out{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (int i = 0; i < 4; ++i) {
    const double x = m.a * xs[i] + m.c * ys[i] + m.e, y = m.b * xs[i] + m.d * ys[i] + m.f;
    out = {std::min(out.left, x), std::min(out.bottom, y), std::max(out.right, x), std::max(out.top, y)};
  }
  return out;
}
// A real in 16.16, held inside the fixed range.
ASFixed Fixed(double v) {
  // Rounds to the nearest step, so 1.5 becomes 98304. The clamp comes before the cast because
  // converting a double outside the integer's range is undefined.
  const double scaled = std::floor(v * 65536.0 + 0.5);
  return static_cast<ASFixed>(std::clamp(scaled, -2147483647.0, 2147483647.0));
}

LRESULT PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
      // The window finds its control through its user data.
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      return 0;
    }
    // The control must forget the handle here, whether the parent's destruction or its own
    // destructor ended the window; otherwise the destructor could destroy a window that is already
    // gone.
    case WM_DESTROY:
      if (auto* preview = reinterpret_cast<PDFPreview*>(GetWindowLongPtrA(window, GWLP_USERDATA)))
        preview->DetachNativeWindow();
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint and EndPaint run even without a control: they validate the update region, and
      // without them WM_PAINT would keep coming.
      HDC dc = BeginPaint(window, &paint);
      auto* preview = reinterpret_cast<PDFPreview*>(GetWindowLongPtrA(window, GWLP_USERDATA));
      if (dc != nullptr && preview != nullptr) {
        RECT r;
        GetClientRect(window, &r);
        preview->Paint(window, dc, r);
      }
      EndPaint(window, &paint);
      return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool RegisterPreviewClass() {
  static bool registered = false;
  return RegisterOwnDrawnClass(registered, kClassName, &PreviewProc, 0);
}

}  // namespace

void SetPreviewElementFinder(PreviewElementFinder finder) { gFinder = finder; }

// For a 100 x 50 point box, the identity matrix and a 201 x 201 area, w and h are 200 and the
// scale is min(2, 4) = 2, which fits the box to 200 x 100. Bottom alignment (p = 0) maps y to 200
// - y, so the box covers rows 100 to 200; top alignment (p = 100) maps y to 100 - y, rows 0 to
// 100.
bool FitPreviewMatrix(const ASFixedRect& box, const double matrix[6], int32_t width, int32_t height,
                      int32_t horizontal, int32_t vertical, ASFixedMatrix& out) {
  // One less than the pixel count, so that the far edge lands on the last pixel rather than beyond
  // it.
  const double w = width - 1.0, h = height - 1.0;
  if (w <= 0 || h <= 0) return false;
  const Box b{box.left / 65536.0, std::min(box.bottom, box.top) / 65536.0, box.right / 65536.0,
              std::max(box.bottom, box.top) / 65536.0};
  Matrix m{matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]};
  const Box moved = Transform(b, m);
  m = m.Then({1, 0, 0, 1, -moved.left, -moved.bottom});
  // A box without width (a vertical line) or height fits by its other side
  // alone; one with neither has nothing to show.
  const double bw = moved.right - moved.left, bh = moved.top - moved.bottom;
  if (!(bw > 0) && !(bh > 0)) return false;
  const double s = !(bw > 0) ? h / bh : !(bh > 0) ? w / bw : std::min(w / bw, h / bh);
  m = m.Then({s, 0, 0, s, 0, 0});
  const Box fitted = Transform(b, m);
  const double fw = fitted.right - fitted.left, fh = fitted.top - fitted.bottom;
  const double dx = horizontal == 1 ? (w - fw) / 2 : horizontal == 2 ? w - fw : 0;
  m = m.Then({1, 0, 0, 1, dx, 0});
  const double p = vertical == 1 ? (h - fh) / 2 : vertical == 4 ? h - fh : 0;
  m = m.Then({1, 0, 0, -1, 0, h - p});
  out = {Fixed(m.a), Fixed(m.b), Fixed(m.c), Fixed(m.d), Fixed(m.e), Fixed(m.f)};
  return true;
}

PDFPreview::PDFPreview(int32_t id) : UIViewObject(kClassPDFPreview, id) {}
PDFPreview::PDFPreview(const int32_t* tags, int32_t id) : UIViewObject(kClassPDFPreview, tags, id) {}

PDFPreview::~PDFPreview() {
  if (fWindow != nullptr) DestroyWindow(fWindow);
}

UIViewObject* PDFPreview::Create(const int32_t* tags, int32_t id) { return new (std::nothrow) PDFPreview(tags, id); }

void PDFPreview::Repaint() {
  Invalidate();
  if (fWindow != nullptr) ::InvalidateRect(fWindow, nullptr, FALSE);
}

// The pointer is kept without ownership and handed to the finder at each paint, so it must stay
// valid until it is replaced. Setting the same pointer again repaints nothing, even if the
// document's contents changed.
void PDFPreview::SetDocument(XARepositoryDocument* document) {
  if (document == fDocument) return;
  fDocument = document;
  Repaint();
}

void PDFPreview::SetElementName(const GBytes& name) {
  if (name == fElementName) return;
  fElementName = name;
  Repaint();
}

void PDFPreview::GetMatrix(double out[6]) const { std::copy(fMatrix, fMatrix + 6, out); }

void PDFPreview::SetMatrix(const double matrix[6]) {
  bool same = true;
  for (int i = 0; i < 6; ++i) same = same && NearlyEqual(matrix[i], fMatrix[i], FoundationTolerance);
  if (same) return;
  std::copy(matrix, matrix + 6, fMatrix);
  Repaint();
}

void PDFPreview::SetHorizontalAlignment(int32_t code) {
  if (code == fHorizontal) return;
  fHorizontal = code;
  Repaint();
}

void PDFPreview::SetVerticalAlignment(int32_t code) {
  if (code == fVertical) return;
  fVertical = code;
  Repaint();
}

void PDFPreview::OnShown() {
  if (fWindow != nullptr) ShowWindow(fWindow, SW_SHOW);
}
void PDFPreview::OnHidden() {
  if (fWindow != nullptr) ShowWindow(fWindow, SW_HIDE);
}
void PDFPreview::OnEnabled() {
  if (fWindow != nullptr) EnableWindow(fWindow, TRUE);
  Invalidate();
}
void PDFPreview::OnDisabled() {
  if (fWindow != nullptr) EnableWindow(fWindow, FALSE);
  Invalidate();
}

// Returns the existing window if there is one, and null when registration or creation fails. A new
// window starts hidden and disabled; passing this as the creation parameter lets WM_CREATE tie it
// to the control.
HWND PDFPreview::CreateNativeWindow(HWND parent) {
  if (fWindow != nullptr || !RegisterPreviewClass()) return fWindow;
  fWindow = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_CLIPSIBLINGS | WS_DISABLED | 0xd, GetX(), GetY(),
                            GetWidth(), GetHeight(), parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(GetId())),
                            nullptr, this);
  if (fWindow != nullptr) SetWindowPos(fWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return fWindow;
}

void PDFPreview::Paint(HWND window, HDC dc, const RECT& client) const {
  DrawControlEdge(dc, client, UIEdge::kSunken, true);
  const RECT r{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  if (r.right <= r.left || r.bottom <= r.top) return;
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (!IsEnabled() || fDocument == nullptr || gFinder == nullptr || fElementName.IsEmpty()) return;
  PDEElement element = nullptr;
  if (RunInHostFrame([&] { element = gFinder(fDocument, fElementName); }) != 0 || element == nullptr) return;
  RunInHostFrame([&] {
    ASFixedRect box;
    PDEElementGetBBox(element, &box);
    ASFixedMatrix m;
    if (!FitPreviewMatrix(box, fMatrix, r.right - r.left, r.bottom - r.top, fHorizontal, fVertical, m)) return;
    // The fitted area starts at the rectangle's corner; drawing stays in it.
    m.h += r.left * fixedOne;
    m.v += r.top * fixedOne;
    const ASFixedRect clip{r.left * fixedOne, r.top * fixedOne, r.right * fixedOne, r.bottom * fixedOne};
    PDEContent content = PDEContentCreate();
    PDEContentAddElem(content, -1, element);
    DrawContentToWindow(content, window, dc, m, &clip);
    PDERelease(reinterpret_cast<PDEObject>(content));
  });
  // The finder's copy is released in a frame of its own, so this also happens when the drawing
  // above ended in an error.
  RunInHostFrame([&] { PDERelease(reinterpret_cast<PDEObject>(element)); });
}
