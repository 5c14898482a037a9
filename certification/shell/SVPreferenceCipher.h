// The cipher of the community account's preferences (user name, password
// and the server settings): nothing of them is stored in the clear. Values
// are enciphered with a random key of the user's own, kept in a file that
// only the user may read beside the user's preference store, and carry a
// check so that a damaged or foreign value is recognised.
#pragma once

#include "foundation/base/GText.h"

class GFile;

// The enciphered text of a value (hexadecimal digits).
GText EncipherPreference(const GText& value);
// The value again; empty when the text cannot be deciphered (damaged,
// written with another key, or no key).
GText DecipherPreference(const GText& stored);
// The same with the key that the key file holds: settings shipped with the
// plug-in come with a key file of their own.
GText DecipherPreference(const GText& stored, const GFile& keyFile);
