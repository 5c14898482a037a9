// The toolkit's message protocol: view objects broadcast (message, data) to
// the listener lists that listen to them. Both sides know each other, so
// that whichever goes first makes the other forget it; a broadcast skips a
// listener removed from inside an earlier listener's callback.
#pragma once

#include <cstdint>
#include <vector>

class UIListenerList;

class UIBroadcaster {
 public:
  UIBroadcaster() = default;
  UIBroadcaster(const UIBroadcaster&) = delete;
  UIBroadcaster& operator=(const UIBroadcaster&) = delete;
  virtual ~UIBroadcaster();

  // Appends the listener unless it listens already.
  void AddListener(UIListenerList* listener);
  void RemoveListener(UIListenerList* listener);
  bool HasListener(const UIListenerList* listener) const;
  // Every listening listener's ListenToMessage, in the order they were added.
  void BroadcastMessage(int32_t message, void* data);
  void SetBroadcasting(bool on) { fBroadcasting = on; }

 private:
  friend class UIListenerList;
  std::vector<UIListenerList*> fListeners;
  bool fBroadcasting = true;
  // Set by the destructor when a broadcast is under way, which then ends.
  bool* fDestroyed = nullptr;
};

class UIListenerList {
 public:
  UIListenerList() = default;
  UIListenerList(const UIListenerList&) = delete;
  UIListenerList& operator=(const UIListenerList&) = delete;
  virtual ~UIListenerList();

  virtual void ListenToMessage(int32_t message, void* data) = 0;
  bool IsListening() const { return fListening; }
  void SetListening(bool on) { fListening = on; }

  // The listener that every new view object gets first; the tree builder
  // sets it while it builds and restores it afterwards.
  static UIListenerList* GetDefaultListener();
  static void SetDefaultListener(UIListenerList* listener);

 private:
  friend class UIBroadcaster;
  std::vector<UIBroadcaster*> fBroadcasters;
  bool fListening = true;
};
