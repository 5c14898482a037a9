// What the workflow dialogs that choose a PDF Profile share: while one
// exists, the in-use markers of the PDF Profile and Action List databases
// are held; it opens the user's profile database (when its file exists)
// and keeps the profile file the user browsed for.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"

class JobProfile;
class JobProfileDatabase;
class JobProfileFile;

class SVProfileChoice {
 public:
  SVProfileChoice();
  ~SVProfileChoice();
  SVProfileChoice(const SVProfileChoice&) = delete;
  SVProfileChoice& operator=(const SVProfileChoice&) = delete;

  // The profiles of the database, in database order (none without one).
  int32_t DatabaseCount() const;
  JobProfile* DatabaseProfile(int32_t position) const;
  // The browsed profile, or null.
  JobProfile* Browsed() const;
  // Asks for a profile file ("Select a PDF Profile"); false when none was
  // chosen. A chosen file replaces the browsed one; one that holds no
  // profile is told ("Invalid PDF Profile") and leaves none browsed.
  bool Browse();
  // Takes the file as the browsed profile without asking or telling; false
  // (and none browsed) when it holds no profile.
  bool Adopt(const GFile& file);
  // The profile's name, "untitled" when it has none.
  static GText NameOf(const JobProfile& profile);
  // The texts of the choosers.
  static void RegisterStrings();

 private:
  std::unique_ptr<JobProfileDatabase> fDatabase;
  std::unique_ptr<JobProfileFile> fBrowsed;
};

// The menu entry that stands for no profile.
inline constexpr int32_t kNoProfileText = 100401;
