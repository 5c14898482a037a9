/*
 * Judges a candidate profile against a reference by walking tables of setting keys. Compare first
 * settles the versions, then sends major version 1 to one fixed list of checks and other profiles
 * through the categories in kCategoryOrder. CategoryStep weighs the category switches and runs
 * that category's steps; CheckStep weighs a step's check and report keys before it lets the
 * comparator look at the detailed settings. The two answers travel by reference through all these
 * calls, and a return of true stops the walk at once. Differences that leave the candidate at
 * least as strict merely clear equal. The tables are built once and then only read.
 */
#include "certification/shell/SVProfileComparison.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "certification/shell/SVKeyComparator.h"
#include "certification/shell/SVProfileRules.h"
#include "foundation/base/GHashTable.h"
#include "profiles/JobProfile.h"

using namespace SVKeyRules;

namespace {

// ---- The category schema ----

struct MemberList {
  // Points into the key vector of a SchemaRow and owns nothing; it stays valid because those rows
  // are a constant static that is never resized.
  const int32_t* keys;
  int32_t count;
};

struct SchemaRow {
  int32_t category;
  std::vector<int32_t> keys;
};

// Lists the check keys that decide whether a category that is switched on really asks for
// something. AnyMemberOn reads them when just one profile has the category on; the steps run when
// both have it come from BuildRules, so a new check has to be entered in both tables.
const std::vector<SchemaRow>& SchemaRows() {
  static const std::vector<SchemaRow> rows = {
      {1000, {3000, 3007, 3008, 3010, 3011, 3012, 3014, 3018}},
      {1001, {4000, 4003, 4006, 4009, 4012, 4015, 4018}},
      {1002, {5000, 5005, 5007, 5009, 5011, 5013, 5015, 5017, 5019}},
      {1003, {6000}},
      {1004, {7001, 7002, 7003, 7006, 7009}},
      {1005, {8000, 8003, 8009, 8011}},
      {1006, {9000}},
      {1007, {10000, 10001}},
      {1008, {11000, 11001, 11002, 11003, 11004, 11008, 11009, 11010, 11011}},
      {1009, {12000, 12003, 12005, 12007, 12016, 12017, 31015}},
      {1010, {13000, 13002, 13004, 13005, 35001}},
      {1011, {14000}},
      {1012, {15000, 15002, 15004, 15006}},
      {1013, {16000, 16002, 16004, 16006, 16008, 16011, 16014, 16015}},
      {1014, {17000, 17001, 17002, 17003}},
      {1015, {18000, 18001, 18002, 18003, 18004, 18005, 18008}},
      {1016, {19000, 19002, 19004, 19006, 19008, 19010, 19012, 19014}},
      {1017, {20000, 20001, 20002}},
      {1018, {21000, 21001, 21006}},
      {1019, {22000, 22002, 22005, 22008, 22009}},
      {1020, {23000, 23002, 23005, 23007, 23009, 23011}},
      {1021, {24000, 24003, 24004, 24005}},
      {1022, {25000, 25002, 25004, 25006, 25008, 31016, 33000}},
      {1023, {26000, 26006, 26013}},
      {1024, {27000, 27001, 27003}},
      {1025, {28000, 28007, 28013, 28015}},
      {1026, {29000, 29001, 29002, 29003, 29004, 29005, 31017, 31012}},
      {1028, {31000, 31002, 31003, 31013, 31014, 31018}},
      {1029, {31001, 31011}},
      {1030, {33002}},
      {1031, {33003}},
      {1032, {34002}},  // multichannel images
      {1033, {34003}},  // page scaling
  };
  return rows;
}

// Built with the plug-in's statics, before any comparison; read-only after,
// and released with the statics at unload.
const GHashTable<int32_t, MemberList>& Schema() {
  // Declared before filled, so the table exists when the lambda stores into it. Both being
  // function statics, the fill runs once however often Schema is called.
  static GHashTable<int32_t, MemberList> table(7);
  static const bool filled = [] {
    for (const SchemaRow& row : SchemaRows())
      table.Set(row.category, MemberList{row.keys.data(), static_cast<int32_t>(row.keys.size())});
    return true;
  }();
  (void)filled;
  return table;
}
const bool gSchemaBuilt = (Schema(), true);

// ---- The category rules ----

using Make = std::function<std::unique_ptr<SVKeyComparator>(const JobProfile&, const JobProfile&)>;

template <class Rule, class... Args>
Make R(Args... args) {
  // The arguments are captured by copy, so the maker stored in the static rule table does not
  // depend on the locals of BuildRules. Each call creates a fresh comparator bound to the two
  // profiles it is given, candidate first.
  return [=](const JobProfile& c, const JobProfile& r) -> std::unique_ptr<SVKeyComparator> {
    return std::make_unique<Rule>(c, r, args...);
  };
}
Make Flags(std::vector<int32_t> keys) { return R<FlagList>(std::move(keys)); }
Make Seq(Make a, Make b) {
  return [=](const JobProfile& c, const JobProfile& r) -> std::unique_ptr<SVKeyComparator> {
    // Both partial comparators are created up front and handed over to the Sequence, whether or
    // not the second one is needed.
    return std::make_unique<Sequence>(c, r, a(c, r), b(c, r));
  };
}

// A check step (check key, report key, optional comparator), or with a check
// key of 0 a rule applied on its own.
struct Step {
  int32_t check;
  int32_t report;
  Make rule;
};

Step Direct(Make rule) { return {0, 0, std::move(rule)}; }

constexpr int32_t kEq = kRelationEqual, kLe = kRelationAtMost, kGe = kRelationAtLeast;

// Builds the steps of each category as check key, report key and comparator. A null comparator
// means that the two switches are all there is to compare. Where the keys follow a regular stride
// a loop computes them; the others are spelled out.
std::map<int32_t, std::vector<Step>> BuildRules() {
  std::map<int32_t, std::vector<Step>> rules;
  rules[1000] = {{3000, 3100, R<DocumentVersion>()},
                 {3007, 3101, R<NoExtraFlag>(35000)},
                 {3008, 3102, R<Relation>(3009, kEq)},
                 {3010, 3103, nullptr},
                 {3011, 3104, nullptr},
                 {3012, 3105, R<Relation>(3013, kEq)},
                 {3014, 3106, Flags({3015, 3016, 3017})},
                 {3018, 3107, nullptr}};
  for (int32_t i = 0; i < 6; ++i) {
    // Three keys belong to each text. For i = 2 the check key is 4006, the report key 4102, and
    // DocInfoText gets 4007 as its compare switch and 4008 as its value.
    const int32_t check = 4000 + 3 * i;
    rules[1001].push_back({check, 4100 + i, R<DocInfoText>(check + 1, check + 2)});
  }
  rules[1001].push_back({4018, 4106, nullptr});
  rules[1002] = {{5000, 5100, R<SecurityType>()}};
  for (int32_t i = 0; i < 8; ++i) {
    // Check and setting keys alternate: i = 3 gives check 5011, report 5104 and the setting 5012,
    // and the last round, i = 7, gives 5019, 5108 and 5020.
    const int32_t check = 5005 + 2 * i;
    rules[1002].push_back({check, 5101 + i, R<Relation>(check + 1, kEq)});
  }
  rules[1003] = {{6000, 6100, R<PageBoxLayout>()}};
  // No check key guards 7000, so it is compared whenever both profiles have category 1004 on, even
  // if 7001 to 7009 are all off.
  rules[1004] = {Direct(R<Relation>(7000, kEq)),
                 {7001, 7200, nullptr},
                 {7002, 7201, nullptr},
                 {7003, 7202, Seq(R<RealRelation>(7004, kEq), R<RealRelation>(7005, kEq))},
                 {7006, 7203, Seq(R<RealRelation>(7007, kEq), R<RealRelation>(7008, kEq))},
                 {7009, 7204, Seq(R<RealRelation>(7010, kEq), R<RealRelation>(7011, kEq))}};
  rules[1005] = {{8000, 8100, R<FlagValue>(8001, 8002)},
                 {8003, 8101, R<PageCount>()},
                 {8009, 8102, R<Relation>(8010, kEq)},
                 {8011, 8103, R<SafeArea>()}};
  rules[1006] = {{9000, 9100, nullptr}};
  rules[1007] = {{10000, 10100, nullptr}, {10001, 10101, nullptr}};
  rules[1008] = {{11000, 11100, nullptr},
                 {11001, 11101, nullptr},
                 {11002, 11102, nullptr},
                 {11003, 11103, nullptr},
                 {11004, 11104, Seq(R<RealRelation>(11005, kLe), R<FlagValue>(11006, 11007))},
                 {11008, 11105, nullptr},
                 {11009, 11106, nullptr},
                 {11010, 11107, nullptr},
                 {11011, 11108, nullptr}};
  rules[1009] = {{12000, 12100, R<FlagValue>(12001, 12002)},
                 {12003, 12101, R<FlagValue>(12003, 12004)},
                 {12005, 12102, R<TextEqual>(31015)},
                 {12007, 12103, R<Separations>()},
                 {12016, 12104, nullptr},
                 Direct(Flags({12017}))};
  rules[1010] = {{13000, 13100, R<ColorSetup>(13001)},
                 {13002, 13101, R<ColorSetup>(13003)},
                 {13004, 13102, nullptr},
                 {13005, 13103, nullptr},
                 {35001, 35002, nullptr}};
  rules[1011] = {{14000, 14100, R<ColorRemap>()}};
  // For i = 2 this is check 15004, report 15102 and text 15005.
  for (int32_t i = 0; i < 4; ++i) rules[1012].push_back({15000 + 2 * i, 15100 + i, R<TextEqual>(15001 + 2 * i)});
  for (int32_t i = 0; i < 4; ++i)
    rules[1013].push_back({16000 + 2 * i, 16100 + i, R<RenderingValue>(16001 + 2 * i)});
  rules[1013].push_back({16008, 16104, R<CompareFlagValue>(16009, 16010)});
  rules[1013].push_back({16011, 16105, R<CompareFlagValue>(16012, 16013)});
  rules[1013].push_back({16014, 16106, nullptr});
  rules[1013].push_back({16015, 16107, nullptr});
  for (int32_t i = 0; i < 4; ++i) rules[1014].push_back({17000 + i, 17100 + i, nullptr});
  rules[1015] = {{18000, 18100, Seq(R<NoExtraFlag>(34004), R<NoExtraFlag>(34005))},
                 {18001, 18101, Seq(R<NoExtraFlag>(34006), R<NoExtraFlag>(34007))},
                 {18002, 18102, nullptr},
                 {18003, 18103, nullptr},
                 {18004, 18104, R<DoubleByte>()},
                 {18005, 18105, R<FontVendor>()},
                 {18008, 18106, nullptr}};
  for (int32_t i = 0; i < 8; ++i) {
    // For i = 4 the check is 19008, the report 19104 and the text 19009.
    const int32_t check = 19000 + 2 * i;
    rules[1016].push_back({check, 19100 + i, R<TextEqual>(check + 1)});
  }
  rules[1018] = {{34009, 34102, nullptr},
                 {21000, 21100, nullptr},
                 {21001, 21101, R<NotEmbedded>()},
                 {21006, 21102, R<Relation>(21007, kEq)},
                 {32000, 32100, nullptr}};
  rules[1017] = {{20000, 20100, nullptr}, {20001, 20101, nullptr}, {20002, 20102, nullptr}};
  rules[1019] = {{22000, 22100, R<RealRelation>(22001, kGe)},
                 {22002, 22101, Seq(R<RealRelation>(22003, kGe), R<Relation>(22004, kLe))},
                 {22005, 22102, Seq(R<NoExtraFlag>(22006), R<RealRelation>(22007, kGe))},
                 {22008, 22103, nullptr},
                 {22009, 22104, nullptr}};
  rules[1020] = {{23000, 23100, R<RealRelation>(23001, kGe)},
                 {23002, 23101, Seq(R<RealRelation>(23003, kGe), R<Relation>(23004, kLe))},
                 {23005, 23102, R<Relation>(23006, kLe)},
                 {23007, 23103, R<RealRelation>(23008, kLe)},
                 {23009, 23104, R<RealRelation>(23010, kGe)},
                 {23011, 23105, nullptr}};
  rules[1021] = {{24000, 24100, R<Rotation>()},
                 {24003, 24101, nullptr},
                 {24004, 24102, nullptr},
                 {24005, 24103, R<Scaling>()}};
  // The report keys do not follow the check keys in order here: 25002 goes with 25102 but 25004
  // with 25101. A loop with a fixed stride would pair them wrongly.
  rules[1022] = {{25000, 25100, R<Relation>(25001, kGe)},
                 {25002, 25102, R<Relation>(25003, kLe)},
                 {25004, 25101, R<Relation>(25005, kGe)},
                 {25006, 25103, R<Relation>(25007, kLe)},
                 {25008, 25104, R<NoExtraFlag>(31016)},
                 {33000, 33100, nullptr}};
  rules[1023] = {{26000, 26100, Flags({26001, 26003, 26002, 26004, 33001, 26005})},
                 {26006, 26101, Flags({26007, 26008, 26009, 26010, 26011, 26012})},
                 {26013, 26102, R<Relation>(26014, kLe)}};
  rules[1024] = {{27000, 27100, nullptr}, {27001, 27101, R<OPIType>()}, {27003, 27102, nullptr}};
  rules[1025] = {{28000, 28100, Flags({28001, 28002, 28003})},
                 {28007, 28101, Flags({28008, 28009, 28010, 28011, 28012, 34010, 34011})},
                 {28013, 28102, R<Relation>(28014, kEq)},
                 {28015, 28103, nullptr}};
  for (int32_t i = 0; i < 6; ++i) rules[1026].push_back({29000 + i, 29100 + i, nullptr});
  rules[1026].push_back({31012, 31101, nullptr});
  rules[1026].push_back({31017, 31104, nullptr});
  // PrintableArea is applied directly because it weighs the switch 31018 itself. As an ordinary
  // step, a candidate with 31018 off would end the comparison before its annotation checks could
  // be accepted as a substitute.
  rules[1028] = {{31000, 30100, nullptr},
                 {31002, 30102, R<Relation>(31004, kEq)},
                 {31003, 30103, R<Relation>(30004, kEq)},
                 {31013, 31102, nullptr},
                 {31014, 31103, nullptr},
                 Direct(R<PrintableArea>())};
  rules[1029] = {{31001, 30101, R<OutputIntent>()}, {31011, 31100, nullptr}};
  rules[1030] = {{33002, 33101, nullptr}};
  rules[1031] = {{33003, 33102, nullptr}};
  rules[1033] = {{34003, 34101, nullptr}};
  rules[1032] = {{34002, 34100, nullptr}};
  return rules;
}

const std::map<int32_t, std::vector<Step>>& CategoryRules() {
  static const std::map<int32_t, std::vector<Step>> rules = BuildRules();
  return rules;
}

// Font embedding before font style, page scaling before multichannel.
constexpr int32_t kCategoryOrder[] = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010,
                                      1011, 1012, 1013, 1014, 1015, 1016, 1018, 1017, 1019, 1020, 1021,
                                      1022, 1023, 1024, 1025, 1026, 1028, 1029, 1030, 1031, 1033, 1032};

