// Real PDF files for the host's document tests, built with qpdf in a
// temporary folder of the test's own.
#pragma once

#include <string>

struct PdfSpec {
  int pages = 3;
  bool objectStreams = false;  // objects in object streams, cross-reference stream
  // Encryption: "" none, "aes128" (R4), "aes256" (R6), "rc4" (R3); restricted
  // permissions (no printing, no copying) when encrypted.
  std::string encryption;
  std::string userPassword;  // needed to open when not empty
  bool extras = true;        // annotations, bookmarks, threads, labels, names, fonts
};

// A folder that lives for the test program's run, unique per call.
std::string FixtureTempDir();
// Writes the PDF; answers its path.
std::string WriteFixturePdf(const std::string& path, const PdfSpec& spec = {});
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
