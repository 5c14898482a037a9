/*
 * Derives current settings from old ones in two phases: Collect reads the old keys and gathers new
 * keys with their texts in a map, and UpgradeProfileKeys then empties the profile and writes the
 * map into it. The profile is both source and target, so no setting may be removed before Collect
 * has finished. Most of Collect is a list of calls to a few rule helpers, which turn an old level
 * into a category switch, problem switches, report severities and sometimes fixes. A later Put to
 * a key replaces an earlier one, so call order counts where rules share keys.
 */
#include "profiles/ProfileKeyUpgrade.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>

#include "foundation/base/UnicodeEncoding.h"
#include "profiles/JobProfile.h"

void ProfilePoint::Parse(const GText& text) {
  // Cleared first so that a reused point keeps nothing of its last text: "12.5" gives X 12.5 and Y
  // 0.
  fX = fY = 0;
  GBytes ascii;
  text.ConvertTo(ascii, ASCIIEncoding::Instance());
  if (ascii.IsEmpty()) return;
  std::sscanf(ascii.CStr(), "%lf %lf", &fX, &fY);
}

namespace {

// Shared by the fixing rules: any of them may set it to 1 and none sets it back to 0.
constexpr int32_t kGeneralLogFixes = 2001;

// Old settings read on their own scale (1 turns a check off, 2 warns,
// 3 is an error, 4 and above also fix), and the current settings collected
// before anything is written.
class KeyUpgrade {
 public:
  // Keeps a reference, so the profile must outlive this object and hold its old settings until
  // Collect is done.
  explicit KeyUpgrade(const JobProfile& profile) : p_(profile) {}

  GText Text(int32_t old) const { return p_.GetValue(old); }
  // Makes no test for presence; a rule that must treat a missing key as off goes through Level or
  // On instead.
  int32_t V(int32_t old) const { return static_cast<int32_t>(Text(old).ToInteger()); }
  // The level of a check: a key the profile does not hold reads as the old
  // checks read it, off (1), so that the upgrade keeps what the profile
  // checks; a stored text that is not a number still reads 0.
  int32_t Level(int32_t old) const { return p_.HasValue(old) ? V(old) : 1; }
  // Only level 1 is off, so a stored 0 counts as on here, while RuleF, which starts at level 2,
  // ignores it.
  bool On(int32_t old) const { return Level(old) != 1; }
  // Exactly level 3 gives 1; levels 4 and above give 0 here but 1 in Ge3, so the two can't be
  // swapped.
  int Err(int32_t old) const { return V(old) == 3 ? 1 : 0; }
  int Ge3(int32_t old) const { return V(old) >= 3 ? 1 : 0; }
  ProfilePoint Point(int32_t old) const {
    ProfilePoint point;
    point.Parse(Text(old));
    return point;
  }

  void Put(int32_t key, int value) { map_[key] = GText(static_cast<int32_t>(value)); }
  void PutText(int32_t key, const GText& text) { map_[key] = text; }
  void PutReal(int32_t key, double value) {
    char buffer[64];
    // Six decimals are written, so 595.276 is stored as "595.276000".
    std::snprintf(buffer, sizeof buffer, "%f", value);
    map_[key] = GText(buffer);
  }
  void PutAll(std::initializer_list<int32_t> keys, int value) {
    for (int32_t key : keys) Put(key, value);
  }

