/*
 * Holds the comparators for settings that a single equal, at-most or at-least test cannot judge.
 * Each Evaluate reads its keys from the reference and the candidate and sorts the outcome into
 * three kinds: no difference, a stricter candidate, which clears equal and lets the comparison go
 * on, or a demand the candidate misses, which goes through End and stops it. Several build smaller
 * comparators on the spot and must pass on a true result from them at once. The helpers before
 * them turn runs of keys into lists, so that names, text items and colour entries can be compared
 * whatever their order.
 */
#include "certification/shell/SVProfileRules.h"

#include <cmath>
#include <string>
#include <vector>

#include "foundation/base/GBytes.h"
#include "foundation/base/UnicodeEncoding.h"
#include "profiles/JobProfile.h"

namespace SVKeyRules {

namespace {

// The minor number of PDF 1.x of a version index; 0 for an unknown index.
long MinorOfVersionIndex(long index) { return index >= 0 && index <= 4 ? index + 3 : 0; }

bool Differ(long a, long b) { return a != b; }

// The custom separation names: 12013, then 12018, 12019 and on up to the
// first empty text (the report key 12100 bounds the run).
std::vector<GText> SeparationNames(const JobProfile& profile) {
  std::vector<GText> names;
  // Keys 12014 to 12017 between the first name and the rest hold other settings, hence the jump
  // from 12013 to 12018.
  for (int32_t key = 12013; key < 12100; key = key == 12013 ? 12018 : key + 1) {
    GText name = profile.GetValue(key);
    if (name.IsEmpty()) break;
    names.push_back(name);
  }
  return names;
}

bool Holds(const std::vector<GText>& list, const GText& name) {
  for (const GText& item : list)
    if (item == name) return true;
  return false;
}

std::u16string Utf16(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UnicodeEncoding::Instance());
  std::u16string out;
  // Two bytes make one UTF-16 unit, so the byte length is halved. Characters outside the basic
  // plane stay split into their two surrogates, which does not disturb a search for whole items.
  for (int32_t i = 0; i < bytes.Length() / 2; ++i) out.push_back(static_cast<char16_t>(bytes.UnitAt(i)));
  return out;
}

// Codes 8 to 11, 13 and the space are trimmed. Other white space, such as the no-break space,
// stays part of the item.
bool IsBlank(char16_t c) { return c == 8 || c == 9 || c == 10 || c == 11 || c == 13 || c == 32; }

// The comma-separated items of a text, trimmed; empty items are dropped and
// reported through hadEmpty.
std::vector<std::u16string> Items(const GText& text, bool& hadEmpty) {
  // Splits at commas. The text "a, ,b" gives the items a and b with hadEmpty set, and an empty
  // text gives no items, also with hadEmpty set. A result without items therefore implies
  // hadEmpty, which DocInfoText relies on.
  std::vector<std::u16string> items;
  hadEmpty = false;
  const std::u16string all = Utf16(text);
  size_t start = 0;
  while (true) {
    const size_t comma = all.find(u',', start);
    std::u16string item = all.substr(start, comma == std::u16string::npos ? std::u16string::npos : comma - start);
    size_t a = 0, b = item.size();
    while (a < b && IsBlank(item[a])) ++a;
    while (b > a && IsBlank(item[b - 1])) --b;
    item = item.substr(a, b - a);
    if (item.empty()) hadEmpty = true;
    else items.push_back(item);
    if (comma == std::u16string::npos) break;
    // After a trailing comma start equals the length of the text. substr allows that and returns
    // an empty item, so "a," sets hadEmpty too.
    start = comma + 1;
  }
  return items;
}

// Whether some item of the list occurs within the text.
bool Covers(const std::vector<std::u16string>& list, const std::u16string& text) {
  // The direction matters: the item "Report" covers the text "Annual Report", but "Annual Report"
  // does not cover "Report". The search is case-sensitive.
  for (const std::u16string& item : list)
    if (text.find(item) != std::u16string::npos) return true;
  return false;
}

// One active colour entry of a profile. The name stays empty unless spot is set.
struct RemapEntry {
  double c, m, y, k;
  bool spot;
  GText name;
};

std::vector<RemapEntry> RemapEntries(const JobProfile& profile) {
  std::vector<RemapEntry> entries;
  for (int32_t slot = 0; slot < 5; ++slot) {
    // Each slot takes seven keys: switch, four amounts, spot switch and name. Slot 0 covers 14002
    // to 14008 and slot 4 covers 14030 to 14036, right before 14037, which ColorRemap reads for
    // another purpose.
    const int32_t base = 14002 + 7 * slot;
    // Slots that are off are left out, so the same entry in different slots of the two profiles
    // still matches.
    if (profile.GetValue(base).ToInteger() == 0) continue;
    RemapEntry e{profile.GetValue(base + 1).ToDouble(), profile.GetValue(base + 2).ToDouble(),
                 profile.GetValue(base + 3).ToDouble(), profile.GetValue(base + 4).ToDouble(),
                 profile.GetValue(base + 5).ToInteger() != 0, GText()};
    // The name is read for spot entries only; a name left behind in another entry has no effect.
    if (e.spot) e.name = profile.GetValue(base + 6);
    entries.push_back(e);
  }
  return entries;
}

bool Matches(const RemapEntry& a, const RemapEntry& b) {
  // Allows for small rounding differences in the stored numbers: 0.5 and 0.50001 match, 0.5 and
  // 0.50002 do not.
  constexpr double kTolerance = 0.000016;
  if (std::fabs(a.c - b.c) >= kTolerance || std::fabs(a.m - b.m) >= kTolerance ||
      std::fabs(a.y - b.y) >= kTolerance || std::fabs(a.k - b.k) >= kTolerance)
    return false;
  if (a.spot != b.spot) return false;
  return !a.spot || a.name == b.name;
}

bool MatchesAny(const RemapEntry& entry, const std::vector<RemapEntry>& list) {
  for (const RemapEntry& other : list)
    if (Matches(entry, other)) return true;
  return false;
}

bool AllOn(const JobProfile& profile, std::initializer_list<int32_t> keys) {
  for (int32_t key : keys)
    if (profile.GetValue(key).ToInteger() == 0) return false;
  return true;
}

// Annotations are covered when every annotation and metadata check that
// finds them is on.
bool CoversAnnotations(const JobProfile& p) {
  // The category switches 1025 and 1026 are part of the list because a check counts only while its
  // category is on. Key 28004 has to be off.
  return AllOn(p, {1025, 28000, 28001, 28002, 28003, 28007, 28008, 28009, 28010, 28011, 28012, 1026, 29000}) &&
         p.GetValue(28004).ToInteger() == 0;
}
bool ReportsAnnotations(const JobProfile& p) { return AllOn(p, {28100, 28101, 29100}); }

enum class OperatorClass { kIncompatible, kBelow, kSame, kAbove };

// Tells in which direction two operators limit a count, and so which of two name lists is the
// stricter one. Operators 0 and 1 go together, as do 4 and 5, while 2 and 3 agree only with
// themselves. Thus 1 against 0 gives kBelow, and 2 against 3 gives kIncompatible.
OperatorClass ClassOf(long r, long c) {
  const auto low = [](long v) { return v == 0 || v == 1; };
  const auto high = [](long v) { return v == 4 || v == 5; };
  if (low(r) && low(c)) return OperatorClass::kBelow;
  if ((r == 2 && c == 2) || (r == 3 && c == 3)) return OperatorClass::kSame;
  if (high(r) && high(c)) return OperatorClass::kAbove;
  return OperatorClass::kIncompatible;
}

}  // namespace

