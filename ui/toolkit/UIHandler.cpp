/*
 * Keeps the tree of handlers and the single active one, held in gActive for the whole program.
 * Keys, commands and status queries that a handler does not take climb through the parents, and
 * the root answers for those nobody took. ActivateHandler moves the activation and updates the
 * duty states along both chains. The latent marks left behind let RestoreTarget find its way back
 * down.
 */
#include "ui/toolkit/UIHandler.h"

#include <algorithm>

namespace {
UIHandler* gActive = nullptr;
UIHandler* gDefaultParent = nullptr;

bool IsInList(const std::vector<UIHandler*>& list, const UIHandler* handler) {
  return std::find(list.begin(), list.end(), handler) != list.end();
}
}  // namespace

UIHandler::UIHandler(UIHandler* parent) {
  SetParentHandler(parent);
  gDefaultParent = this;
}

UIHandler::UIHandler() : UIHandler(gDefaultParent) {}

// The activation has to leave this branch before the sub-handlers go, so that deleting them does
// not move it again. Each deleted sub-handler takes itself out of fSubs through its fParent, which
// is what ends the loop.
UIHandler::~UIHandler() {
  if (fDuty == kOnDuty && gActive) {
    // The activation moves to the parent without asking anyone.
    gActive->LostTarget();
    gActive->GoOffDutyBelow(fParent);
    UIHandler* parent = fParent;
    if (parent) parent->RemoveSubHandler(this);
    fParent = nullptr;
    gActive = parent;
    if (parent) parent->BecameTarget();
  }
  while (!fSubs.empty()) delete fSubs.back();
  if (gDefaultParent == this) gDefaultParent = nullptr;
  if (gActive == this) gActive = nullptr;
  if (fParent) fParent->RemoveSubHandler(this);
}

void UIHandler::SetParentHandler(UIHandler* parent) {
  if (parent == fParent) return;
  if (fParent) fParent->RemoveSubHandler(this);
  fParent = parent;
  if (parent) parent->AddSubHandler(this);
}

bool UIHandler::IsActive() const { return gActive == this; }

void UIHandler::AddSubHandler(UIHandler* handler) {
  if (handler && !IsInList(fSubs, handler)) fSubs.push_back(handler);
}

void UIHandler::RemoveSubHandler(UIHandler* handler) {
  fSubs.erase(std::remove(fSubs.begin(), fSubs.end(), handler), fSubs.end());
}

bool UIHandler::Dispatch(int32_t message) {
  // A copy to walk, checked against the live list: each call keeps its own
  // walk, and handlers removed meanwhile are skipped.
  const std::vector<UIHandler*> walk = fSubs;
  for (UIHandler* sub : walk) {
    if (!IsInList(fSubs, sub)) continue;
    if (!sub->Dispatch(message)) return false;
  }
  return HandleDispatched(message);
}

UIHandler* UIHandler::GetLatentSub() {
  for (UIHandler* sub : fSubs)
    if (sub->fDuty == kLatent) return sub;
  return nullptr;
}

// Old latent marks along the way are cleared before new ones are set, since GetLatentSub returns
// the first it finds. With A over B over C, and D latent under A, A.MarkLatentPath(C) sets D off
// duty and B and C latent. A null descendant only clears the mark directly below this handler.
void UIHandler::MarkLatentPath(UIHandler* descendant) {
  if (fDuty == kOnDuty) return;
  UIHandler* start = this;
  for (UIHandler* h = descendant; h; h = h->fParent)
    if (h->fParent == this || h == this) {
      start = descendant;
      break;
    }
  for (UIHandler* h = start;; h = h->fParent) {
    if (UIHandler* latent = h->GetLatentSub()) latent->fDuty = kOffDuty;
    if (h == this || !h->fParent) break;
  }
  for (UIHandler* h = start; h && h != this; h = h->fParent) h->fDuty = kLatent;
}

void UIHandler::RestoreTarget() {
  UIHandler* target = this;
  while (UIHandler* latent = target->GetLatentSub()) target = latent;
  ActivateHandler(target);
}

void UIHandler::CycleTarget(bool backwards) {
  const int count = CountSubHandlers();
  if (count == 0) return;
  // The last sub-handler is the start when no earlier one is on duty, so a forward walk then
  // begins at index 0.
  int start = count - 1;
  for (int i = 0; i < count - 1; ++i)
    if (fSubs[static_cast<size_t>(i)]->fDuty == kOnDuty) {
      start = i;
      break;
    }
  for (int step = 1; step <= count; ++step) {
    // Adding count before the second remainder keeps the index from going negative: with 3
    // sub-handlers, going back from 0 gives -1, then 2. The final step returns to the start
    // itself.
    const int i = ((backwards ? start - step : start + step) % count + count) % count;
    if (fSubs[static_cast<size_t>(i)]->IsTargetable()) {
      ActivateHandler(fSubs[static_cast<size_t>(i)]);
      return;
    }
  }
}

bool UIHandler::PassCommand(int32_t command, void* parameter) {
  return fParent ? fParent->ObeyCommand(command, parameter) : false;
}

void UIHandler::PassStatus(int32_t command, bool& enabled, bool& marked) {
  if (fParent) {
    fParent->FindCommandStatus(command, enabled, marked);
    return;
  }
  enabled = false;
  marked = false;
}

bool UIHandler::PassKey(const UIKeyMessage& event) { return fParent ? fParent->HandleKey(event) : false; }

void UIHandler::PutOnDuty() {
  if (fDuty == kOnDuty) return;
  // Parents go first, so WentOnDuty runs from the top down and a parent's reset of its
  // sub-handlers cannot undo this handler's own state.
  if (fParent) fParent->PutOnDuty();
  for (UIHandler* sub : fSubs) sub->fDuty = kOffDuty;
  fDuty = kOnDuty;
  WentOnDuty();
}

void UIHandler::GoOffDutyBelow(UIHandler* stop) {
  UIHandler* last = nullptr;
  for (UIHandler* h = this; h && h != stop; h = h->fParent) {
    h->fDuty = kLatent;
    h->WentOffDuty();
    last = h;
  }
  // The topmost handler left ends off duty, so the ancestor at stop does not restore into it,
  // while the handlers below stay latent for a later RestoreTarget from it.
  if (last) last->fDuty = kOffDuty;
}

bool ActivateHandler(UIHandler* handler) {
  if (handler == gActive) return true;
  if (!handler) {
    gActive->LostTarget();
    gActive->GoOffDutyBelow(nullptr);
    gActive = nullptr;
    return true;
  }
  if (gActive) {
    // Finds the nearest handler on duty at or above the new one; it is asked for consent and stays
    // on duty. In a separate tree there is none, so nobody is asked and the whole old chain goes
    // off duty.
    UIHandler* onDuty = handler;
    while (onDuty && onDuty->fDuty != kOnDuty) onDuty = onDuty->fParent;
    if (onDuty && !onDuty->AllowTargetChange(handler)) return false;
    gActive->LostTarget();
    if (onDuty != gActive) gActive->GoOffDutyBelow(onDuty);
    if (onDuty != handler) handler->PutOnDuty();
  } else {
    handler->PutOnDuty();
  }
  gActive = handler;
  handler->BecameTarget();
  return true;
}

UIHandler* UIHandler::GetActiveHandler() { return gActive; }
UIHandler* UIHandler::GetDefaultParent() { return gDefaultParent; }
void UIHandler::SetDefaultParent(UIHandler* handler) { gDefaultParent = handler; }
