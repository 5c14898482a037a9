/*
 * Keeps pairs of source ink and replacement, matched by name alone. SetTarget does the main work:
 * it stores the new target, follows the chain to detect a loop, shortens the entry to its final
 * ink and redirects the entries that pointed at it. Append stores a pair without these steps.
 */
#include "panels/inspector/InkRemapList.h"

#include <cstring>

namespace {
bool SameName(const XAInk& a, const XAInk& b) {
  const GBytes x = a.GetName(), y = b.GetName();
  const char* p = x.CStr() ? x.CStr() : "";
  const char* q = y.CStr() ? y.CStr() : "";
  return std::strcmp(p, q) == 0;
}
}  // namespace

XAInk InkRemapList::NoInk() { return XAInk(XAColor(), kInkNone); }

void InkRemapList::Append(const XAInk& source, const XAInk& target) { fEntries.Append(Entry{source, target}); }

void InkRemapList::AppendSource(const XAInk& source) { Append(source, NoInk()); }

// False also for a kept entry, though both inks are still copied; a bad index leaves the arguments
// untouched.
bool InkRemapList::Get(int32_t index, XAInk& source, XAInk& target) const {
  if (index < 0 || index >= Count()) return false;
  source = fEntries[index].source;
  target = fEntries[index].target;
  return !IsKept(fEntries[index]);
}

int32_t InkRemapList::IndexOfSource(const XAInk& ink) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (SameName(fEntries[i].source, ink)) return i;
  return -1;
}

bool InkRemapList::SetTarget(int32_t index, const XAInk& ink) {
  if (index < 0 || index >= Count()) return false;
  Entry& entry = fEntries[index];
  const XAInk previous = entry.target;
  entry.target = SameName(ink, entry.source) ? NoInk() : ink;
  // A chain from the entry longer than the list has closed a loop.
  int32_t steps = 0;
  // With A mapped to B, mapping B to A visits B, A and B again: the third step exceeds the count
  // of 2, so the old target is put back.
  for (int32_t at = index; at >= 0 && !IsKept(fEntries[at]);) {
    if (++steps > Count()) {
      fEntries[index].target = previous;
      return false;
    }
    at = IndexOfSource(fEntries[at].target);
  }
  // Straight to the final replacement.
  for (int32_t next = IndexOfSource(entry.target); next >= 0 && next != index && !IsKept(fEntries[next]);
       next = IndexOfSource(entry.target))
    entry.target = fEntries[next].target;
  // Inks mapped onto this one now follow it.
  if (!IsKept(entry)) {
    for (int32_t i = 0; i < Count(); ++i)
      if (i != index && !IsKept(fEntries[i]) && SameName(fEntries[i].target, entry.source))
        fEntries[i].target = entry.target;
  }
  return true;
}

void InkRemapList::Keep(int32_t index) { SetTarget(index, NoInk()); }

void InkRemapList::KeepAll() {
  for (int32_t i = 0; i < Count(); ++i) Keep(i);
}