// Turns each profile's one or two version conditions into a set of ranges and compares the sets,
// so the same versions can be described by different operators. An index from 0 to 4 becomes the
// minor number 3 to 7; index 2, for example, stands for PDF 1.5.
bool DocumentVersion::Evaluate(bool& equal, bool& stricterOrEqual) {
  const auto set = [](const JobProfile& p) {
    GRangeList versions;
    AddOperatorRange(versions, p.GetValue(3002).ToInteger(), MinorOfVersionIndex(p.GetValue(3003).ToInteger()));
    // The second condition takes part only while 3004 is on; otherwise whatever 3005 and 3006 hold
    // is ignored.
    if (p.GetValue(3004).ToInteger() != 0)
      AddOperatorRange(versions, p.GetValue(3005).ToInteger(), MinorOfVersionIndex(p.GetValue(3006).ToInteger()));
    return versions;
  };
  if (JudgeRangeSets(set(fCandidate), set(fReference), equal)) return End(equal, stricterOrEqual);
  return false;
}

bool SecurityType::Evaluate(bool& equal, bool& stricterOrEqual) {
  if (ROn(5001) && !COn(5001)) return End(equal, stricterOrEqual);
  if (ROn(5004) && !COn(5004)) return End(equal, stricterOrEqual);
  // Any of these four demands is also met by a candidate that has 5004 on, even if the key itself
  // is off there.
  for (int32_t key : {5003, 5002, 34000, 34001})
    if (ROn(key) && !COn(key) && !COn(5004)) return End(equal, stricterOrEqual);
  // Here the candidate has 5004 on as well, or the rule would have ended above. Differences in the
  // four keys it covers then do not count, and with 5001 the same too the profiles stay equal.
  if (ROn(5004) && ROn(5001) == COn(5001)) return false;
  for (int32_t key : {5001, 5002, 5003, 5004, 34000, 34001})
    if (ROn(key) != COn(key)) equal = false;
  return false;
}

