// A key of the system registry with text queries and value enumeration,
// and the value objects the enumeration hands out.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "platform/win/Windows.h"

class GEncoding;

// A value read from the registry; the caller owns it.
class GRegistryValue {
 public:
  explicit GRegistryValue(DWORD type) : fType(type) {}
  virtual ~GRegistryValue() = default;
  // The Windows value type (REG_SZ, REG_DWORD...).
  virtual DWORD TypeCode() const { return fType; }

 private:
  DWORD fType;
};

// REG_NONE and REG_BINARY: the bytes.
class GRegistryBytes : public GRegistryValue {
 public:
  GRegistryBytes(DWORD type, const GBytes& bytes) : GRegistryValue(type), fBytes(bytes) {}
  const GBytes& Bytes() const { return fBytes; }

 private:
  GBytes fBytes;
};

// REG_SZ: a text in the registry encoding.
class GRegistryText : public GRegistryValue {
 public:
  explicit GRegistryText(const GText& text) : GRegistryValue(REG_SZ), fText(text) {}
  const GText& Text() const { return fText; }

 private:
  GText fText;
};

// REG_DWORD: the number.
class GRegistryNumber : public GRegistryValue {
 public:
  explicit GRegistryNumber(uint32_t value) : GRegistryValue(REG_DWORD), fValue(value) {}
  uint32_t Value() const { return fValue; }

 private:
  uint32_t fValue;
};

// REG_MULTI_SZ: one text per string.
class GRegistryTexts : public GRegistryValue {
 public:
  GRegistryTexts() : GRegistryValue(REG_MULTI_SZ) {}
  GTextArray& Texts() { return fTexts; }
  const GTextArray& Texts() const { return fTexts; }

 private:
  GTextArray fTexts;
};

class GRegistryKey {
 public:
  // Opens the key; a key that does not open keeps the Windows error code as
  // its status, and every query on it then fails.
  GRegistryKey(HKEY root, const GText& path, REGSAM access);
  ~GRegistryKey();
  GRegistryKey(const GRegistryKey&) = delete;
  GRegistryKey& operator=(const GRegistryKey&) = delete;

  bool IsOpen() const { return fStatus == 0; }
  LONG Status() const { return fStatus; }

  // The text value of the name (empty name: the default value). length is
  // the buffer size in characters on the way in and the length read on the
  // way out; a value longer than the buffer is read whole, never cut.
  bool QueryText(const GText& name, GText& out, int32_t& length, DWORD& type);

  // Enumeration of the values in their order: BeginValues, then NextValue
  // until it answers null with the enumeration ended, then EndValues.
  bool BeginValues();
  // The next value (owned by the caller) with its name, or null: at the end,
  // on an error, and for value types without an object (the enumeration
  // still moves on; Ended tells the end).
  GRegistryValue* NextValue(GText& name);
  bool Ended() const;
  void EndValues();

 private:
  struct Enumeration {
    DWORD index = 0;
    LONG lastError = 0;
    GBytes name;
    GBytes data;
    DWORD type = REG_NONE;
  };

  HKEY fKey = nullptr;
  HKEY fRoot;
  GText fPath;
  REGSAM fAccess;
  LONG fStatus;
  Enumeration* fValues = nullptr;
};

// The encoding of key paths, value names and text values: ASCIIEncoding from
// the first key opened on; null before.
GEncoding* GetRegistryEncoding();
