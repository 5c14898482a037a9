// Who worked in a session and where: the record as the dictionary holds it,
// and as a saved certified document's session gives it back, compared with
// the password database, gethostname and /sys/class/net.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "certification/engine/SVHistorySession.h"
#include "certification/engine/SVSessionEnv.h"
#include "certification/engine/SVSessionWriter.h"
#include "certification/shell/SVWorkflowContext.h"
#include "foundation/base/UTF8Encoding.h"
#include "tests/certification/SealvantHostTest.h"

namespace {
// The tests pass an SVSessionEnv through WriteSessionEnv into a dictionary and through
// ReadSessionEnv back, looking at the raw strings with StringBytes and at the fields with Utf8.
// They build those dictionaries in the blank document that the fixture holds open for each test.
// The last test instead fills the shared workflow context, certifies and saves a file, and reads
// the record from the reopened copy through SVHistorySession. Its expected system values come
// straight from the operating system, so they do not depend on the code under test.
std::string ReadLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The first interface by index that has a physical address and is not a
// loopback, written upper case with "-"; empty when it has none of six bytes.
std::string FirstAdapterAddress() {
  // The index comes first in the pair and is a number, so sorting puts interface 2 before 10; as
  // text, "10" would come first.
  std::vector<std::pair<unsigned long, std::filesystem::path>> found;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net")) {
    const int length = std::atoi(ReadLine(entry.path() / "addr_len").c_str());
    // A missing or unreadable addr_len gives an empty line, which atoi turns into 0. Such an entry
    // is skipped here, before stoul below would throw on an empty ifindex.
    if (ReadLine(entry.path() / "type") == "772" || length <= 0 || length > 8) continue;
    found.emplace_back(std::stoul(ReadLine(entry.path() / "ifindex")), entry.path());
  }
  if (found.empty()) return {};
  std::sort(found.begin(), found.end());
  // Only the lowest index counts: if that interface has an eight-byte address, the result is empty
  // even when a later one has six bytes.
  if (ReadLine(found[0].second / "addr_len") != "6") return {};
  std::string address = ReadLine(found[0].second / "address");
  // For example, "0a:1b" becomes "0A-1B".
  for (char& c : address) c = c == ':' ? '-' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return address;
}

std::string Utf8(const GText& text) {
  GBytes out;
  text.ConvertTo(out, UTF8Encoding::Instance());
  return std::string(reinterpret_cast<const char*>(out.Data()), out.Length());
}

GText FromUtf8(const char* text) { return GText(text, UTF8Encoding::Instance()); }

std::string StringBytes(CosObj dict, const char* key) {
  const CosObj value = CosDictGet(dict, ASAtomFromString(key));
  // The marker text keeps a missing key or a value of another type apart from an empty string,
  // which the contact test expects when neither part is given.
  if (CosObjGetType(value) != CosString) return "(not a string)";
  ASInt32 n = 0;
  const char* bytes = CosStringValue(value, &n);
  // The length is passed on because UTF-16 text can contain zero bytes, where a C string would
  // end.
  return std::string(bytes, static_cast<size_t>(n));
}

class SVSessionEnvTest : public SealvantHostTest {
 protected:
  void SetUp() override {
    SealvantHostTest::SetUp();
    doc_ = PDDocCreate();
    // Belongs to doc_ and is valid only until TearDown closes it.
    cos_ = PDDocGetCosDoc(doc_);
  }
  void TearDown() override {
    PDDocClose(doc_);
    SealvantHostTest::TearDown();
  }
  PDDoc doc_ = nullptr;
  CosDoc cos_{};
};

TEST_F(SVSessionEnvTest, ContactJoinsPhoneAndEmailOnlyWhenBothAreGiven) {
  const struct { const char* phone; const char* email; const char* contact; } cases[] = {
      {"+41 1", "", "+41 1"}, {"+41 1", "a@b.ch", "+41 1;a@b.ch"}, {"", "a@b.ch", "a@b.ch"}, {"", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.phone) + "|" + c.email);
    SVSessionEnv env;
    env.fields[SVSessionEnv::kPhone] = GText(c.phone);
    env.fields[SVSessionEnv::kEmail] = GText(c.email);
    const CosObj dict = WriteSessionEnv(env, cos_);
    EXPECT_FALSE(CosObjIsIndirect(dict));
    EXPECT_EQ(StringBytes(dict, "OperatorContact"), c.contact);
    // Derived, never read back: the phone and e-mail keep their own values.
    const SVSessionEnv back = ReadSessionEnv(dict);
    EXPECT_EQ(Utf8(back.fields[SVSessionEnv::kPhone]), c.phone);
    EXPECT_EQ(Utf8(back.fields[SVSessionEnv::kEmail]), c.email);
    // The contact may be filled here, yet it must not turn up as the message, as it does in the
    // older form tested below.
    EXPECT_EQ(Utf8(back.fields[SVSessionEnv::kMessage]), "");
  }
}