  // Checks that apply while the old key is not off.
  bool RuleS(int32_t old, int32_t category, std::initializer_list<int32_t> problems,
             std::initializer_list<int32_t> reports) {
    // The result tells the caller whether the check is active, so that values belonging to it are
    // written only then. Level 2 gives problems 1 and reports 0, level 3 gives 1 for both.
    if (!On(old)) return false;
    Put(category, 1);
    PutAll(problems, 1);
    PutAll(reports, Err(old));
    return true;
  }
  // Checks that apply from the warning level on, fixing from level 4.
  void RuleF(int32_t old, int32_t category, std::initializer_list<int32_t> problems,
             std::initializer_list<int32_t> reports, std::initializer_list<int32_t> fixes) {
    // Level 2 writes reports as 0, level 3 as 1, level 4 adds the fixes and the log key, and level
    // 5 has the fixes without the log key.
    const int32_t v = V(old);
    if (v < 2) return;
    Put(category, 1);
    PutAll(problems, 1);
    PutAll(reports, Ge3(old));
    if (v >= 4) PutAll(fixes, 1);
    if (v == 4) Put(kGeneralLogFixes, 1);
  }
  // A fix the old setting turned on whenever it was not off.
  void RuleX(int32_t old, int32_t category, int32_t problem, int32_t report, int32_t fix) {
    if (!On(old)) return;
    Put(category, 1);
    // The report is 1 at every active level, unlike in RuleS, where it follows the level.
    PutAll({problem, report, fix}, 1);
    if (V(old) == 2) Put(kGeneralLogFixes, 1);
  }
  // Rule S over the larger of two old keys.
  void RuleSMax(int32_t a, int32_t b, int32_t category, std::initializer_list<int32_t> problems,
                std::initializer_list<int32_t> reports) {
    // One active key is enough: levels 1 and 3 give 3, hence reports of 1. Both keys off or
    // missing give 1, and nothing is written.
    const int32_t m = std::max(Level(a), Level(b));
    if (m == 1) return;
    Put(category, 1);
    PutAll(problems, 1);
    PutAll(reports, m == 3 ? 1 : 0);
  }
  // A check with a two-way choice: old value 1 gives 1, 2 gives 0.
  void RuleChoice(int32_t old, int32_t choice, int32_t category, int32_t problem, int32_t value, int32_t report) {
    if (!RuleS(old, category, {problem}, {report})) return;
    // Any other choice leaves the value key unwritten while the check itself stays on.
    if (V(choice) == 1) Put(value, 1);
    if (V(choice) == 2) Put(value, 0);
  }
  void Resolution(int32_t old, int32_t number, int32_t problem, int32_t value, int32_t report) {
    if (!RuleS(old, 1022, {problem}, {report})) return;
    // Keeps the number within 9 to 2400: an old 0 becomes 9 and 5000 becomes 2400.
    Put(value, std::clamp(V(number), 9, 2400));
  }
  void RenderingPair(int32_t a, int32_t b, int32_t problem, int32_t value, int32_t report, int32_t fix) {
    const int32_t va = Level(a), vb = Level(b), m = std::max(va, vb);
    if (m < 2) return;
    Put(1013, 1);
    Put(problem, 1);
    // Tells which of the two keys is active: 0 for a alone, 1 for b alone, 2 for both. Levels 3
    // and 1 give value 0 and report 1.
    Put(value, va == 1 ? 1 : vb == 1 ? 0 : 2);
    Put(report, m >= 3 ? 1 : 0);
    if (m >= 4) Put(fix, 1);
    if (va == 4 || vb == 4) Put(kGeneralLogFixes, 1);
  }

  void Collect();
  const std::map<int32_t, GText>& Values() const { return map_; }

 private:
  void PageSize();
  void FontNames();
  void FontEmbedding();

