// The texts of the checks and fixes of this folder (names, report lines and
// their messages), registered when the operation library starts.
#pragma once

void RegisterCheckTexts();
