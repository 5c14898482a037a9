/*
 * Keeps the links between broadcasters and listeners in two lists of plain pointers, neither side
 * owning the other. Each link is stored on both sides and must be added and removed on both, or a
 * destructor would reach into a dead object.
 */
#include "ui/toolkit/UIBroadcaster.h"

#include <algorithm>

namespace {
UIListenerList* gDefaultListener = nullptr;

template <typename T>
void Erase(std::vector<T*>& list, const T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

UIBroadcaster::~UIBroadcaster() {
  if (fDestroyed) *fDestroyed = true;
  // Edits the other side's list only; RemoveListener would change fListeners during this walk.
  for (UIListenerList* listener : fListeners) Erase(listener->fBroadcasters, this);
}

void UIBroadcaster::AddListener(UIListenerList* listener) {
  if (!listener || HasListener(listener)) return;
  fListeners.push_back(listener);
  listener->fBroadcasters.push_back(this);
}

void UIBroadcaster::RemoveListener(UIListenerList* listener) {
  if (!HasListener(listener)) return;
  Erase(fListeners, listener);
  Erase(listener->fBroadcasters, this);
}

bool UIBroadcaster::HasListener(const UIListenerList* listener) const {
  return std::find(fListeners.begin(), fListeners.end(), listener) != fListeners.end();
}

void UIBroadcaster::BroadcastMessage(int32_t message, void* data) {
  if (!fBroadcasting) return;
  // A copy to walk, checked against the live list at every step: listeners
  // removed (or deleted) by an earlier callback are skipped, none is called
  // twice.
  const std::vector<UIListenerList*> snapshot = fListeners;
  // The flag lives on this call's stack. A broadcast started from a callback saves the outer
  // call's flag and passes a destruction on to it, so that each level returns without touching the
  // dead object.
  bool destroyed = false;
  bool* outer = fDestroyed;
  fDestroyed = &destroyed;
  for (UIListenerList* listener : snapshot) {
    // HasListener must come first: it only compares addresses, while IsListening would read a
    // listener that may be gone.
    if (HasListener(listener) && listener->IsListening()) listener->ListenToMessage(message, data);
    if (destroyed) break;
  }
  if (destroyed) {
    if (outer) *outer = true;
    return;
  }
  fDestroyed = outer;
}

UIListenerList::~UIListenerList() {
  for (UIBroadcaster* broadcaster : fBroadcasters) Erase(broadcaster->fListeners, this);
  if (gDefaultListener == this) gDefaultListener = nullptr;
}

UIListenerList* UIListenerList::GetDefaultListener() { return gDefaultListener; }
void UIListenerList::SetDefaultListener(UIListenerList* listener) { gDefaultListener = listener; }
