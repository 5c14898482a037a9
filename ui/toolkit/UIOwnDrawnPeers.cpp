/*
 * Creates the native windows behind controls that draw themselves, and carries state both ways
 * between window and control. Each Create builds the peer first, passes it to a window that calls
 * back for pictures, colours or points, and then has the peer adopt that window; a peer whose
 * window is not adopted is dropped and null is returned. State flows from control to window
 * through Sync and SetValue, mostly as button messages with private meanings. Input flows back
 * through OnNotify, SetFromPoint and CaptionPressed into the control, which stays the owner of the
 * value. CreateOwnDrawnPeer picks the peer by the control's class and syncs it; icon buttons are
 * created apart from it and sync themselves.
 */
#include "ui/toolkit/UIOwnDrawnPeers.h"

#include <algorithm>
#include <string>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPathText.h"
#include "platform/win/WinImages.h"
#include "ui/toolkit/Caption.h"
#include "ui/toolkit/ContainerViews.h"
#include "ui/toolkit/SurroundFrame.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/UICursor.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/ValueControls.h"
#include "ui/win32/UIGroupBoxWindow.h"
#include "ui/win32/UITextStyles.h"

namespace {

// Turns position and size into the edges a RECT wants: x 10, y 20, width 100 and height 30 give
// {10, 20, 110, 50}.
RECT FrameOf(const UIViewObject& control) {
  return RECT{control.GetX(), control.GetY(), control.GetX() + control.GetWidth(), control.GetY() + control.GetHeight()};
}

// The control's bitmap resource; null when it has none.
HBITMAP LoadPicture(int32_t id, UINT flags = 0) {
  if (id == 0) return nullptr;
  // Zero width and height without LR_DEFAULTSIZE keep the resource's own size. Without LR_SHARED
  // every call makes a new bitmap, which has to be deleted by whoever ends up holding it.
  return static_cast<HBITMAP>(LoadImageA(GetPluginInstance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, flags));
}

// A null or unreadable bitmap gives 0 by 0, since both results are cleared before the query.
void SizeOf(HBITMAP bitmap, int32_t& width, int32_t& height) {
  BITMAP info{};
  width = height = 0;
  if (bitmap && GetObjectA(bitmap, sizeof info, &info) > 0) {
    width = info.bmWidth;
    height = info.bmHeight;
  }
}

// The layout's words of the group box's look, from its style word.
UIGroupBoxLook LookOf(const GroupBox& box) {
  // Depth code 0 raised border, 1 sunken border, 2 raised panel, 3 sunken
  // panel, 4 dotted.
  static constexpr int32_t kFeels[] = {3, 1, 4, 2, 5};
  UIGroupBoxLook look;
  look.objectType = box.GetObjectType() == 1 ? 2 : 1;
  const int32_t depth = box.GetDepthFeel();
  // The table is indexed by the depth code, so the range check must come first: code 0 gives 3,
  // code 2 gives 4, and a code such as 7 falls back to 1, the same as a sunken border.
  look.depthFeel = depth >= 0 && depth <= 4 ? kFeels[depth] : 1;
  look.justification = box.GetJustification() + 1;
  if (box.HasBackground()) {
    double rgb[3];
    box.GetBackground(rgb);
    look.hasBackground = true;
    // The background's components are on a 0 to 255 scale, unlike ScreenColor's. Clamping before
    // the cast keeps 300 at 255 instead of letting it go out of a byte's range.
    look.background = RGB(static_cast<BYTE>(std::clamp(rgb[0], 0.0, 255.0)), static_cast<BYTE>(std::clamp(rgb[1], 0.0, 255.0)),
                          static_cast<BYTE>(std::clamp(rgb[2], 0.0, 255.0)));
  }
  return look;
}

}  // namespace

IconButtonPeer::IconButtonPeer(IconButton& control) : UIControlPeer(control), fButton(control) {}

std::unique_ptr<IconButtonPeer> IconButtonPeer::Create(IconButton& control, UINativeDialog& parent,
                                                       int32_t defaultButton) {
  std::unique_ptr<IconButtonPeer> peer(new IconButtonPeer(control));
  // The window receives a raw pointer to the peer, so the peer has to outlive it. That is why the
  // failure path below destroys the window before the return frees the peer.
  HWND window = CreateIconButtonWindow(parent.Handle(), FrameOf(control), control.GetId(),
                                       defaultButton != 0 && control.GetId() == defaultButton,
                                       control.GetValue() != 0, peer.get());
  if (!peer->AdoptWindow(parent, window)) {
    if (window) DestroyWindow(window);
    return nullptr;
  }
  if (control.GetNormalImage() != 0) peer->SetImages();
  // GiveOne calls this Create directly, not through CreateOwnDrawnPeer, so the first Sync has to
  // happen here.
  peer->Sync();
  return peer;
}

