// Whether data written under a PDF Profile may be binary: the profile's
// data-format check can ask for ASCII data instead.
#pragma once

class JobProfile;

// False when the profile asks for ASCII data; true otherwise and without a
// profile.
bool CheckItemByKind(const JobProfile* profile);
