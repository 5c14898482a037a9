// The registered operations as the main plug-in registers them at start-up,
// and the keys of its PDF Profiles:
// the plug-in is started in this process (as the host starts it), and every
// prototype of its registry gives its type code, kind, name, class and its
// settings as stored in an Action List (its property dictionary written by
// the operation itself, in PDF syntax).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SweepOperation {
  int index = 0;         // place in the registry
  int32_t typeCode = 0;
  int32_t kind = 0;      // 1 selection, 2 action or fix, 3 check, 4 gatherer
  int32_t category = 0;  // the listing category of the editors
  std::string name;      // UTF-8
  std::string className;
  // Whether the kinds of objects it visits (its object mask) hold a kind of
  // page content element; without one it visits the document, its pages or
  // their annotations only.
  bool visitsContent = false;
  // The entries of its property dictionary, keys as decimal names
  // ("/100000") and values in PDF syntax, in the order written.
  std::vector<std::pair<std::string, std::string>> properties;
};

// A property dictionary in PDF syntax.
std::string DictionarySyntax(const std::vector<std::pair<std::string, std::string>>& entries);

// Made once per process; fails the calling test when the plug-in does not
// start or registers nothing.
const std::vector<SweepOperation>& SweepCatalogue();

// The numbers of every setting key of a PDF Profile of the current format,
// as the plug-in names them (the category, problem, limit, report and fix
// keys; not the choice values nor the information entries), ascending.
const std::vector<int32_t>& SweepProfileKeys();
