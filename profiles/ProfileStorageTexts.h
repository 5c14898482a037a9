// The string tables of the profile storage library, registered by its start
// before any module makes an atom from them.
#pragma once

void RegisterProfileStorageTexts();

// Texts of the PDF Profile control panel that the storage itself shows.
inline constexpr int kProfileDatabaseInUseTextId = 4125;
inline constexpr int kActionListDatabaseInUseTextId = 14125;
