/*
 * Carries out one import, export, duplicate or remove per service call on a PDF Profile or Action
 * List database. Both services enter through Serve, which resets the answers, acquires the
 * database from the registry, lets Run do the command and releases the database again. A Kind
 * constant supplies the wording, text ids and registry methods in which the two services differ.
 * Success travels back as the return value 1, and the reasons for failures as text in the
 * request's message.
 */
#include "plugin/ProfileDatabaseService.h"

#include <cstring>
#include <string>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GFile.h"
#include "plugin/GServiceRegistry.h"
#include "profiles/DatabaseItem.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/ItemDatabase.h"
#include "profiles/ProfileStorageTexts.h"

namespace {

// Null and empty text both leave the file unset, which is how the request for the default database
// reaches the registry.
GFile FileOf(const char* utf8) {
  GFile file;
  if (utf8 != nullptr && *utf8 != 0) file.SetNativePath(GText(utf8, UTF8Encoding::Instance()));
  return file;
}

// At most 255 bytes of text fit beside the terminator. strncpy writes no terminator when the text
// fills the buffer, so the last byte is set by hand.
void Tell(ProfileDatabaseRequest& request, const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UTF8Encoding::Instance());
  std::strncpy(request.message, bytes.IsEmpty() ? "" : bytes.CStr(), sizeof request.message - 1);
  request.message[sizeof request.message - 1] = 0;
}
void Tell(ProfileDatabaseRequest& request, const char* ascii) { Tell(request, GText(ascii)); }

// What differs between the two kinds of database.
struct Kind {
  const char* item;  // "PDF Profile", "Action List"
  int32_t notAnItemTextId;
  int32_t inUseTextId;
  // Acquire and release must stay a matching pair: what FindEntry or FindEntry2 handed out goes
  // back through the Release of the same kind.
  ItemDatabase* (DatabaseRegistry::*acquire)(const GFile&);
  void (DatabaseRegistry::*release)(const GFile&);
};
const Kind kProfiles{"PDF Profile", kNotAProfileTextId, kProfileDatabaseInUseTextId, &DatabaseRegistry::FindEntry,
                     &DatabaseRegistry::Release};
const Kind kActionLists{"Action List", kNotAnActionListTextId, kActionListDatabaseInUseTextId,
                        &DatabaseRegistry::FindEntry2, &DatabaseRegistry::Release2};

void Tell(ProfileDatabaseRequest& request, const Kind& kind, const char* what) {
  std::string text = std::string("the ") + kind.item + " " + what;
  Tell(request, text.c_str());
}

// The checks run from the database to the command to the item. A negative count marks a file that
// could not be read as a database of this kind.
bool Run(ProfileDatabaseRequest& request, ItemDatabase& db, const Kind& kind) {
  if (db.GetCount() < 0) {
    Tell(request, (std::string("not a ") + kind.item + " database").c_str());
    return false;
  }
  // A database that another program holds takes no edit: it is refused
  // before anything changes, with the reason the user is shown.
  if (request.command != kProfileExport && db.IsHeldElsewhere()) {
    // Export is exempt because it does not save the database.
    Tell(request, GetLocalizedText(static_cast<uint32_t>(kind.inUseTextId)));
    return false;
  }
  // Import is handled before the id lookup, since it refers to no existing item and request.id has
  // no meaning for it.
  if (request.command == kProfileImport) {
    const GFile source = FileOf(request.file);
    if (!source.Exists()) {
      Tell(request, (std::string("the file ") + (request.file ? request.file : "") + " does not exist").c_str());
      return false;
    }
    DatabaseItem* item = db.ImportItem(source);
    if (item == nullptr) {
      Tell(request, GetLocalizedText(static_cast<uint32_t>(kind.notAnItemTextId)));
      return false;
    }
    request.newId = item->GetIdInDatabase();
    // Save answers false also when there is nothing to save, so a false answer counts as a failure
    // only while the database is still modified.
    if (db.Save() || !db.IsModified()) return true;
    Tell(request, kind, "database could not be saved");
    return false;
  }
  DatabaseItem* item = db.GetItemById(request.id);
  if (item == nullptr) {
    Tell(request, (std::string("no ") + kind.item + " has this id").c_str());
    return false;
  }
  // The database's commands take a position, while clients know only the id, so the id is
  // translated here for all three remaining commands.
  const int32_t index = db.IndexOf(item);
  switch (request.command) {
    case kProfileExport:
      if (db.ExportItem(index, FileOf(request.file))) return true;
      Tell(request, kind, "file could not be written");
      return false;
    case kProfileDuplicate: {
      DatabaseItem* copy = db.DuplicateItem(index);
      if (copy == nullptr) {
        Tell(request, kind, "could not be duplicated");
        return false;
      }
      request.newId = copy->GetIdInDatabase();
      return db.Save() || !db.IsModified();
    }
    case kProfileRemove:
      db.RemoveItem(index);
      // Looking the id up again shows whether the removal took effect; an item still found under
      // it means that it was refused.
      if (db.GetItemById(request.id) != nullptr) {
        Tell(request, kind, "could not be removed");
        return false;
      }
      return db.Save() || !db.IsModified();
    default:
      Tell(request, "unknown command");
      return false;
  }
}

// The argument is the request's address. A null request or a missing registry answers 0 before any
// field is written; after that, newId is -1 until a command makes an item.
intptr_t Serve(intptr_t argument, const Kind& kind) {
  auto* request = reinterpret_cast<ProfileDatabaseRequest*>(argument);
  DatabaseRegistry* registry = DatabaseRegistry::Instance();
  if (request == nullptr || registry == nullptr) return 0;
  request->newId = -1;
  request->message[0] = 0;
  const GFile database = FileOf(request->database);
  ItemDatabase* db = (registry->*kind.acquire)(database);
  const bool done = db != nullptr && Run(*request, *db, kind);
  // A failed acquire is told here, and the release below still runs for it.
  if (db == nullptr) Tell(*request, kind, "database could not be opened");
  // The last release saves and closes the database.
  (registry->*kind.release)(database);
  return done ? 1 : 0;
}

}  // namespace

void RegisterProfileDatabaseService() {
  // The registry calls a service with one argument, so a small lambda adds the Kind.
  GServiceRegistry::Register(kProfileDatabaseServiceId, [](intptr_t argument) { return Serve(argument, kProfiles); });
  GServiceRegistry::Register(kActionListDatabaseServiceId,
                             [](intptr_t argument) { return Serve(argument, kActionLists); });
}
