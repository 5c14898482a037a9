// The record files of a preflight report: a buffered byte output over the C
// library's file functions that writes texts as UTF-16 little-endian units,
// line ends, quoted TAB-terminated fields and the location and action fields
// of a result. The report PDF writer reads these files back.
#pragma once

#include <cstdint>
#include <cstdio>

#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"

// An output text stream: it holds only the line terminator; the byte
// operations are its subclasses'.
class GOutputTextStream {
 public:
  // Line-end type 3 is CR LF; any other value LF.
  explicit GOutputTextStream(int32_t lineEndType);
  GOutputTextStream(const GOutputTextStream&) = delete;
  GOutputTextStream& operator=(const GOutputTextStream&) = delete;
  virtual ~GOutputTextStream();

  // Seek modes: 1 from the start, 2 back from the end, 3 relative.
  virtual void Seek(int32_t offset, int32_t mode) = 0;
  virtual void SetSize(int32_t size) = 0;
  virtual int32_t GetPosition() const = 0;
  virtual int32_t GetSize() const = 0;
  virtual bool IsOpen() const;
  // Answers the new position.
  virtual int32_t WriteBytes(const void* bytes, int32_t count) = 0;

 protected:
  int16_t fLineEndLength;  // in bytes: 4 for CR LF, 2 for LF
  uint16_t fLineEnd[2];
};

class GReportFile : public GOutputTextStream {
 public:
  // Opens the file at the path for writing ("wb"), or for appending ("ab").
  // A file that cannot be opened writes nothing and reports itself failed.
  GReportFile(const GFile& path, int32_t lineEndType, bool append);
  ~GReportFile() override;

  void Seek(int32_t offset, int32_t mode) override;
  // The logical size; the file on disk is not shortened.
  void SetSize(int32_t size) override;
  int32_t GetPosition() const override { return fPosition; }
  int32_t GetSize() const override { return fSize; }
  bool IsOpen() const override { return fFile != nullptr; }
  int32_t WriteBytes(const void* bytes, int32_t count) override;

  // True when the file could not be opened or a write or seek fell short:
  // callers that must not hand on a damaged file check it before closing.
  bool Failed() const { return fFailed; }
  // The system's error number (errno) of the first failure; 0 when it
  // gave none.
  int GetError() const { return fError; }
  // Flushes and closes; false when the file was not open or anything of it
  // could not be written. Later writes write nothing.
  bool Close();
  const GFile& Path() const { return fPath; }

  // The text as UTF-16 little-endian units; an empty text writes nothing.
  void Write(const GText& text);
  void WriteLineEnd();
  void WriteLine(const GText& text);
  // "%1" of the template replaced by the argument, then a line end.
  void WriteLineWithArgument(const GText& format, const GText& argument);
  // "%1", "%2" and each "%s" in turn replaced, then a line end.
  void WriteLineWithArguments(const GText& format, const GText& first, const GText& second);
  // The text escaped (GText::Escape) between double quotes, then a TAB.
  void WriteField(const GText& text);
  void WriteFields(const GText& first, const GText& second);
  // The second field ends with " (", the count and "x)".
  void WriteFieldsWithCount(const GText& first, const GText& second, int32_t count);
  // The number as an unsigned decimal in ASCII.
  static void FormatUnsigned(uint32_t number, GText& out);
  // One field: the action id (unsigned), the location kind, the page and the
  // box's four reals cut toward zero, separated by single spaces.
  void WriteObjectLocation(uint32_t actionId, int32_t kind, int32_t page, const double box[4]);
  // One field with the kind and the three values, then a field with the text.
  void WriteActionFields(uint32_t kind, int32_t first, int32_t second, int32_t third, const GText& text);

 private:
  void MoveFileTo(int32_t position);
  void NoteFailure();

  int32_t fPosition = 0;
  int32_t fSize = 0;
  FILE* fFile = nullptr;
  GFile fPath;
  bool fFailed = false;
  int fError = 0;
};