// Any value other than 0 counts as on, so two different non-zero severities look alike here; only
// on against off matters in the category comparison.
bool On(const JobProfile& profile, int32_t key) { return profile.GetValue(key).ToInteger() != 0; }

bool AnyMemberOn(const JobProfile& profile, int32_t category) {
  int32_t count = 0;
  // An unknown category yields a count of 0, so the loop does not run and the answer is false.
  const int32_t* keys = SVProfileCategorySchema::Members(category, count);
  for (int32_t i = 0; i < count; ++i)
    if (On(profile, keys[i])) return true;
  return false;
}

// True when the step ended the comparison.
bool CheckStep(const Step& step, const JobProfile& c, const JobProfile& r, bool& equal, bool& stricter) {
  // The comparator lives for this step only, evaluated or not.
  const std::unique_ptr<SVKeyComparator> rule = step.rule ? step.rule(c, r) : nullptr;
  // A direct rule has no switches to weigh first and decides alone.
  if (step.check == 0) return rule && rule->Evaluate(equal, stricter);
  // What the reference does not check cannot be missed. A candidate that checks it anyway is
  // stricter, which costs equality only, and the detailed settings are not compared at all.
  if (!On(r, step.check)) {
    if (On(c, step.check)) equal = false;
    return false;
  }
  // The reference asks for this check and the candidate leaves it out, so no later step could make
  // up for it.
  if (!On(c, step.check)) return SVKeyComparator::End(equal, stricter);
  // The report switch follows the same pattern: reporting more than the reference merely clears
  // equal, reporting less ends the comparison. With check 3010 on in both and 3103 on in the
  // candidate alone, the candidate stays stricter but is no longer equal.
  const bool rReport = On(r, step.report), cReport = On(c, step.report);
  if (rReport && !cReport) return SVKeyComparator::End(equal, stricter);
  if (!rReport && cReport) equal = false;
  return rule && rule->Evaluate(equal, stricter);
}

