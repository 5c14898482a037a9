#include "certification/shell/SVCommunityIndicator.h"

// The indicator keeps the icon and help text the button was made with, and
// the button runs nothing, until the community status shows itself there.
void UpdateCommunityIndicator() {}
void DoCommunityButton(void*) {}