TEST_F(SVSessionEnvTest, EveryFieldRoundTripsAndNonLatinTextIsUtf16WithItsMark) {
  // Listed in the order of the field indexes, since keys[i] is checked against fields[i]; a new
  // field needs its key at the same position.
  const char* keys[] = {"SystemLogonName",  "SystemNetworkName", "SystemMacAddress", "OperatorUserName",
                        "OperatorDepartment", "OperatorStreet",  "OperatorCity",     "OperatorState",
                        "OperatorCountry",  "OperatorPhone",     "OperatorFax",      "OperatorEmail",
                        "OperatorMessage",  "OperatorPostalCode"};
  SVSessionEnv env;
  // Each field gets a different value, so two swapped keys would show.
  for (int i = 0; i < SVSessionEnv::kCount; ++i) env.fields[i] = GText(("value " + std::to_string(i)).c_str());
  env.fields[SVSessionEnv::kUserName] = FromUtf8("Ζωή Ὀδυσσέως");
  const CosObj dict = WriteSessionEnv(env, cos_);
  for (int i = 0; i < SVSessionEnv::kCount; ++i) {
    SCOPED_TRACE(keys[i]);
    if (i == SVSessionEnv::kUserName) {
      const std::string bytes = StringBytes(dict, keys[i]);
      ASSERT_GE(bytes.size(), 2u);
      // The mark FE FF, then 03 96, the big-endian code of the first letter, U+0396.
      EXPECT_EQ(bytes.substr(0, 4), std::string("\xFE\xFF\x03\x96", 4));
    } else {
      EXPECT_EQ(StringBytes(dict, keys[i]), "value " + std::to_string(i));
    }
  }
  const SVSessionEnv back = ReadSessionEnv(dict);
  for (int i = 0; i < SVSessionEnv::kCount; ++i) EXPECT_EQ(Utf8(back.fields[i]), Utf8(env.fields[i])) << i;
}

TEST_F(SVSessionEnvTest, OlderFormTakesTheContactAsMessageAndOtherValuesReadEmpty) {
  const CosObj dict = CosNewDict(cos_, false, 8);
  CosDictPut(dict, ASAtomFromString("SystemLogonName"), CosNewString(cos_, false, "ann", 3));
  // A name is accepted as text, unlike the integer below, which reads as empty and not as "7".
  CosDictPut(dict, ASAtomFromString("OperatorUserName"), CosNewName(cos_, false, ASAtomFromString("Ann")));
  CosDictPut(dict, ASAtomFromString("OperatorDepartment"), CosNewInteger(cos_, false, 7));
  CosDictPut(dict, ASAtomFromString("OperatorContact"), CosNewString(cos_, false, "call me", 7));
  // A proper string, yet expected to read empty: the city is not taken from this form.
  CosDictPut(dict, ASAtomFromString("OperatorCity"), CosNewString(cos_, false, "Bern", 4));
  const SVSessionEnv back = ReadSessionEnv(dict);
  EXPECT_EQ(Utf8(back.fields[SVSessionEnv::kLogonName]), "ann");
  EXPECT_EQ(Utf8(back.fields[SVSessionEnv::kUserName]), "Ann");
  EXPECT_EQ(Utf8(back.fields[SVSessionEnv::kDepartment]), "");
  EXPECT_EQ(Utf8(back.fields[SVSessionEnv::kMessage]), "call me");
  EXPECT_EQ(Utf8(back.fields[SVSessionEnv::kCity]), "");
  // Not a dictionary: an empty record.
  for (const CosObj other : {CosNewNull(), CosNewInteger(cos_, false, 3), CosNewString(cos_, false, "x", 1)}) {
    const SVSessionEnv none = ReadSessionEnv(other);
    for (const GText& field : none.fields) EXPECT_EQ(Utf8(field), "");
  }
}

TEST_F(SVSessionEnvTest, ASavedSessionRecordsTheSystemIdentityAndThePersonalInformation) {
  const passwd* user = getpwuid(geteuid());
  ASSERT_NE(user, nullptr);
  // Zero-filled and passed one byte short, so the name stays terminated even if it is cut off.
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  // A reference to the shared instance, filled before the save so that the session written then
  // can record these values.
  SVPersonalInfo& personal = SVWorkflowContext::Instance().PersonalInfo();
  const char* values[SVPersonalInfo::kCount] = {"Jürgen Ωmega", "Dept", "Street 1", "City", "State", "Country",
                                                "+41 1", "fax", "j@x.ch", "hello", "3000"};
  for (int i = 0; i < SVPersonalInfo::kCount; ++i) personal.texts[i] = FromUtf8(values[i]);

  const auto path = Write("doc.pdf", OnePagePdf());
  PDDoc doc = Open(path);
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(CertData(doc).GetCertInfo().CreateCertificationDictionary());
  SaveIncremental(doc);
  // Opened again from the path, so the record checked comes from the saved file and not from the
  // first document's memory.
  PDDoc reopened = Open(path);
  ASSERT_NE(reopened, nullptr);
  SVHistorySession session(reopened, CertData(reopened).GetCertInfo().GetSessionsArray(), 0);
  ASSERT_TRUE(session.HasDocument());
  const SVSessionEnv& env = session.GetSessionEnv();
  EXPECT_EQ(Utf8(env.fields[SVSessionEnv::kLogonName]), user->pw_name);
  EXPECT_EQ(Utf8(env.fields[SVSessionEnv::kNetworkName]), host);
  EXPECT_EQ(Utf8(env.fields[SVSessionEnv::kMacAddress]), FirstAdapterAddress());
  // The personal texts lie in the record as one run from kUserName on: values[0] is the user name,
  // and values[10], "3000", is the postal code that ends the key list above.
  for (int i = 0; i < SVPersonalInfo::kCount; ++i)
    EXPECT_EQ(Utf8(env.fields[SVSessionEnv::kUserName + i]), values[i]) << i;
}
}  // namespace