// ---- The legacy verdict of version-1 profiles ----

class LegacyJudge {
 public:
  // Offers the ways in which the old layout compares one key of both profiles, from exact text to
  // severities that may stand for each other. It keeps references only, so both profiles must
  // outlive it.
  LegacyJudge(const JobProfile& c, const JobProfile& r) : fC(c), fR(r) {}
  // The class of the candidate's value.
  long Class(int32_t key) const { return ClassOf(fC.GetValue(key).ToInteger()); }
  // Same class, not same number: 0 and 1 agree because both fall into class 1, while 2 and 3
  // differ.
  bool S(int32_t key) const { return Class(key) == ClassOf(fR.GetValue(key).ToInteger()); }
  bool T(int32_t key) const { return fC.GetValue(key) == fR.GetValue(key); }
  // The plain numbers must agree, except that 2 and 4 are interchangeable. Unlike S, this tells 0
  // from 1.
  bool I(int32_t key) const {
    const long c = fC.GetValue(key).ToInteger(), r = fR.GetValue(key).ToInteger();
    return c == r || (c == 2 && r == 4) || (c == 4 && r == 2);
  }
  // Compares classes as S does but also lets 2 and 3 stand for each other, so 1 against 2 still
  // fails.
  bool V(int32_t key) const {
    const long c = Class(key), r = ClassOf(fR.GetValue(key).ToInteger());
    return c == r || (c == 2 && r == 3) || (c == 3 && r == 2);
  }
  bool CText(int32_t key) const { return !fC.GetValue(key).IsEmpty(); }