bool PageBoxLayout::Evaluate(bool& equal, bool& stricterOrEqual) {
  if (Differ(CInt(6001), RInt(6001))) return End(equal, stricterOrEqual);
  if (RInt(6001) == 0) return false;
  if (Differ(CInt(6004), RInt(6004))) return End(equal, stricterOrEqual);
  const double cBleed = CReal(6002), rBleed = RReal(6002), cMedia = CReal(6003), rMedia = RReal(6003);
  if (cBleed == rBleed && cMedia == rMedia) return false;
  // Both distances must be at least the reference's. Against 3 and 5, a candidate with 4 and 5 is
  // stricter, while 4 and 4 ends the comparison because one larger value does not make up for a
  // smaller one.
  if (cBleed >= rBleed && cMedia >= rMedia) {
    equal = false;
    return false;
  }
  return End(equal, stricterOrEqual);
}

// Key 8004 selects the kind of demand: 0 a range from 8005 and 8006, 1 the choice in 8007, 2 a
// multiple in 8008. Two ranges or two choices go to the general comparators, and a range never
// matches another kind. A kind outside 0 to 2 in either profile leaves both answers as they are.
bool PageCount::Evaluate(bool& equal, bool& stricterOrEqual) {
  const long r = RInt(8004), c = CInt(8004);
  if (r < 0 || r > 2 || c < 0 || c > 2) return false;
  if (r == 0) {
    if (c != 0) return End(equal, stricterOrEqual);
    return Range(fCandidate, fReference, 8005, 8006).Evaluate(equal, stricterOrEqual);
  }
  if (r == 1) {
    if (c == 0) return End(equal, stricterOrEqual);
    if (c == 1) return Relation(fCandidate, fReference, 8007, kRelationEqual).Evaluate(equal, stricterOrEqual);
    // A choice of 0 in 8007 and a multiple of 2 count as the same demand, so equal is not cleared.
    if (RInt(8007) == 0 && CInt(8008) == 2) return false;
    return End(equal, stricterOrEqual);
  }
  if (c == 0) return End(equal, stricterOrEqual);
  const long rMultiple = RInt(8008), cMultiple = CInt(8008);
  if (c == 1) {
    if (CInt(8007) != 0 || rMultiple % 2 != 0) return End(equal, stricterOrEqual);
    if (rMultiple != 2) equal = false;
    return false;
  }
  // A reference multiple of 0 divides nothing: only the same 0 passes.
  if (rMultiple == 0) return cMultiple == 0 ? false : End(equal, stricterOrEqual);
  // With 4 in the reference, a candidate asking for 8 passes, since each multiple of 8 is also one
  // of 4, and just loses equality. A candidate asking for 6 leaves a remainder of 2 and ends the
  // comparison.
  if (cMultiple % rMultiple != 0) return End(equal, stricterOrEqual);
  if (cMultiple != rMultiple) equal = false;
  return false;
}

bool SafeArea::Evaluate(bool& equal, bool& stricterOrEqual) {
  if (Differ(CInt(8012), RInt(8012))) return End(equal, stricterOrEqual);
  // Key 8019 works against the usual sense: having it on is the looser setting, so a candidate
  // that adds it ends the comparison and one that drops it only loses equality.
  if (ROn(8019) && !COn(8019)) equal = false;
  if (!ROn(8019) && COn(8019)) return End(equal, stricterOrEqual);
  const bool r = ROn(8013), c = COn(8013);
  if (!r && !c) return false;
  if (r && c && ROn(8018) != COn(8018)) return End(equal, stricterOrEqual);
  bool allEqual = true, allAtLeast = true;
  for (int32_t key = 8014; key <= 8017; ++key) {
    // A profile with 8013 off counts as having four margins of 0. A candidate with margins on but
    // all 0 therefore equals a reference without them, and one with 8013 off fails against any
    // positive margin in the reference.
    const double rm = r ? RReal(key) : 0.0, cm = c ? CReal(key) : 0.0;
    allEqual = allEqual && cm == rm;
    allAtLeast = allAtLeast && cm >= rm;
  }
  if (allEqual) return false;
  if (allAtLeast) {
    equal = false;
    return false;
  }
  return End(equal, stricterOrEqual);
}

