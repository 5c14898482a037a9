#include "plugin/ProfileDatabaseService.h"

#include <cstring>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GFile.h"
#include "plugin/GServiceRegistry.h"
#include "profiles/DatabaseItem.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/ItemDatabase.h"
#include "profiles/ProfileStorageTexts.h"

namespace {

GFile FileOf(const char* utf8) {
  GFile file;
  if (utf8 != nullptr && *utf8 != 0) file.SetNativePath(GText(utf8, UTF8Encoding::Instance()));
  return file;
}

void Tell(ProfileDatabaseRequest& request, const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UTF8Encoding::Instance());
  std::strncpy(request.message, bytes.IsEmpty() ? "" : bytes.CStr(), sizeof request.message - 1);
  request.message[sizeof request.message - 1] = 0;
}
void Tell(ProfileDatabaseRequest& request, const char* ascii) { Tell(request, GText(ascii)); }

bool Run(ProfileDatabaseRequest& request, ItemDatabase& db) {
  if (db.GetCount() < 0) {
    Tell(request, "not a PDF Profile database");
    return false;
  }
  if (request.command == kProfileImport) {
    DatabaseItem* item = db.ImportItem(FileOf(request.file));
    if (item == nullptr) {
      Tell(request, GetLocalizedText(kNotAProfileTextId));
      return false;
    }
    request.newId = item->GetIdInDatabase();
    return true;
  }
  DatabaseItem* item = db.GetItemById(request.id);
  if (item == nullptr) {
    Tell(request, "no PDF Profile has this id");
    return false;
  }
  const int32_t index = db.IndexOf(item);
  switch (request.command) {
    case kProfileExport:
      if (db.ExportItem(index, FileOf(request.file))) return true;
      Tell(request, "the PDF Profile file could not be written");
      return false;
    case kProfileDuplicate: {
      DatabaseItem* copy = db.DuplicateItem(index);
      if (copy == nullptr) {
        Tell(request, "the PDF Profile could not be duplicated");
        return false;
      }
      request.newId = copy->GetIdInDatabase();
      return db.Save() || !db.IsModified();
    }
    case kProfileRemove:
      db.RemoveItem(index);
      if (db.GetItemById(request.id) != nullptr) {
        Tell(request, "the PDF Profile could not be removed");
        return false;
      }
      return db.Save() || !db.IsModified();
    default:
      Tell(request, "unknown command");
      return false;
  }
}

intptr_t Serve(intptr_t argument) {
  auto* request = reinterpret_cast<ProfileDatabaseRequest*>(argument);
  DatabaseRegistry* registry = DatabaseRegistry::Instance();
  if (request == nullptr || registry == nullptr) return 0;
  request->newId = -1;
  request->message[0] = 0;
  const GFile database = FileOf(request->database);
  ItemDatabase* db = registry->FindEntry(database);
  const bool done = db != nullptr && Run(*request, *db);
  if (db == nullptr) Tell(*request, "the PDF Profile database could not be opened");
  // The last release saves and closes the database.
  registry->Release(database);
  return done ? 1 : 0;
}

}  // namespace

void RegisterProfileDatabaseService() { GServiceRegistry::Register(kProfileDatabaseServiceId, &Serve); }
