// The host's atom table: the same text always gives the same 16-bit atom.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/hostapi/HostTypes.h"

class HostAtoms {
 public:
  // The atom of a text, made on first use. Raises kErrNoMemory when all
  // 65535 atoms are taken.
  ASAtom FromString(const char* text);
  bool Exists(const char* text) const;
  // The text of an atom; null for the null atom or an atom never made.
  const char* GetString(ASAtom atom) const;

 private:
  std::unordered_map<std::string, ASAtom> byText_;
  std::vector<const std::string*> texts_;
};
