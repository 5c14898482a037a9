// The community status button on the host's toolbar: its icon and help text
// follow the community status, and pressing it checks the status.
#pragma once

// Sets the button's icon and help text for the current status.
void UpdateCommunityIndicator();
// The button's execute procedure.
void DoCommunityButton(void*);