bool ColorRemap::Evaluate(bool& equal, bool& stricterOrEqual) {
  if (ROn(14037)) {
    if (!COn(14037) || CText(14038) != RText(14038)) return End(equal, stricterOrEqual);
  } else if (COn(14037)) {
    equal = false;
  }
  if (ROn(14001) != COn(14001)) return End(equal, stricterOrEqual);
  const std::vector<RemapEntry> r = RemapEntries(fReference), c = RemapEntries(fCandidate);
  // Fewer entries are stricter here. Each entry of the candidate must also be in the reference,
  // whereas one that only the reference has merely clears equal.
  for (const RemapEntry& entry : c)
    if (!MatchesAny(entry, r)) return End(equal, stricterOrEqual);
  for (const RemapEntry& entry : r)
    if (!MatchesAny(entry, c)) equal = false;
  return false;
}

// The eight texts from 9300 to 9307 matter only when both profiles have the value 1. They do not
// depend on fKey, so both uses of this rule compare the same texts.
bool ColorSetup::Evaluate(bool& equal, bool& stricterOrEqual) {
  const long r = RInt(fKey), c = CInt(fKey);
  if (r == 0 && c == 1) equal = false;
  if (r == 1 && c == 0) return End(equal, stricterOrEqual);
  if (r == 1 && c == 1)
    for (int32_t key = 9300; key <= 9307; ++key)
      if (CText(key) != RText(key)) return End(equal, stricterOrEqual);
  return false;
}

bool RenderingValue::Evaluate(bool& equal, bool& stricterOrEqual) {
  const long r = RInt(fKey), c = CInt(fKey);
  // A value of 2 is the strictest: it satisfies a reference of 0 or 1 at the cost of equality, but
  // a reference of 2 accepts neither of those. 0 and 1 exclude each other.
  if ((r == 0 && c == 1) || (r == 1 && c == 0) || (r == 2 && (c == 0 || c == 1))) return End(equal, stricterOrEqual);
  if ((r == 0 || r == 1) && c == 2) equal = false;
  return false;
}

// Chains three comparators. A true result has to be returned immediately, since it means that the
// comparison has already ended.
bool NotEmbedded::Evaluate(bool& equal, bool& stricterOrEqual) {
  if (NoExtraFlag(fCandidate, fReference, 21002).Evaluate(equal, stricterOrEqual)) return true;
  if (NoExtraFlag(fCandidate, fReference, 21003).Evaluate(equal, stricterOrEqual)) return true;
  return FlagValue(fCandidate, fReference, 21004, 21005).Evaluate(equal, stricterOrEqual);
}

bool DoubleByte::Evaluate(bool& equal, bool& stricterOrEqual) {
  const long r = RInt(34008), c = CInt(34008);
  if (r == c) return false;
  // A candidate value of 2 is stricter than any other value; apart from that only the same value
  // passes.
  if (c == 2) {
    equal = false;
    return false;
  }
  return End(equal, stricterOrEqual);
}

// The switch 18006 changes what the text in 18007 means. With it off and "A" in the reference, a
// candidate with it on passes as stricter for "B" but ends the comparison for "A". When both
// switches agree, the texts must be the same.
bool FontVendor::Evaluate(bool& equal, bool& stricterOrEqual) {
  const bool sameText = CText(18007) == RText(18007);
  if (ROn(18006)) {
    if (!COn(18006) || !sameText) return End(equal, stricterOrEqual);
  } else if (COn(18006)) {
    if (sameText) return End(equal, stricterOrEqual);
    equal = false;
  } else if (!sameText) {
    return End(equal, stricterOrEqual);
  }
  return false;
}

