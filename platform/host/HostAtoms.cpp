/*
 * Numbers each distinct text by its index in texts_, with byText_ leading back from text to
 * number.
 */
#include "platform/host/HostAtoms.h"

#include "platform/host/HostExceptions.h"

ASAtom HostAtoms::FromString(const char* text) {
  if (!text) HostExceptions::Raise(kErrBadParameter);
  auto it = byText_.find(std::string_view(text));
  if (it != byText_.end()) return it->second;
  if (texts_.size() >= ASAtomNull) HostExceptions::Raise(kErrNoMemory);
  auto atom = static_cast<ASAtom>(texts_.size());
  auto inserted = byText_.emplace(text, atom).first;
  // The map's nodes stay put when it rehashes, so this pointer to the key remains good.
  texts_.push_back(&inserted->first);
  return atom;
}

bool HostAtoms::Exists(const char* text) const { return text && byText_.count(std::string_view(text)) != 0; }

const char* HostAtoms::GetString(ASAtom atom) const {
  return atom < texts_.size() ? texts_[atom]->c_str() : nullptr;
}
