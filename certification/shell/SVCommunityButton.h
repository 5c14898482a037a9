// The community status on the toolbar: the button's icon and help text
// follow the status, and pressing it updates the status from the service
// (or, without an account, asks for one in the preferences).
#pragma once

// Sets the button's icon and help text for the client's status; a status
// outside 0-4 changes nothing.
void UpdateCommunityIndicator();
// The button's command: without an account the preferences open on their
// community page; otherwise the status is updated while the status window
// shows the transfer, a failure is told in an alert, and the message of the
// status may lead to the account's page.
void DoCommunityButton(void* = nullptr);
