// What the certification tests compute from a file's bytes on their own,
// without the engine: MD4 digests, big-endian lengths, the session stamps
// ("/Stamp <32 hex digits>") a file holds, and a small one-page document.
#pragma once

#include <md4.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "certification/engine/SVStampValue.h"
#include "tests/support/HandWrittenPdf.h"

inline std::string Md4(const std::string& bytes) {
  MD4_CTX context;
  uint8_t digest[16];
  MD4Init(&context);
  MD4Update(&context, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  MD4Final(digest, &context);
  return std::string(reinterpret_cast<char*>(digest), 16);
}

inline std::string BigEndian(uint32_t n) { return {char(n >> 24), char(n >> 16), char(n >> 8), char(n)}; }
inline uint32_t BigEndianAt(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
         uint8_t(s[at + 3]);
}

// Every stamp value in file order: the position of its "<" and its 16 bytes.
inline std::vector<std::pair<size_t, std::string>> FileStamps(const std::string& file) {
  static const std::regex stamp("/Stamp\\s*<([0-9a-fA-F]{32})>");
  std::vector<std::pair<size_t, std::string>> stamps;
  for (auto it = std::sregex_iterator(file.begin(), file.end(), stamp); it != std::sregex_iterator(); ++it) {
    std::string bytes;
    for (int i = 0; i < 16; ++i) bytes.push_back(char(std::stoi(it->str(1).substr(2 * i, 2), nullptr, 16)));
    stamps.emplace_back(static_cast<size_t>(it->position(1)) - 1, bytes);
  }
  return stamps;
}

// The file with an incremental revision appended, as another program
// writes one: the object of that number (new or replacing), its
// cross-reference section and a trailer pointing back at the last one
// (the catalog is the object numbered root).
inline std::string AppendRevision(const std::string& file, int number, const std::string& body, int size,
                                  int root = 1) {
  const size_t startxref = file.rfind("startxref");
  const long previous = std::strtol(file.c_str() + startxref + 9, nullptr, 10);
  std::string out = file;
  const size_t object = out.size();
  out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  const size_t xref = out.size();
  char entry[32];
  std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", object);
  out += "xref\n" + std::to_string(number) + " 1\n" + std::string(entry) + "trailer\n<< /Size " +
         std::to_string(size) + " /Root " + std::to_string(root) + " 0 R /Prev " + std::to_string(previous) + " >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// A one-page PDF showing the text in Helvetica.
inline std::string OnePagePdf(const std::string& text = "Hello") {
  const std::string content = "BT /F1 12 Tf 72 700 Td (" + text + ") Tj ET";
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  });
}

// The original file, then a revision whose catalog holds the certification
// dictionary with the stamp of the original bytes, as the engine makes it;
// the entries given are added to that dictionary.
inline std::string CertifiedRevision(const std::string& original, const std::string& entries = "") {
  uint8_t stamp[16];
  const std::string digest = Md4(original);
  for (int i = 0; i < 12; ++i) stamp[i] = static_cast<uint8_t>(digest[static_cast<size_t>(i)]);
  SetStampLength(stamp, static_cast<uint32_t>(original.size()));
  uint8_t check[4];
  MakeStampCheckValue(stamp, check);
  std::string array;
  for (int i = 0; i < 20; ++i) array += std::to_string(i < 16 ? stamp[i] : check[i - 16]) + " ";
  return AppendRevision(original, 1,
                        "<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /SealvantWF << /Version 1 /Stamp [" + array +
                            "]" + (entries.empty() ? "" : " " + entries) + " >> >> >>",
                        6);
}