void IconButtonPeer::SetFrame() {
  // Each coordinate is cut to a signed 16-bit number, so only values from -32768 to 32767 survive
  // unchanged. SWP_NOZORDER makes the null second argument ignored, which keeps the window's place
  // among its siblings.
  SetWindowPos(Window(), nullptr, static_cast<int16_t>(fButton.GetX()), static_cast<int16_t>(fButton.GetY()),
               static_cast<int16_t>(fButton.GetWidth()), static_cast<int16_t>(fButton.GetHeight()),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void IconButtonPeer::SetValue() { SendMessageA(Window(), BM_SETSTATE, fButton.GetValue() != 0, 0); }

// No bitmap travels with the message; the pictures themselves are loaded in LoadIconImages.
void IconButtonPeer::SetImages() { SendMessageA(Window(), BM_SETIMAGE, 0, 0); }

void IconButtonPeer::Sync() {
  SetFrame();
  ShowWindow(Window(), fButton.IsVisible() ? SW_SHOW : SW_HIDE);
  EnableWindow(Window(), fButton.IsEnabled());
  SetValue();
}

void IconButtonPeer::OnNotify(WPARAM parameter) {
  // A plain click of control 12 arrives as 12 and passes; the same control with notification code
  // 1 in the high word arrives as 0x1000C and is dropped.
  if (parameter > 0xFFFF) return;
  fButton.HandleClick();
  // Has to follow HandleClick, because the click may change the value that is sent to the window
  // here.
  SetValue();
}

bool IconButtonPeer::DrawsBox() const { return (fButton.GetStyleWord() & 32) != 0; }

UIIconImages IconButtonPeer::LoadIconImages() {
  // The button has no disabled pictures of its own: a boxed button's
  // disabled looks are its pictures with their background made the window
  // colour, embossed when drawn.
  UIIconImages images;
  images.normal = LoadPicture(fButton.GetNormalImage(), LR_LOADMAP3DCOLORS);
  // An unboxed button gets its normal picture only; the other members stay as UIIconImages
  // initialises them.
  if (!DrawsBox()) return images;
  // A button without a pushed picture reuses its normal one, for the disabled pushed look as well.
  // It is loaded again each time, so no two members share a bitmap handle.
  const int32_t pushed = fButton.GetPushedImage() != 0 ? fButton.GetPushedImage() : fButton.GetNormalImage();
  images.pushed = LoadPicture(pushed, LR_LOADMAP3DCOLORS);
  images.disabled = LoadPicture(fButton.GetNormalImage(), LR_LOADTRANSPARENT);
  images.disabledPushed = LoadPicture(pushed, LR_LOADTRANSPARENT);
  return images;
}

// Answers null at the first thing lacking: an image name id, a non-empty text for it, the folder,
// or the file itself. The name is looked up as neutral text, so it does not depend on the user's
// language.
HBITMAP IconButtonPeer::LoadPaintOverride() {
  GText name;
  if (fButton.GetOptionalImageName() == 0 || !GetNeutralText(static_cast<uint32_t>(fButton.GetOptionalImageName()), name) ||
      name.Length() == 0)
    return nullptr;
  GFile file;
  if (!GetFolderCopy(kCommonAppDataFolderKind, file)) return nullptr;
  file.SetFileName(name);
  if (!file.Exists()) return nullptr;
  GText path;
  file.GetNativePath(path);
  // With LR_LOADFROMFILE the second argument is a path and no module is needed, hence the null
  // instance.
  return static_cast<HBITMAP>(
      LoadImageA(nullptr, gpath::Ansi(path).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_LOADMAP3DCOLORS));
}

ScreenColorFieldPeer::ScreenColorFieldPeer(ScreenColorField& control) : UIControlPeer(control), fField(control) {}

std::unique_ptr<ScreenColorFieldPeer> ScreenColorFieldPeer::Create(ScreenColorField& control, UINativeDialog& parent) {
  std::unique_ptr<ScreenColorFieldPeer> peer(new ScreenColorFieldPeer(control));
  HWND window = CreateScreenColorWindow(parent.Handle(), FrameOf(control), control.GetId(), peer.get());
  if (!peer->AdoptWindow(parent, window)) {
    if (window) DestroyWindow(window);
    return nullptr;
  }
  return peer;
}

void ScreenColorFieldPeer::Sync() {
  UIControlPeer::Sync();
  InvalidateRect(Window(), nullptr, FALSE);
}

void ScreenColorFieldPeer::OnNotify(WPARAM parameter) {
  if (parameter > 0xFFFF) return;
  fField.HandleClick();
  // Repaints after the click so that the window asks for the colour anew; FALSE leaves the
  // background unerased.
  InvalidateRect(Window(), nullptr, FALSE);
}

COLORREF ScreenColorFieldPeer::ScreenColor() const {
  double rgb[3];
  fField.GetColorInto(rgb);
  BYTE c[3];
  // Components run from 0 to 1 here and the product is truncated, not rounded: 0.5 gives 127, and
  // only 1.0 or more gives 255.
  for (int i = 0; i < 3; ++i) c[i] = static_cast<BYTE>(std::clamp(rgb[i], 0.0, 1.0) * 255);
  return RGB(c[0], c[1], c[2]);
}

bool ScreenColorFieldPeer::DrawsBox() const { return (fField.GetStyleWord() & 32) != 0; }

SurroundFramePeer::SurroundFramePeer(SurroundFrame& frame) : UIControlPeer(frame) {}

std::unique_ptr<SurroundFramePeer> SurroundFramePeer::Create(SurroundFrame& frame, UINativeDialog& parent) {
  std::unique_ptr<SurroundFramePeer> peer(new SurroundFramePeer(frame));
  // The ring's window gets neither a control id nor a pointer to the peer, as it has nothing to
  // report back.
  HWND window = CreateSurroundRingWindow(parent.Handle(), FrameOf(frame), SurroundFrame::kWidth);
  if (!peer->AdoptWindow(parent, window)) {
    if (window) DestroyWindow(window);
    return nullptr;
  }
  // Below every sibling: the control inside shows over the ring.
  SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return peer;
}

WheelButtonPeer::WheelButtonPeer(WheelButton& control) : UIControlPeer(control), fWheel(control) {}

std::unique_ptr<WheelButtonPeer> WheelButtonPeer::Create(WheelButton& control, UINativeDialog& parent) {
  std::unique_ptr<WheelButtonPeer> peer(new WheelButtonPeer(control));
  HBITMAP picture = LoadPicture(control.GetNormalImage());
  // The picture's size must be known before SetValue runs below, because the marker's place is
  // computed from it. A wheel without a picture keeps 0 by 0.
  SizeOf(picture, peer->fImageWidth, peer->fImageHeight);
  HWND window = CreateWheelButtonWindow(parent.Handle(), FrameOf(control), control.GetId(), picture, peer.get());
  if (!peer->AdoptWindow(parent, window)) {
    if (window) DestroyWindow(window);
    return nullptr;
  }
  peer->SetValue();
  return peer;
}

void WheelButtonPeer::SetValue() {
  int32_t vx = 0, vy = 0;
  fWheel.GetKnobPosition(vx, vy);
  const POINT marker =
      WheelMarkerForValue(vx, vy, fWheel.GetWidth(), fWheel.GetHeight(), fImageWidth, fImageHeight);
  // BM_SETSTATE carries the marker here, x in the first parameter and y in the second. Going
  // through intptr_t keeps the sign of a negative x when it is widened.
  SendMessageA(Window(), BM_SETSTATE, static_cast<WPARAM>(static_cast<intptr_t>(marker.x)), marker.y);
}

void WheelButtonPeer::Sync() {
  UIControlPeer::Sync();
  SetValue();
}

void WheelButtonPeer::SetFromPoint(int32_t x, int32_t y) {
  // The control turns the point into its value first; the marker is then placed from that stored
  // value, not from the raw point.
  fWheel.SetWheelValueFromPoint(x, y, true);
  SetValue();
}

SliderButtonPeer::SliderButtonPeer(SliderButton& control) : UIControlPeer(control), fSlider(control) {}

std::unique_ptr<SliderButtonPeer> SliderButtonPeer::Create(SliderButton& control, UINativeDialog& parent) {
  std::unique_ptr<SliderButtonPeer> peer(new SliderButtonPeer(control));
  HWND window = CreateSliderButtonWindow(parent.Handle(), FrameOf(control), control.GetId(),
                                         LoadPicture(control.GetNormalImage()), peer.get());
  if (!peer->AdoptWindow(parent, window)) {
    if (window) DestroyWindow(window);
    return nullptr;
  }
  peer->SetValue();
  return peer;
}

void SliderButtonPeer::SetValue() {
  // The value goes out unscaled, in the control's own units; GetRange supplies the limits it lies
  // between.
  SendMessageA(Window(), BM_SETSTATE, static_cast<WPARAM>(static_cast<intptr_t>(fSlider.GetValue())), 0);
}

void SliderButtonPeer::Sync() {
  UIControlPeer::Sync();
  SetValue();
}

void SliderButtonPeer::SetFromPoint(int32_t x, int32_t y) {
  fSlider.SetValueFromPoint(x, y);
  SetValue();
}

void SliderButtonPeer::GetRange(int32_t& minimum, int32_t& maximum) const {
  minimum = fSlider.GetMinValue();
  maximum = fSlider.GetMaxValue();
}

GroupBoxPeer::GroupBoxPeer(GroupBox& control) : UIControlPeer(control), fBox(control) {}

std::unique_ptr<GroupBoxPeer> GroupBoxPeer::Create(GroupBox& control, UINativeDialog& parent) {
  std::unique_ptr<GroupBoxPeer> peer(new GroupBoxPeer(control));
  HFONT font = nullptr;
  // The font stays null if the style lookup does not set one.
  GetTextStyleFont(control.GetTextStyle(), font);
  // The look is worked out once, at creation; SetText later changes the title alone.
  HWND window = CreateGroupBoxWindow(parent.Handle(), gpath::Ansi(control.GetText()).c_str(), FrameOf(control),
                                     control.GetId(), font, LookOf(control));
  if (!peer->AdoptWindow(parent, window)) {
    if (window) DestroyWindow(window);
    return nullptr;
  }
  return peer;
}

void GroupBoxPeer::SetText() { SetWindowTextA(Window(), gpath::Ansi(fBox.GetText()).c_str()); }

CaptionPeer::CaptionPeer(Caption& control) : UIControlPeer(control), fCaption(control) {}

std::unique_ptr<CaptionPeer> CaptionPeer::Create(Caption& control, UINativeDialog& parent) {
  std::unique_ptr<CaptionPeer> peer(new CaptionPeer(control));
  const char* face = nullptr;
  int32_t points = 0, justification = 0, bits = 0, lineHeight = 0;
  HFONT font = nullptr;
  // Fills in the whole text style, of which only the justification and the font are used here.
  GetTextStyle(control.GetTextStyle(), face, points, justification, bits, font, lineHeight);
  HWND window = CreateCaptionWindow(parent.Handle(), gpath::Ansi(control.GetText()).c_str(), FrameOf(control),
                                    control.GetId(), justification, font,
                                    static_cast<uint32_t>(control.GetStyleWord()) & 0xF, peer.get());
  if (!peer->AdoptWindow(parent, window)) {
    if (window) DestroyWindow(window);
    return nullptr;
  }
  return peer;
}

void CaptionPeer::SetFont() {
  HFONT font = nullptr;
  GetTextStyleFont(fCaption.GetTextStyle(), font);
  SendMessageA(Window(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void CaptionPeer::Sync() {
  UIControlPeer::Sync();
  Update();
}

void CaptionPeer::Update() {
  // Only the low four bits of the style word are caption flags, the same mask as at creation: 0x2B
  // is sent as 0xB.
  SendMessageA(Window(), kCaptionFlagsMessage, static_cast<uint32_t>(fCaption.GetStyleWord()) & 0xF, 0);
  SetWindowTextA(Window(), gpath::Ansi(fCaption.GetText()).c_str());
}

bool CaptionPeer::GetCaptionBackground(COLORREF& color) const {
  // On false the colour is left untouched, so a caller must check the answer before using it.
  if (!fCaption.HasBackground()) return false;
  double rgb[3];
  fCaption.GetBackground(rgb);
  auto component = [](double c) { return static_cast<BYTE>(std::clamp(c, 0.0, 255.0)); };
  color = RGB(component(rgb[0]), component(rgb[1]), component(rgb[2]));
  return true;
}

void CaptionPeer::CaptionMouseOver() {
  UIViewObject::SetMouseOverView(&fCaption);
  // Either flag alone is enough for the link cursor; a caption with neither leaves the cursor as
  // it is.
  if (fCaption.GetStyleWord() & (kCaptionHyperlink | kCaptionClickable)) SetLinkCursor();
}

// The flags are not tested here: whatever press the window reports becomes the control's click.
void CaptionPeer::CaptionPressed() { fCaption.HandleClick(); }

std::unique_ptr<UIControlPeer> CreateOwnDrawnPeer(UIViewObject& control, UINativeDialog& parent) {
  std::unique_ptr<UIControlPeer> peer;
  if (auto* caption = dynamic_cast<Caption*>(&control))
    peer = CaptionPeer::Create(*caption, parent);
  else if (auto* wheel = dynamic_cast<WheelButton*>(&control))
    peer = WheelButtonPeer::Create(*wheel, parent);
  else if (auto* slider = dynamic_cast<SliderButton*>(&control))
    peer = SliderButtonPeer::Create(*slider, parent);
  else if (auto* box = dynamic_cast<GroupBox*>(&control))
    peer = GroupBoxPeer::Create(*box, parent);
  else if (auto* field = dynamic_cast<ScreenColorField*>(&control))
    peer = ScreenColorFieldPeer::Create(*field, parent);
  else if (auto* ring = dynamic_cast<SurroundFrame*>(&control))
    peer = SurroundFramePeer::Create(*ring, parent);
  // Brings the new window to the control's present state. Peer is null both for a control of
  // another class and when its window could not be made, so callers cannot tell the two apart.
  if (peer) peer->Sync();
  return peer;
}
