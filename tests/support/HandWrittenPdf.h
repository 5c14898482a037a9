// A PDF file written by hand from its objects (numbered from 1, the first
// being the catalog), with a classic cross-reference table: small fixtures
// that do not depend on the code under test.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

inline std::string HandWrittenPdf(const std::vector<std::string>& objects, const std::string& extraTrailer = "") {
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  const std::string size = std::to_string(objects.size() + 1);
  pdf += "xref\n0 " + size + "\n0000000000 65535 f \n";
  for (size_t o : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    pdf += line;
  }
  return pdf + "trailer\n<< /Size " + size + " /Root 1 0 R" + extraTrailer + " >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
}

// A stream object of a hand-written PDF.
inline std::string StreamObject(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// The first objects of a hand-written PDF of one page per content stream:
// the catalog (1), the page tree (2) and each page (3 + 2i) with its
// content (4 + 2i), every page with the box and resources given. The
// objects a caller adds after them are numbered from 3 + 2 x the pages.
inline std::vector<std::string> PageTreeObjects(const std::vector<std::string>& contents, const std::string& mediaBox,
                                                const std::string& resources) {
  const int count = static_cast<int>(contents.size());
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (int i = 0; i < count; ++i) {
    kids += std::to_string(3 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] /Contents " +
                      std::to_string(4 + 2 * i) + " 0 R /Resources " + resources + " >>");
    objects.push_back(StreamObject("", contents[i]));
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
  return objects;
}