// Compares the plain switches first, then the count in 12008 and 12009, and last the separation
// names. The names come after the count because its operators decide whether a longer or a shorter
// list is the stricter one.
bool Separations::Evaluate(bool& equal, bool& stricterOrEqual) {
  if (ROn(12010) != COn(12010) || ROn(12011) != COn(12011) || ROn(12014) != COn(12014))
    return End(equal, stricterOrEqual);
  if (ROn(12014) && Differ(CInt(12015), RInt(12015))) return End(equal, stricterOrEqual);
  if (Range(fCandidate, fReference, 12008, 12009).Evaluate(equal, stricterOrEqual)) return true;
  const OperatorClass kind = ClassOf(RInt(12008), CInt(12008));
  const bool r = ROn(12012), c = COn(12012);
  if (r && c) {
    if (kind == OperatorClass::kIncompatible) return End(equal, stricterOrEqual);
    const std::vector<GText> rNames = SeparationNames(fReference), cNames = SeparationNames(fCandidate);
    // For a lower operator the candidate must name everything the reference names and may add
    // more. With Gold in the reference, Gold and Silver pass and clear equal; for the other
    // operators the extra Silver ends the comparison.
    if (kind == OperatorClass::kBelow) {
      for (const GText& name : rNames)
        if (!Holds(cNames, name)) return End(equal, stricterOrEqual);
      for (const GText& name : cNames)
        if (!Holds(rNames, name)) equal = false;
      return false;
    }
    for (const GText& name : cNames)
      if (!Holds(rNames, name)) return End(equal, stricterOrEqual);
    for (const GText& name : rNames) {
      // A name missing from the candidate is accepted for the higher operators only. For equal
      // operators of 2 or 3 both lists must hold the same names.
      if (Holds(cNames, name)) continue;
      if (kind == OperatorClass::kSame) return End(equal, stricterOrEqual);
      equal = false;
    }
    return false;
  }
  // Only one profile uses names from here on. This follows the same directions as an empty list on
  // the other side would: dropping names is stricter for the higher operators, adding them for the
  // lower ones.
  if (r) {
    if (kind != OperatorClass::kAbove) return End(equal, stricterOrEqual);
    equal = false;
  } else if (c) {
    if (kind != OperatorClass::kBelow) return End(equal, stricterOrEqual);
    equal = false;
  }
  return false;
}

bool Rotation::Evaluate(bool& equal, bool& stricterOrEqual) {
  // An angle of 45 or more counts as switched off, and off is the strictest state. Strictness thus
  // grows with the angle: against 10, a candidate with 20 only loses equality and one with 5 ends
  // the comparison.
  const bool r = ROn(24001) && RReal(24002) < 45, c = COn(24001) && CReal(24002) < 45;
  if (r && c) {
    if (CReal(24002) < RReal(24002)) return End(equal, stricterOrEqual);
    if (CReal(24002) != RReal(24002)) equal = false;
  } else if (r) {
    equal = false;
  } else if (c) {
    return End(equal, stricterOrEqual);
  }
  return false;
}

bool Scaling::Evaluate(bool& equal, bool& stricterOrEqual) {
  // The mirror image of Rotation: 0 or less counts as off and is the strictest state, so a smaller
  // number is stricter. Against 10, a candidate with 5 passes and one with 20 ends the comparison.
  const bool r = ROn(24006) && RReal(24007) > 0, c = COn(24006) && CReal(24007) > 0;
  if (r && c) {
    if (CReal(24007) > RReal(24007)) return End(equal, stricterOrEqual);
    if (CReal(24007) != RReal(24007)) equal = false;
  } else if (r) {
    equal = false;
  } else if (c) {
    return End(equal, stricterOrEqual);
  }
  return false;
}

bool OutputIntent::Evaluate(bool& equal, bool& stricterOrEqual) {
  if (Relation(fCandidate, fReference, 31005, kRelationEqual).Evaluate(equal, stricterOrEqual)) return true;
  if (ROn(31006)) {
    if (!COn(31006) || Differ(CInt(31007), RInt(31007))) return End(equal, stricterOrEqual);
    // A value of 1 in 31007 needs no text, so 31201 is compared for the other values only. 31009
    // further down works the same way with its three texts.
    if (RInt(31007) != 1 && CText(31201) != RText(31201)) return End(equal, stricterOrEqual);
  } else if (COn(31006)) {
    equal = false;
  }
  if (!ROn(31008)) {
    if (COn(31008)) equal = false;
    return false;
  }
  if (!COn(31008) || Differ(CInt(31009), RInt(31009))) return End(equal, stricterOrEqual);
  if (RInt(31009) == 1) return false;
  for (int32_t key : {35004, 35005, 35006})
    if (CText(key) != RText(key)) return End(equal, stricterOrEqual);
  return false;
}

