/*
 * Shows a colour in a native child window and turns mouse clicks on it into messages to the
 * control's listeners. The window's state block points to the control and the control holds the
 * window handle; WM_DESTROY cuts both links, so either side may go first. A press captures the
 * mouse, a release inside posts WM_COMMAND to the parent, and a command that reaches OnNotify
 * becomes a broadcast. For painting, WM_PAINT works out whether the swatch looks pressed and calls
 * Paint on the control.
 */
#include "ui/toolkit/ColorField.h"

#include <new>

#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "ui/toolkit/UIContentSwatch.h"
#include "ui/win32/UIWindowClass.h"

namespace {

constexpr char kClassName[] = "KWEL:AcrobatColorField";
enum : int32_t { kTagAttributes = 6, kAtDrawBox = 0x8, kStyleDrawBox = 32 };
// The bits of the window's state word.
enum : uint32_t { kEnabled = 1, kPushed = 2, kTracking = 4, kInside = 8 };

// The window's state block, kept at window-long index 0 from creation to
// destruction. The control it shows stands where the platform's block keeps
// a reserved word.
struct FieldState {
  ColorField* control = nullptr;
  uint32_t bits = 0;
};

// Null until WM_CREATE has stored the block and again after WM_DESTROY, so the procedure must test
// it before use.
FieldState* StateOf(HWND window) { return reinterpret_cast<FieldState*>(GetWindowLongPtrA(window, 0)); }
void RepaintNow(HWND window) {
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}
bool InClient(HWND window, LPARAM lParam) {
  RECT r;
  GetClientRect(window, &r);
  // The macros keep the sign: with the mouse captured, a point left of or above the window has
  // negative coordinates. Right and bottom are exclusive, so in a client 20 wide x = 19 is inside
  // and x = 20 is not.
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return p.x >= r.left && p.y >= r.top && p.x < r.right && p.y < r.bottom;
}
void StopTracking(HWND window, FieldState& s) {
  if (GetCapture() == window) ReleaseCapture();
  s.bits &= ~(kTracking | kInside);
}

LRESULT ColorFieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* state = new (std::nothrow) FieldState;
    if (state == nullptr) return -1;
    state->control = static_cast<ColorField*>(create->lpCreateParams);
    state->bits = kEnabled;
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(state));
    return 0;
  }
  FieldState* s = StateOf(window);
  if (message == WM_DESTROY) {
    // The control must forget the handle before the window is gone, or its destructor would
    // destroy a dead window.
    if (s != nullptr && s->control != nullptr) s->control->DetachNativeWindow();
    delete s;
    SetWindowLongPtrA(window, 0, 0);
    return 0;
  }
  if (s == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  const bool enabled = (s->bits & kEnabled) != 0;
  switch (message) {
    case WM_LBUTTONDOWN:
      if (!enabled) return 0;
      // Capture brings the moves and the release here even when the mouse has left the window;
      // without it a release outside would go unseen and tracking would stay on.
      SetCapture(window);
      s->bits |= kTracking | kInside;
      RepaintNow(window);
      return 0;
    case WM_MOUSEMOVE: {
      if (!enabled || !(s->bits & kTracking)) return 0;
      const uint32_t inside = InClient(window, lParam) ? uint32_t{kInside} : 0u;
      // Both sides are either 0 or kInside, so the swatch is redrawn when the mouse crosses the
      // edge, not on each move.
      if ((s->bits & kInside) != inside) {
        s->bits = (s->bits & ~kInside) | inside;
        RepaintNow(window);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      if (!enabled || !(s->bits & kTracking)) return 0;
      // Read before StopTracking, which clears kInside.
      const bool clicked = (s->bits & kInside) != 0;
      StopTracking(window, *s);
      RepaintNow(window);
      // Posted rather than sent, so the parent acts on the click after this procedure has
      // returned, even if it then destroys this window.
      if (clicked) PostMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(0, 0), reinterpret_cast<LPARAM>(window));
      return 0;
    }
    case WM_CANCELMODE:
      StopTracking(window, *s);
      return 0;
    case BM_SETSTATE:
      s->bits = wParam != 0 ? s->bits | kPushed : s->bits & ~kPushed;
      RepaintNow(window);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (dc != nullptr && s->control != nullptr) {
        RECT r;
        GetClientRect(window, &r);
        const bool pushed = (s->bits & kPushed) || ((s->bits & kTracking) && (s->bits & kInside));
        s->control->Paint(window, dc, r, pushed);
      }
      EndPaint(window, &paint);
      return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool RegisterColorFieldClass() {
  static bool registered = false;
  return RegisterOwnDrawnClass(registered, kClassName, &ColorFieldProc, 4);
}

}  // namespace

ColorField::ColorField(int32_t id) : UIValueControl(kClassColorField, id) {}

ColorField::ColorField(const int32_t* tags, int32_t id) : UIValueControl(kClassColorField, tags, id) {
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next())
    if (entry.Tag() == kTagAttributes && (entry.Value(0) & kAtDrawBox)) SetStyleWord(GetStyleWord() + kStyleDrawBox);
}

ColorField::~ColorField() {
  // DestroyWindow sends WM_DESTROY before it returns, and the handler calls DetachNativeWindow on
  // this control, which is still whole here.
  if (fWindow != nullptr) DestroyWindow(fWindow);
}

