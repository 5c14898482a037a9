// An Action List file holding one list of the given actions, each written
// as the dictionary of its stored settings (type code under key 100000, the
// class's own keys after it), as the plug-in exports a list.
#pragma once

#include <string>
#include <vector>

#include "tests/support/HandWrittenPdf.h"

// With items, the file's second page holds them as its content: the
// elements that stored settings name (colours, samples), each in a
// "KWEL:Repository" marked-content sequence with its /ID, under the
// resources given, which may refer to the further objects (numbered from 7).
inline std::string ActionListFile(const std::string& name, const std::string& actions, const std::string& items = "",
                                  const std::string& itemResources = "<< >>",
                                  const std::vector<std::string>& itemObjects = {}) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /Dorvane << /ActionListDatabase [4 0 R] "
      "/NextIDWithinDatabase 4 >> >> >>",
      items.empty() ? "<< /Type /Pages /Kids [3 0 R] /Count 1 >>" : "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>",
      "<< /Type /ActionList /Creator /Dorvane /Version 1 /IDWithinDatabase 3 /Info << /Name (" + name +
          ") /LockState false /LastChanged (D:20261214080000Z) >> /Data [" + actions + "] >>",
  };
  if (!items.empty()) {
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] /Contents 6 0 R /Resources " +
                      itemResources + " >>");
    objects.push_back(StreamObject("", items));
    objects.insert(objects.end(), itemObjects.begin(), itemObjects.end());
  }
  return HandWrittenPdf(objects);
}

// An action as an Action List stores it: type code, kind 2 (edit action),
// enabled, then the class's own keys.
inline std::string EnabledAction(int typeCode, const std::string& keys = "") {
  return "<< /100000 " + std::to_string(typeCode) + " /100001 2 /100003 true " + keys + " >>";
}