 private:
  // Folds everything but 2 and 3 into class 1, including 0, 4 and negative numbers.
  static long ClassOf(long value) { return value == 2 || value == 3 ? value : 1; }
  const JobProfile& fC;
  const JobProfile& fR;
};

// Runs through the old layout and returns false at the first setting that differs. Details behind
// a severity, such as texts and dependent keys, are compared only when the candidate's class makes
// them count, so leftovers behind an unused check do not spoil the match.
bool Legacy(const LegacyJudge& j) {
  // A severity and the text it needs when the check is not off.
  const auto st = [&](int32_t s, int32_t t, long above) { return j.S(s) && (j.Class(s) <= above || j.T(t)); };
  // With a limit of 1, 11000 at 0 in both profiles passes without a look at text 11001. At 2 in
  // both the texts must be the same, and 2 against 3 fails before the text is reached.
  if (!st(11000, 11001, 1) || !j.S(11002)) return false;
  if (!st(11003, 11004, 1) || !j.S(11005) || !j.S(11006) || !j.S(11007)) return false;
  for (int32_t k : {11008, 11010, 11012, 11014})
    if (!st(k, k + 1, 1)) return false;
  if (!j.I(12000)) return false;
  if (!j.S(12001) || (j.Class(12001) > 1 && !(j.T(12002) && j.T(12003)))) return false;
  if (!j.S(12004)) return false;
  // Keys 12005 to 12009 belong to 12004 and are skipped while its class is 1. S has already made
  // the class the same in both profiles.
  if (j.Class(12004) > 1) {
    if (!st(12005, 12006, 1)) return false;
    if (!j.V(12007) || (j.Class(12007) != 1 && !(j.T(12008) && j.T(12009)))) return false;
  }
  if (!st(12011, 12012, 1) || !st(12013, 12014, 1) || !j.I(12010)) return false;
  if (!j.V(13000)) return false;
  // The texts come in pairs, 200000 with 200001, then 200002 with 200003 and so on. The run stops
  // at the first pair of which the candidate leaves either half empty; until then each text must
  // equal the reference's text at the same key.
  if (j.Class(13000) != 1)
    for (int32_t t = 200000; j.CText(t) && j.CText(t + 1); t += 2)
      if (!j.T(t) || !j.T(t + 1)) return false;
  if (!j.I(13100)) return false;
  // This gate works the other way round from the one at 12004: the three details count in class 1
  // and are skipped in classes 2 and 3.
  if (j.Class(13100) == 1 && !(j.I(13101) && j.I(13102) && j.I(13103))) return false;
  if (!j.I(13104) || (j.Class(13104) != 1 && !j.S(13105))) return false;
  for (int32_t k = 13106; k <= 13112; ++k)
    if (!j.S(k)) return false;
  if (!st(13500, 13501, 1)) return false;
  if (!j.S(13502) || (j.Class(13502) >= 2 && !(j.T(13503) && j.T(13504)))) return false;
  if (!j.V(13505) || !j.V(13506)) return false;
  for (int32_t k : {14004, 14006, 14008, 14010, 14012, 14005, 14007, 14009, 14011, 14013})
    if (!j.S(k)) return false;
  if (!j.I(14014) || !j.V(14503) || !st(14500, 14501, 1) || !j.S(14502)) return false;
  // S comes first so that the text 17001 is compared on the basis of a class both profiles share.
  if (!j.S(17000)) return false;
  for (int32_t k = 17004; k <= 17011; ++k)
    if (!j.I(k)) return false;
  if (j.Class(17000) >= 2 && !j.T(17001)) return false;
  for (int32_t k : {15000, 15002, 15004, 15006})
    if (!st(k, k + 1, 1)) return false;
  if (!j.S(15008) || !j.S(15009) || !st(15010, 15011, 1)) return false;
  if (!st(15012, 15013, 1) || !st(16000, 16001, 1)) return false;
  // Not a repetition of the S test on 17000: values 0 and 1 share class 1 and pass there, but they
  // are different numbers and fail here.
  return j.I(17000);
}

}  // namespace

