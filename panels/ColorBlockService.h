// Lets the operations' settings editors use the panels' colour block
// (UIColorEditor). Installed at plug-in start; tests install it themselves.
#pragma once

// On installs the calls, off withdraws them.
void InstallColorBlockService(bool on);