UIViewObject* ColorField::Create(const int32_t* tags, int32_t id) { return new (std::nothrow) ColorField(tags, id); }

void ColorField::GetColorInto(XAColor& out) const { out = fNoColor ? XAColor(0.0) : fColor; }

XAColor ColorField::GetColor() const { return fNoColor ? XAColor(0.0) : fColor; }

void ColorField::SetColor(const XAColor& color) {
  // The kept colour survives SetNoColor, so fNoColor has to be tested too: after red, SetNoColor
  // and red again, the colours are equal but the cross must give way to the swatch.
  if (!fNoColor && fColor.Equals(color)) return;
  fColor = color;
  fNoColor = false;
  Repaint();
}

void ColorField::SetNoColor() {
  if (fNoColor) return;
  fNoColor = true;
  Repaint();
}

void ColorField::Repaint() {
  Invalidate();
  if (fWindow != nullptr) ::InvalidateRect(fWindow, nullptr, FALSE);
}

void ColorField::HandleClick() { BroadcastMessage(GetId(), nullptr); }

void ColorField::OnNotify(WPARAM parameter) {
  // The high word of the parameter is a notification code, and 0 there means a click: 0x00000005
  // passes, 0x00010005 does not.
  if (parameter <= 0xFFFF) HandleClick();
}

void ColorField::PlaceWindow() {
  if (fWindow != nullptr) MoveWindow(fWindow, GetX(), GetY(), GetWidth(), GetHeight(), TRUE);
}

void ColorField::ResizeBy(int32_t dw, int32_t dh) {
  UIValueControl::ResizeBy(dw, dh);
  PlaceWindow();
}

void ColorField::MoveBy(int32_t dx, int32_t dy) {
  UIValueControl::MoveBy(dx, dy);
  PlaceWindow();
}

void ColorField::OnShown() {
  if (fWindow != nullptr) ShowWindow(fWindow, SW_SHOW);
}
void ColorField::OnHidden() {
  if (fWindow != nullptr) ShowWindow(fWindow, SW_HIDE);
}
void ColorField::OnEnabled() {
  if (fWindow != nullptr) EnableWindow(fWindow, TRUE);
}
void ColorField::OnDisabled() {
  if (fWindow != nullptr) EnableWindow(fWindow, FALSE);
}

HWND ColorField::CreateNativeWindow(HWND parent) {
  if (fWindow != nullptr || !RegisterColorFieldClass()) return fWindow;
  // Without WS_VISIBLE and with WS_DISABLED the window starts hidden and takes no mouse input
  // until OnShown and OnEnabled run. The last argument, this, reaches WM_CREATE as lpCreateParams.
  fWindow = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_CLIPSIBLINGS | WS_DISABLED | 0xd, GetX(), GetY(),
                            GetWidth(), GetHeight(), parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(GetId())),
                            nullptr, this);
  if (fWindow != nullptr) SetWindowPos(fWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return fWindow;
}

void ColorField::Paint(HWND window, HDC dc, const RECT& client, bool pushed) const {
  RECT r = client;
  if (GetStyleWord() & kStyleDrawBox) {
    DrawControlEdge(dc, r, pushed ? UIEdge::kSunken : UIEdge::kRaised, fNoColor);
  } else {
    DrawControlEdge(dc, r, UIEdge::kThinSunken, false);
  }
  r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (fNoColor) {
    // No colour: a cross in the button-shadow colour.
    r = {r.left + 5, r.top + 5, r.right - 5, r.bottom - 5};
    if (r.right <= r.left || r.bottom <= r.top) return;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ previous = SelectObject(dc, pen);
    // LineTo leaves out its end point, so the ends are given one pixel outside the box and both
    // strokes stay within it.
    MoveToEx(dc, r.left, r.top, nullptr);
    LineTo(dc, r.right, r.bottom);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.right, r.top - 1);
    SelectObject(dc, previous);
    DeleteObject(pen);
    return;
  }
  if (r.right <= r.left || r.bottom <= r.top) return;
  // The swatch: a rectangle filled with the colour, drawn by the host.
  RunInHostFrame([&] {
    PDEContent content = PDEContentCreate();
    PDEPath path = PDEPathCreate();
    // Fixed-point numbers with 16 fraction bits: 1 pixel becomes 65536, so positions and sizes
    // must stay below 32768 to fit.
    const ASInt32 data[] = {kPDERect, r.left * fixedOne, r.top * fixedOne, (r.right - r.left) * fixedOne,
                            (r.bottom - r.top) * fixedOne};
    PDEPathSetData(path, data, sizeof data);
    PDEPathSetPaintOp(path, kPDEFill);
    PDEGraphicState state;
    PDEDefaultGState(&state, sizeof state);
    fColor.CopyTo(state.fillColorSpec);
    state.wasSetFlags |= kPDEFillCSpaceWasSet | kPDEFillCValueWasSet;
    PDEElementSetGState(reinterpret_cast<PDEElement>(path), &state, sizeof state);
    PDEContentAddElem(content, -1, reinterpret_cast<PDEElement>(path));
    // The content holds its own reference to the path once it is added, so the creator's reference
    // is given up here.
    PDERelease(reinterpret_cast<PDEObject>(path));
    const ASFixedMatrix identity{fixedOne, 0, 0, fixedOne, 0, 0};
    DrawContentToWindow(content, window, dc, identity, nullptr);
    PDERelease(reinterpret_cast<PDEObject>(content));
  });
}
