// File types: the text shown for a kind of file in the open and save
// dialogs, its extension and the Mac creator and type codes. One
// process-wide registry holds them; foundation start fills it with the
// built-in table, and an extension met for the first time registers itself.
// Extensions are found regardless of letter case, as file names are compared
// (GFileNode::Equals).
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"

class GFileType {
 public:
  GFileType() : fKey(0) {}
  GFileType(const GText& name, const GText& extension, const GBytes& creator, const GBytes& type,
            int32_t key);
  GFileType(const GFileType& other);
  GFileType& operator=(const GFileType& other);

  // The first registered type with the key; null when there is none.
  static GFileType* Find(int32_t key);
  // The first registered type with the extension (letter case ignored);
  // when there is none, a new type is registered with the description the
  // description service gives, creator "????", type "TEXT" and key 0. Never
  // null.
  static GFileType* FindByExtension(const GText& extension);

  const GText& NameRef() const { return fName; }
  void GetExtension(GText& out) const { out = fExtension; }
  const GText& ExtensionRef() const { return fExtension; }
  const GBytes& CreatorRef() const { return fCreator; }
  const GBytes& TypeRef() const { return fType; }
  int32_t Key() const { return fKey; }

 private:
  GText fName;
  GText fExtension;
  GBytes fCreator;
  GBytes fType;
  int32_t fKey;
};

// Registers the "enUS" texts 7000 to 7016 and the built-in table.
void RegisterFileTypes();
GFileType* RegisterFileType(const GText& name, const GText& extension, const GBytes& creator,
                            const GBytes& type, int32_t key);
// The first registered type (PDF once the table is registered); null while
// the registry is empty.
GFileType* GetDefaultFileType();
// Deletes every registered type, last first (foundation stop).
void FreeFileTypes();
int32_t CountFileTypes();
GFileType* GetFileTypeAt(int32_t index);

// Describes an extension that the built-in table does not know.
class GFileTypeDescriptionService {
 public:
  virtual ~GFileTypeDescriptionService();
  virtual bool GetDescription(const GText& extension, GText& out) = 0;
};
// The Windows service: the class name of HKEY_CLASSES_ROOT\.<extension> and
// that class's default value.
class GWinFileTypeDescriptionService : public GFileTypeDescriptionService {
 public:
  bool GetDescription(const GText& extension, GText& out) override;
};
// Deletes the installed service and installs the given one (may be null).
void SetFileTypeDescriptionService(GFileTypeDescriptionService* service);
GFileTypeDescriptionService* GetFileTypeDescriptionService();