bool OPIType::Evaluate(bool& equal, bool& stricterOrEqual) {
  const long r = RInt(27002), c = CInt(27002);
  // Here 2 is the loosest value, unlike in RenderingValue: a reference of 2 accepts 0 or 1 at the
  // cost of equality, while a reference of 0 or 1 accepts neither 2 nor the other one.
  if ((r == 0 && (c == 1 || c == 2)) || (r == 1 && (c == 0 || c == 2))) return End(equal, stricterOrEqual);
  if (r == 2 && (c == 0 || c == 1)) equal = false;
  return false;
}

// The annotation checks can stand in for the check 31018. If only the reference has 31018 on, a
// candidate whose annotation checks cover the same ground still passes; where the reference has
// 31105 at 1, these checks must be reported as well.
bool PrintableArea::Evaluate(bool& equal, bool& stricterOrEqual) {
  const bool r = ROn(31018), c = COn(31018);
  const bool rOne = RInt(31105) == 1, cOne = CInt(31105) == 1;
  const auto rCovered = [&] { return CoversAnnotations(fReference) && ReportsAnnotations(fReference); };
  const auto cCovered = [&] { return CoversAnnotations(fCandidate) && ReportsAnnotations(fCandidate); };
  if (r && c) {
    if (cOne && !rOne && !rCovered()) equal = false;
    if (rOne && !cOne && !cCovered()) return End(equal, stricterOrEqual);
  } else if (r) {
    if (!CoversAnnotations(fCandidate)) return End(equal, stricterOrEqual);
    const bool reports = ReportsAnnotations(fCandidate);
    if (!rOne && reports) equal = false;
    if (rOne && !reports) return End(equal, stricterOrEqual);
  } else if (c) {
    // The candidate's additional check costs no equality if the reference already covers it
    // through its annotation checks, including their reports when the candidate has 31105 at 1.
    if (!(CoversAnnotations(fReference) && (!cOne || ReportsAnnotations(fReference)))) equal = false;
  }
  return false;
}

// Compares two comma-separated lists by containment of their items, in a direction set by the
// switch fCompare. Empty items are weighed separately through eR and eC, because Items leaves them
// out of the lists.
bool DocInfoText::Evaluate(bool& equal, bool& stricterOrEqual) {
  bool eR = false, eC = false;
  const std::vector<std::u16string> r = Items(RText(fValue), eR), c = Items(CText(fValue), eC);
  const bool rCompare = ROn(fCompare), cCompare = COn(fCompare);
  // Whether every item of a list is covered by the other list.
  const auto allCovered = [](const std::vector<std::u16string>& items, const std::vector<std::u16string>& by) {
    for (const std::u16string& item : items)
      if (!Covers(by, item)) return false;
    return true;
  };
  if (rCompare && !cCompare) return End(equal, stricterOrEqual);
  if (rCompare && cCompare) {
    if (eC && !eR) return End(equal, stricterOrEqual);
    // With both switches on, each candidate item must contain some reference item. "Annual Report"
    // passes against "Report", and equal is cleared because the reverse does not hold.
    if (!allCovered(c, r)) return End(equal, stricterOrEqual);
    if ((eR && !eC) || !allCovered(r, c)) equal = false;
    return false;
  }
  if (!rCompare && !cCompare) {
    // With both switches off the roles are swapped: "Report" in the candidate passes against
    // "Annual Report", since each reference item must contain a candidate item.
    if (eR && !eC) return End(equal, stricterOrEqual);
    if (!allCovered(r, c)) return End(equal, stricterOrEqual);
    if ((eC && !eR) || !allCovered(c, r)) equal = false;
    return false;
  }
  // Only the candidate has the switch on here. An empty candidate text passes as stricter against
  // "Draft", and so does "Report" against a reference without items. "Report" against "Draft" ends
  // the comparison.
  if (!r.empty() || eC) {
    if (c.empty() && !eR && !r.empty()) {
      equal = false;
      return false;
    }
    return End(equal, stricterOrEqual);
  }
  if (!c.empty()) {
    equal = false;
    return false;
  }
  return End(equal, stricterOrEqual);
}

}  // namespace SVKeyRules
