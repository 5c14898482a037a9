#include "plugin/ProfileEditService.h"

#include <cstring>

#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GFile.h"
#include "panels/ProfileEditor.h"
#include "plugin/GServiceRegistry.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/ItemDatabase.h"
#include "profiles/JobProfile.h"

namespace {
void Tell(ProfileEditRequest& request, const char* ascii) {
  std::strncpy(request.message, ascii, sizeof request.message - 1);
  request.message[sizeof request.message - 1] = 0;
}

// Edits the profile: a copy of its settings is taken first, so that Cancel
// (or a database that cannot be saved) leaves it as it was.
intptr_t EditProfile(ProfileEditRequest& request) {
  DatabaseRegistry* registry = DatabaseRegistry::Instance();
  if (!registry) return 0;
  GFile database;
  if (request.database != nullptr && *request.database != 0)
    database.SetNativePath(GText(request.database, UTF8Encoding::Instance()));
  ItemDatabase* db = registry->FindEntry(database);
  auto* profile = db && db->GetCount() >= 0 ? dynamic_cast<JobProfile*>(db->GetItemById(request.id)) : nullptr;
  intptr_t done = 0;
  if (!profile) {
    Tell(request, db && db->GetCount() >= 0 ? "no PDF Profile has this id" : "the PDF Profile database could not be opened");
  } else if (profile->GetLockState()) {
    Tell(request, "the PDF Profile is locked");
  } else if (profile->GetMajorVersion() < 2) {
    // Its keys are of the older settings format, which the editor's pages
    // do not write; it is upgraded to a copy before it is edited.
    Tell(request, "the PDF Profile has the older settings format and is upgraded before editing");
  } else {
    profile->TakeSnapshot();
    if (!RunProfileEditor(*profile)) {
      profile->Revert();
      done = 1;
    } else if (db->IsModified() && !db->Save()) {
      // OK without a change has nothing to save (the database answers false
      // for that too). A save that failed leaves the database file as it
      // was; so does the profile.
      profile->Revert();
      Tell(request, "the PDF Profile database could not be saved");
    } else {
      request.confirmed = 1;
      done = 1;
    }
  }
  registry->Release(database);
  return done;
}

intptr_t Serve(intptr_t argument) {
  auto* request = reinterpret_cast<ProfileEditRequest*>(argument);
  if (request == nullptr) return 0;
  request->message[0] = 0;
  request->confirmed = 0;
  return EditProfile(*request);
}
}  // namespace

void RegisterProfileEditService() { GServiceRegistry::Register(kEditProfileServiceId, &Serve); }
