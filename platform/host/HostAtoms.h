// The host's atom table: the same text always gives the same 16-bit atom.
#pragma once

#include <functional>
#include <string>
#include <string_view>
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
  // Looked up by the caller's text as it stands: no string is made for a
  // text that already has its atom.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, ASAtom, TextHash, std::equal_to<>> byText_;
  std::vector<const std::string*> texts_;
};
