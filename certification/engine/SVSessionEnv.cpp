/*
 * Converts the record of operator and computer between its field array and a Cos dictionary. One
 * table pairs each key with its field and drives both writing and reading, so the two stay in
 * step. The contact text is computed from phone and e-mail on writing and read back only from the
 * older form. The current record comes from a registered callback, which must be set before it is
 * asked for, or the record is empty.
 */
#include "certification/engine/SVSessionEnv.h"

#include <iterator>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GBytes.h"
#include "pdfmodel/cos/DocumentInfo.h"

namespace {
SVSessionEnvSource gSource = nullptr;

// The stored keys in the order they are written; "OperatorContact" is
// derived and written separately.
constexpr struct {
  // The first kCommonEntries rows must stay the ones both forms share, because the reader splits
  // the table there. Row order differs from the enum's: kMessage is row 5 here but field 12, so
  // fields are reached through `field`, not the row index.
  const char* key;
  SVSessionEnv::Field field;
} kEntries[] = {
    {"SystemLogonName", SVSessionEnv::kLogonName},   {"SystemNetworkName", SVSessionEnv::kNetworkName},
    {"SystemMacAddress", SVSessionEnv::kMacAddress}, {"OperatorUserName", SVSessionEnv::kUserName},
    {"OperatorDepartment", SVSessionEnv::kDepartment}, {"OperatorMessage", SVSessionEnv::kMessage},
    {"OperatorStreet", SVSessionEnv::kStreet},       {"OperatorCity", SVSessionEnv::kCity},
    {"OperatorState", SVSessionEnv::kState},         {"OperatorCountry", SVSessionEnv::kCountry},
    {"OperatorPhone", SVSessionEnv::kPhone},         {"OperatorFax", SVSessionEnv::kFax},
    {"OperatorEmail", SVSessionEnv::kEmail},         {"OperatorPostalCode", SVSessionEnv::kPostalCode},
};
// Read whatever the form: the system facts, the user name and department.
constexpr int kCommonEntries = 5;
constexpr const char kMessageKey[] = "OperatorMessage";
constexpr const char kContactKey[] = "OperatorContact";

ASAtom Key(const char* name) { return ASAtomFromString(name); }

bool IsEmpty(const GText& text) { return text == GText(""); }

CosObj NewPdfText(CosDoc doc, const GText& text) {
  // The length is passed along because an encoded text string can contain zero bytes.
  GBytes bytes;
  EncodePdfTextString(text, bytes);
  return CosNewString(doc, false, reinterpret_cast<const char*>(bytes.Data()), bytes.Length());
}

GText EntryText(CosObj dict, const char* key) {
  GText out;
  CosObjToText(CosDictGet(dict, Key(key)), out);
  return out;
}
}  // namespace

SVSessionEnv BuildSessionEnv(const GText (&system)[SVSessionEnv::kSystemCount],
                             const GText (&personal)[SVSessionEnv::kPersonalCount]) {
  // The personal information's order is the record's from the user name on.
  SVSessionEnv env;
  for (int i = 0; i < SVSessionEnv::kSystemCount; ++i) env.fields[i] = system[i];
  // Relies on the enum keeping the personal fields together and in this order: personal[1], the
  // company, lands in fields[3 + 1], kDepartment.
  for (int i = 0; i < SVSessionEnv::kPersonalCount; ++i) env.fields[SVSessionEnv::kUserName + i] = personal[i];
  return env;
}

CosObj WriteSessionEnv(const SVSessionEnv& env, CosDoc doc) {
  // Room for the 14 table entries and the contact.
  const CosObj dict = CosNewDict(doc, false, SVSessionEnv::kCount + 1);
  for (const auto& e : kEntries) CosDictPut(dict, Key(e.key), NewPdfText(doc, env.fields[e.field]));
  CosDictPut(dict, Key(kContactKey), NewPdfText(doc, SessionEnvContact(env)));
  return dict;
}

GText SessionEnvContact(const SVSessionEnv& env) {
  const GText& phone = env.fields[SVSessionEnv::kPhone];
  const GText& email = env.fields[SVSessionEnv::kEmail];
  GText contact = phone;
  // With phone "123" and e-mail "a@b" the result is "123;a@b"; with one of them missing it is the
  // other alone, and with neither it is empty.
  if (!IsEmpty(phone) && !IsEmpty(email)) contact.Append(GText(";"));
  contact.Append(email);
  return contact;
}

SVSessionEnv ReadSessionEnv(CosObj obj) {
  SVSessionEnv env;
  if (CosObjGetType(obj) != CosDict) return env;
  int i = 0;
  for (; i < kCommonEntries; ++i) env.fields[kEntries[i].field] = EntryText(obj, kEntries[i].key);
  // The writer stores this key even for an empty message, so its absence marks the older form.
  if (CosObjGetType(CosDictGet(obj, Key(kMessageKey))) != CosString) {
    // The older form had no address fields.
    env.fields[SVSessionEnv::kMessage] = EntryText(obj, kContactKey);
    return env;
  }
  // Goes on from row 5, where the first loop stopped.
  for (; i < static_cast<int>(std::size(kEntries)); ++i) env.fields[kEntries[i].field] = EntryText(obj, kEntries[i].key);
  return env;
}

void SetSessionEnvSource(SVSessionEnvSource source) { gSource = source; }

SVSessionEnv CurrentSessionEnv() { return gSource ? gSource() : SVSessionEnv(); }
