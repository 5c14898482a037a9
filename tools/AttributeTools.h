// The Copy and Paste Attributes tool (13): a click with Ctrl held takes the
// object under the pointer as the sample; a click or a marquee without Ctrl
// pastes the chosen attributes of the sample onto the objects it hits.
#pragma once

// Registers the tool's handler and its edit's name; Unregister withdraws
// it.
void RegisterAttributeTools();
void UnregisterAttributeTools();
