// Who worked on a certified document in a session and on which computer:
// three facts of the system and the operator's personal information, kept
// in the session's certification dictionary under "UserID".
#pragma once

#include "foundation/base/GText.h"
#include "platform/hostapi/Cos.h"

struct SVSessionEnv {
  enum Field {
    kLogonName,
    kNetworkName,
    kMacAddress,
    kUserName,
    kDepartment,
    kStreet,
    kCity,
    kState,
    kCountry,
    kPhone,
    kFax,
    kEmail,
    kMessage,
    kPostalCode,
    kCount
  };
  enum { kSystemCount = 3, kPersonalCount = 11 };
  GText fields[kCount];
};

// system: logon name, network name, MAC address; personal: the workflow's
// personal information in its order (name, company, street, city, state,
// country, phone, fax, e-mail, message, postal code).
SVSessionEnv BuildSessionEnv(const GText (&system)[SVSessionEnv::kSystemCount],
                             const GText (&personal)[SVSessionEnv::kPersonalCount]);
// A new direct dictionary in the document; every value a PDF text string.
CosObj WriteSessionEnv(const SVSessionEnv& env, CosDoc doc);
// How the operator is reached: the phone and the e-mail address, joined by
// ";" when both are given.
GText SessionEnvContact(const SVSessionEnv& env);
// Anything but a dictionary reads as an empty record; a dictionary without
// "OperatorMessage" is the older form, whose "OperatorContact" was the
// message.
SVSessionEnv ReadSessionEnv(CosObj obj);

// The session's record comes from the shell, which knows the workflow's
// identity and personal information; without a source it is empty.
using SVSessionEnvSource = SVSessionEnv (*)();
void SetSessionEnvSource(SVSessionEnvSource source);
SVSessionEnv CurrentSessionEnv();
