// The font manager library of the stand-in. Adobe Type Manager does not
// exist on this platform: "ATMLIB" is registered as a library that is never
// present, so LoadLibrary of it fails and the font technology's binding
// takes its path for a system without a font manager.
#pragma once

// Registers the absent "ATMLIB" (done at load; repeating it changes nothing).
void ATMStandInRegister();
