#include "ui/toolkit/UINativePeers.h"

#include <map>
#include <memory>
#include <vector>

#include "ui/toolkit/ColorField.h"
#include "ui/toolkit/ContainerViews.h"
#include "ui/toolkit/PDFPreview.h"
#include "ui/toolkit/SurroundFrame.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/UIControlPeers.h"
#include "ui/toolkit/UIOwnDrawnPeers.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/toolkit/Window.h"

namespace {
// The peers, by the controls they belong to.
std::map<const UIViewObject*, std::vector<std::unique_ptr<UIControlPeer>>>& OwnedPeers() {
  static std::map<const UIViewObject*, std::vector<std::unique_ptr<UIControlPeer>>> peers;
  return peers;
}

int gHold = 0;

// The default button whose push button is outlined: a modal dialog
// window's.
int32_t OutlinedButton(Window& window) {
  auto* dialog = dynamic_cast<DialogWindow*>(&window);
  return dialog && (window.GetAttributes() & kWindowModal) ? dialog->GetDefaultButton() : 0;
}

// A control's window of its own class, tied to it and in step with its
// states.
void TieOwnWindow(Window& window, UIViewObject& view, HWND own) {
  if (own == nullptr || !window.AdoptChild(own, &view)) return;
  ShowWindow(own, view.IsVisible() ? SW_SHOW : SW_HIDE);
  EnableWindow(own, view.IsEnabled());
}

void GiveOne(Window& window, UIViewObject& view, int32_t defaultButton) {
  if (&view == &window || UIControlPeer::OfControl(view)) return;
  const UINativeChildTarget* self = &view;
  if (window.FindChild([self](HWND, UINativeChildTarget* target) { return target == self; })) return;
  std::vector<std::unique_ptr<UIControlPeer>> made;
  if (auto peer = CreateControlPeer(view, window)) made.push_back(std::move(peer));
  if (auto peer = CreateOwnDrawnPeer(view, window)) made.push_back(std::move(peer));
  if (auto* iconButton = dynamic_cast<IconButton*>(&view)) {
    // Its pictures, boxed and outlined as its attributes ask.
    if (auto peer = IconButtonPeer::Create(*iconButton, window, defaultButton)) {
      iconButton->SetNativeWindow(peer->Window());
      made.push_back(std::move(peer));
    }
  } else if (auto* pushButton = dynamic_cast<TextButton*>(&view)) {
    // Its own face, outlined when it is the modal window's default button.
    if (auto peer = TextButtonPeer::Create(*pushButton, window, defaultButton)) {
      pushButton->SetNativeWindow(peer->Window());
      made.push_back(std::move(peer));
    }
  } else if (auto* field = dynamic_cast<ColorField*>(&view)) {
    TieOwnWindow(window, view, field->CreateNativeWindow(window.Handle()));
  } else if (auto* preview = dynamic_cast<PDFPreview*>(&view)) {
    TieOwnWindow(window, view, preview->CreateNativeWindow(window.Handle()));
  }
  if (made.empty()) return;
  auto& owned = OwnedPeers()[&view];
  for (auto& peer : made) owned.push_back(std::move(peer));
}

void GiveTree(Window& window, UIViewObject& view, int32_t defaultButton) {
  GiveOne(window, view, defaultButton);
  for (int i = 0; i < view.CountChildren(); ++i) GiveTree(window, *view.ChildAt(i), defaultButton);
}
}  // namespace

UINativePeerHold::UINativePeerHold() { ++gHold; }
UINativePeerHold::~UINativePeerHold() { --gHold; }

void GiveNativePeers(UIViewObject& view) {
  if (gHold > 0) return;
  auto* window = dynamic_cast<Window*>(GetRootView(&view));
  if (!window || !window->Handle()) return;
  GiveTree(*window, view, OutlinedButton(*window));
}

void ReleaseNativePeers(UIViewObject& view) {
  const auto it = OwnedPeers().find(&view);
  if (it != OwnedPeers().end()) {
    // Taken out first: a peer's going may reach this map again.
    std::vector<std::unique_ptr<UIControlPeer>> peers = std::move(it->second);
    OwnedPeers().erase(it);
    peers.clear();
  }
  // A window the control drew itself in is the control's to destroy; the
  // top-level window only forgets it, so that no later message reaches it.
  if (auto* window = dynamic_cast<Window*>(GetRootView(&view)); window && window != &view) window->ForgetTarget(&view);
}

void InstallNativePeerMaking() {
  UIControlPeer::SetLatePeerMaker(&GiveNativePeers);
  UIViewObject::SetLiveWindowReleaser(&ReleaseNativePeers);
}
