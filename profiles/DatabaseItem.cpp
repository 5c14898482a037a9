/*
 * Asks the keeper before an edit, an item without one being always editable, and compares
 * passwords as encoded bytes.
 */
#include "profiles/DatabaseItem.h"

#include "foundation/base/UnicodeEncoding.h"
#include "profiles/ItemDatabase.h"

bool DatabaseItem::MayEdit() const { return fKeeper == nullptr || !fKeeper->RefuseWhileHeldElsewhere(); }

bool PasswordsMatch(const GText& typed, const GText& stored) {
  GBytes ua, ub;
  typed.ConvertTo(ua, UnicodeEncoding::Instance());
  stored.ConvertTo(ub, UnicodeEncoding::Instance());
  const int32_t n = ua.Length() > ub.Length() ? ua.Length() : ub.Length();
  // Unequal lengths count as a difference from the start, since the loop reads missing bytes as 0
  // and would match trailing zeros.
  unsigned difference = ua.Length() == ub.Length() ? 0u : 1u;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t x = i < ua.Length() ? ua[i] : 0, y = i < ub.Length() ? ub[i] : 0;
    difference |= static_cast<unsigned>(x ^ y);
  }
  return difference == 0;
}
