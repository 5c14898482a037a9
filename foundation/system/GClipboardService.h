// The clipboard service through which text fields copy and paste, and the
// shell's "open" of a document or an address. The clipboard is opened without
// an owner window and closed again within every operation.
#pragma once

#include <cstdint>

class GBytes;
class GText;

class GClipboardService {
 public:
  // The length in bytes of the CF_TEXT text, 0 when there is none.
  virtual int32_t GetTextLength() = 0;
  // The clipboard text, CF_UNICODETEXT preferred over CF_TEXT (read in the
  // system encoding). Answers whether the clipboard could be closed; 0 (and
  // an empty text) when it could not be opened.
  virtual int32_t GetText(GText& out) = 0;
  // Replaces the contents with the text in both formats, line ends made
  // carriage return plus line feed. Nothing happens when the clipboard
  // cannot be opened.
  virtual void SetText(const GText& text) = 0;
  // Replaces the contents with the bytes as CF_TEXT; answers as GetText.
  virtual int32_t SetBytes(const GBytes& bytes) = 0;
  virtual ~GClipboardService();
};

class GWinClipboardService : public GClipboardService {
 public:
  int32_t GetTextLength() override;
  int32_t GetText(GText& out) override;
  void SetText(const GText& text) override;
  int32_t SetBytes(const GBytes& bytes) override;
};

// The stand-alone form of GetTextLength.
int32_t GetClipboardTextLength();

// Asks the shell to open a file path or an address; the result is not
// examined.
void GOpenInShell(const GText& target);
