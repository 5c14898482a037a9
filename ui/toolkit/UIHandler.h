// The handler tree: which controller receives keys and commands. One
// handler at a time is the active handler; it and its ancestors are on duty,
// handlers that were on the chain to it and will be restored are latent.
// Dispatch walks the sub-handlers so that one removed or added meanwhile does
// not disturb the walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct UIKeyMessage;

enum : int32_t { kOffDuty = 0, kLatent = 1, kOnDuty = 2 };

class UIHandler {
 public:
  // Under the parent (none: a root); the new handler becomes the default
  // parent of handlers made later without one.
  explicit UIHandler(UIHandler* parent);
  // Under the default parent.
  UIHandler();
  UIHandler(const UIHandler&) = delete;
  UIHandler& operator=(const UIHandler&) = delete;
  // Moves the activation to the parent when it is on duty, deletes the
  // sub-handlers from the last, and leaves the parent.
  virtual ~UIHandler();

  UIHandler* GetParentHandler() const { return fParent; }
  virtual void SetParentHandler(UIHandler* parent);
  int32_t GetDutyState() const { return fDuty; }
  bool IsActive() const;
  bool IsOnDuty() const { return fDuty == kOnDuty; }
  int CountSubHandlers() const { return static_cast<int>(fSubs.size()); }
  UIHandler* SubHandlerAt(int i) const { return fSubs[static_cast<size_t>(i)]; }

  virtual bool AllowClose(UIHandler*) { return true; }
  // Each sub-handler's Dispatch in turn, the first false ending the walk;
  // then this handler's HandleDispatched.
  virtual bool Dispatch(int32_t message);
  // Makes the deepest latent descendant the active handler.
  virtual void RestoreTarget();
  // The Tab key: the next (or previous) targetable sub-handler.
  virtual void CycleTarget(bool backwards);
  virtual bool IsTargetable() { return false; }
  virtual UIHandler* GetLatentSub();
  // Marks the way from this handler down to the descendant (this handler
  // itself when the descendant lies elsewhere) as latent, so that
  // RestoreTarget from here leads there; nothing while on duty.
  virtual void MarkLatentPath(UIHandler* descendant);
  virtual bool ObeyCommand(int32_t command, void* parameter) { return PassCommand(command, parameter); }
  virtual bool PassCommand(int32_t command, void* parameter);
  virtual void FindCommandStatus(int32_t command, bool& enabled, bool& marked) {
    PassStatus(command, enabled, marked);
  }
  virtual void PassStatus(int32_t command, bool& enabled, bool& marked);
  virtual bool HandleKey(const UIKeyMessage& event) { return PassKey(event); }
  virtual bool PassKey(const UIKeyMessage& event);
  virtual void AddSubHandler(UIHandler* handler);
  virtual void RemoveSubHandler(UIHandler* handler);
  virtual bool HandleDispatched(int32_t) { return true; }
  virtual bool AllowTargetChange(UIHandler* newActive) {
    return fParent ? fParent->AllowTargetChange(newActive) : true;
  }

  static UIHandler* GetActiveHandler();
  static UIHandler* GetDefaultParent();
  static void SetDefaultParent(UIHandler* handler);

 protected:
  virtual void BecameTarget() {}
  virtual void LostTarget() {}
  virtual void WentOnDuty() {}
  virtual void WentOffDuty() {}

 private:
  friend bool ActivateHandler(UIHandler* handler);
  void PutOnDuty();
  // This handler and its ancestors below `stop` go latent, the last of them
  // off duty.
  void GoOffDutyBelow(UIHandler* stop);
  UIHandler* fParent = nullptr;
  std::vector<UIHandler*> fSubs;
  int32_t fDuty = kOffDuty;
};

// Makes the handler the active one (null: none); false when a handler on
// duty refuses the change.
bool ActivateHandler(UIHandler* handler);