// The keys returned belong to the static schema, so the caller must neither free nor change them.
// count is written in either case and needs no starting value.
const int32_t* SVProfileCategorySchema::Members(int32_t category, int32_t& count) {
  const MemberList* list = Schema().FindValue(category);
  count = list ? list->count : 0;
  return list ? list->keys : nullptr;
}

bool SVProfileComparison::LegacyVerdict() const { return Legacy(LegacyJudge(candidate, reference)); }

// Compares one category. With the category on in both profiles its steps run in table order until
// one ends the comparison; with it on in one profile only, the result depends on whether any
// member check there is on.
bool SVProfileComparison::CategoryStep(int32_t category) {
  const bool r = On(reference, category), c = On(candidate, category);
  if (r && c) {
    // at throws for a category without rules, so each entry of kCategoryOrder needs its steps in
    // BuildRules.
    for (const Step& step : CategoryRules().at(category))
      if (CheckStep(step, candidate, reference, equal, stricterOrEqual)) return true;
    return false;
  }
  // A category that is on with all its members off asks for nothing. If the reference has 1006 on
  // but 9000 off, a candidate without 1006 loses neither answer.
  if (r && AnyMemberOn(reference, category)) return SVKeyComparator::End(equal, stricterOrEqual);
  if (c && AnyMemberOn(candidate, category)) equal = false;
  return false;
}

void SVProfileComparison::Compare() {
  // Keys mean different things in the two layouts, so profiles of different major versions are not
  // compared key by key. A profile for which IsBeforeVersion2_6 is false is turned away as well,
  // on either side.
  if (!reference.IsBeforeVersion2_6() || !candidate.IsBeforeVersion2_6() ||
      reference.GetMajorVersion() != candidate.GetMajorVersion()) {
    SVKeyComparator::End(equal, stricterOrEqual);
    return;
  }
  if (reference.GetMajorVersion() == 1) {
    // The old layout is judged as same or not same, without degrees of strictness, so a single
    // mismatch clears both answers.
    equal = stricterOrEqual = LegacyVerdict();
    return;
  }
  for (int32_t category : kCategoryOrder)
    if (CategoryStep(category)) return;
}