  const JobProfile& p_;
  std::map<int32_t, GText> map_;
};

void KeyUpgrade::Collect() {
  // Written for every upgraded profile, whatever its old settings were.
  PutAll({2002, 2003, 2004, 2005}, 1);
  if (RuleS(11000, 1000, {3000}, {3100})) {
    Put(3001, 0);
    Put(3002, 5);
    const int32_t version = V(11001);
    // Old 1 to 3 become 0 to 2; another number leaves 3003 unwritten.
    if (version >= 1 && version <= 3) Put(3003, version - 1);
  }
  RuleS(11002, 1000, {3007}, {3101});
  if (RuleS(11003, 1000, {3008}, {3102})) {
    // The numbering runs opposite to RuleChoice (1 gives 0, 2 gives 1), so that helper can't serve
    // here.
    if (V(11004) == 1) Put(3009, 0);
    if (V(11004) == 2) Put(3009, 1);
  }
  RuleS(11005, 1000, {3010}, {3103});
  RuleS(11006, 1000, {3011}, {3104});
  if (RuleS(11007, 1001, {4012}, {4104})) {
    Put(4013, 0);
    PutText(4014, GText("Acrobat PDFWriter"));
  }
  RuleChoice(11008, 11009, 1002, 5005, 5006, 5101);
  RuleChoice(11010, 11011, 1002, 5013, 5014, 5105);
  RuleChoice(11012, 11013, 1002, 5009, 5010, 5103);
  RuleChoice(11014, 11015, 1002, 5015, 5016, 5106);
  RuleF(12000, 1005, {8000}, {8100}, {8200});
  if (RuleS(12001, 1005, {8003}, {8101})) {
    Put(8004, 0);
    static const int kCompare[] = {5, 3, 1};
    const int32_t c = V(12002);
    // The range test guards the index: old 1, 2 and 3 become 5, 3 and 1.
    if (c >= 1 && c <= 3) Put(8005, kCompare[c - 1]);
    PutText(8006, Text(12003));
  }
  PageSize();
  RuleF(12010, 1027, {30000}, {30100}, {30200});
  FontNames();
  FontEmbedding();
  // RuleF doesn't report whether it applied, so its threshold is repeated here to keep 21007 out
  // when the check is off.
  if (V(13104) >= 2) {
    RuleF(13104, 1018, {21006}, {21102}, {21203});
    Put(21007, V(13105) == 1 ? 0 : 1);
  }
  RuleS(13106, 1015, {18002}, {18102});
  RuleS(13107, 1015, {18000}, {18100});
  RuleS(13108, 1015, {18003}, {18103});
  RuleS(13109, 1015, {18004}, {18104});
  RuleS(13110, 1017, {20000}, {20100});
  RuleS(13111, 1017, {20001}, {20101});
  RuleS(13112, 1017, {20002}, {20102});
  if (RuleS(13500, 1019, {22000}, {22100})) PutReal(22001, Text(13501).ToDouble());
  if (RuleS(13502, 1019, {22002}, {22101})) {
    Put(22004, V(13503));
    PutReal(22003, Text(13504).ToDouble());
  }
  RuleX(13505, 1019, 22005, 22102, 22200);
  RuleX(13506, 1019, 22008, 22103, 22201);
  RuleSMax(14004, 14005, 1008, {11000}, {11100});
  RuleSMax(14006, 14007, 1007, {10000}, {10100});
  RuleSMax(14008, 14009, 1008, {11009}, {11106});
  RuleSMax(14010, 14011, 1007, {10001}, {10101});
  RuleSMax(14012, 14013, 1008, {11001, 11002, 11003}, {11101, 11102, 11103});
  if (V(14014) >= 2) {
    RuleF(14014, 1013, {16008, 16011, 16009, 16012}, {16104, 16105}, {16205, 16207});
    const int32_t value = V(14015);
    if (value >= 1 && value <= 4) PutAll({16010, 16013}, value - 1);
  }
  if (On(14500)) {
    Put(1009, 1);
    const int32_t separations = V(14501);
    // The two branches write separate keys, so an old 0 never leaves a 12009 value behind.
    if (separations != 0) {
      PutAll({12007, 12010}, 1);
      Put(12008, 3);
      Put(12009, separations);
      Put(12103, Err(14500));
    } else {
      Put(12000, 1);
      Put(12100, Err(14500));
    }
  }
  RuleS(14502, 1009, {12016}, {12104});
  // Shares 12000 and 12100 with the block above and must follow it: a report of 0 written there
  // becomes 1 when this fix is on.
  RuleX(14503, 1009, 12000, 12100, 12200);
  if (RuleS(17000, 1008, {11004}, {11104})) Put(11005, V(17001));
  RenderingPair(17004, 17005, 16000, 16001, 16100, 16200);
  RenderingPair(17006, 17007, 16002, 16003, 16101, 16202);
  RenderingPair(17008, 17009, 16006, 16007, 16103, 16204);
  RenderingPair(17010, 17011, 16004, 16005, 16102, 16203);
  Resolution(15000, 15001, 25000, 25001, 25100);
  Resolution(15002, 15003, 25002, 25003, 25102);
  Resolution(15004, 15005, 25004, 25005, 25101);
  Resolution(15006, 15007, 25006, 25007, 25103);
  RuleS(15008, 1021, {24000, 24003}, {24100, 24101});
  RuleS(15009, 1021, {24004}, {24102});
  if (RuleS(15010, 1021, {24005, 24006}, {24103})) Put(24007, V(15011));
  if (On(15012)) {
    Put(1024, 1);
    const int32_t kind = V(15013);
    if (kind == 1) {
      Put(27000, 1);
      Put(27100, Err(15012));
    } else if (kind >= 2 && kind <= 4) {
      static const int kTypes[] = {0, 2, 1};
      Put(27001, 1);
      // Old kinds 2, 3 and 4 become 0, 2 and 1; a kind outside 1 to 4 leaves just the category
      // switched on.
      Put(27002, kTypes[kind - 2]);
      Put(27101, Err(15012));
    }
  }
  if (RuleS(16000, 1020, {23005}, {23102})) Put(23006, V(16001));
  if (RuleS(12013, 1003, {6000, 6001, 6004}, {6100})) {
    const ProfilePoint bleed = Point(12014);
    // The new setting holds one number, so the larger coordinate is taken: "9 12" gives 12.
    PutReal(6002, std::max(bleed.X(), bleed.Y()));
  }
  RuleF(18000, 1025, {28000, 28001, 28002, 28003, 28007, 28008, 28009, 28010, 28011, 28012}, {28100, 28101},
        {28200, 28202});
}

void KeyUpgrade::PageSize() {
  auto sizeIsNot = [this](int32_t pointKey, int32_t reportOf) {
    const ProfilePoint size = Point(pointKey);
    Put(7003, 1);
    PutReal(7004, size.X());
    PutReal(7005, size.Y());
    Put(7202, Err(reportOf));
  };
  if (On(12011)) {
    PutAll({1004}, 1);
    Put(7000, 2);
    sizeIsNot(12012, 12011);
    // 12011 takes precedence: once it is on, 12004 and the keys depending on it are not read.
    return;
  }
  if (!On(12004)) return;
  Put(1004, 1);
  Put(7000, 0);
  if (On(12007)) {
    sizeIsNot(12008, 12004);
    Put(7309, 1);
    static const int kMoves[] = {4, 2, 3, 0, 1, 5};
    const int32_t move = V(12009);
    // Old moves 1 to 6 become 4, 2, 3, 0, 1 and 5.
    if (move >= 1 && move <= 6) Put(7310, kMoves[move - 1]);
    if (V(12007) == 2) Put(kGeneralLogFixes, 1);
  } else if (On(12005)) {
    sizeIsNot(12006, 12005);
  } else {
    Put(7001, 1);
    Put(7200, 0);
  }
}

void KeyUpgrade::FontNames() {
  if (!On(13000)) return;
  for (int32_t i = 0; i < 8; ++i) {
    const GText font = Text(200000 + 2 * i), replacement = Text(200001 + 2 * i);
    // The first incomplete pair ends the walk, so pairs after a gap are dropped. Pair i = 2 reads
    // 200004 and 200005 and writes 19004, 19005, 19102, 19204 and 19205.
    if (font.IsEmpty() || replacement.IsEmpty()) return;
    Put(19000 + 2 * i, 1);
    PutText(19001 + 2 * i, font);
    Put(19100 + i, 1);
    Put(19200 + 2 * i, 1);
    PutText(19201 + 2 * i, replacement);
    // The category goes on with the first complete pair, so an active check without pairs writes
    // nothing.
    if (i == 0) {
      Put(1016, 1);
      if (V(13000) == 2) Put(kGeneralLogFixes, 1);
    }
  }
}

void KeyUpgrade::FontEmbedding() {
  auto notEmbedded = [this](int32_t level) {
    Put(1018, 1);
    Put(21001, 1);
    Put(21101, level >= 3 ? 1 : 0);
    if (level >= 4) {
      Put(21201, 1);
      Put(21202, 0);
    }
    if (level == 4) Put(kGeneralLogFixes, 1);
  };
  // The general key wins over the two narrower ones and also skips 13103.
  if (V(13100) >= 2) {
    notEmbedded(V(13100));
    return;
  }
  const int32_t standard = V(13101), emulatable = V(13102), m = std::max(standard, emulatable);
  if (m >= 2) {
    // The stricter level decides for both: levels 2 and 4 give report 1, the fix and the log key,
    // with 21002 and 21003 both set.
    notEmbedded(m);
    if (standard >= 2) Put(21002, 1);
    if (emulatable >= 2) Put(21003, 1);
  }
  RuleF(13103, 1018, {21000}, {21100}, {21200});
}

}  // namespace

void UpgradeProfileKeys(JobProfile& profile) {
  KeyUpgrade upgrade(profile);
  upgrade.Collect();
  profile.SetVersion(2, 0);
  // Must follow Collect, which reads the old values through its reference, and precede the writes
  // below.
  profile.RemoveAllValues();
  for (const auto& [key, text] : upgrade.Values()) profile.SetValue(key, text);
  profile.MoveObsoletePDFXKeys();
}
