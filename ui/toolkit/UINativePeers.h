// Where the controls' native windows come from: a control that lies in a
// top-level window with a native window has its own native window (its
// peer, or the window it draws itself in) from the moment it is made there
// or attached there, and loses it when it goes.
#pragma once

class UIViewObject;

// Gives the view and every view inside it their native windows, when they
// lie in a top-level window that has its native window; views that have
// theirs keep them.
void GiveNativePeers(UIViewObject& view);
// Ends the native windows of the view (not those of the views inside it).
void ReleaseNativePeers(UIViewObject& view);
// Makes the view objects give and end native windows this way; done by
// every top-level window.
void InstallNativePeerMaking();
// Holds back the making while a factory builds an object, whose own class
// is known only when it is done.
class UINativePeerHold {
 public:
  UINativePeerHold();
  ~UINativePeerHold();
  UINativePeerHold(const UINativePeerHold&) = delete;
  UINativePeerHold& operator=(const UINativePeerHold&) = delete;
};
