// The tools that work with an attribute sample: Copy and Paste Attributes
// (13), where a click with Ctrl held takes the object under the pointer as
// the sample and a click or a marquee without Ctrl pastes the chosen
// attributes onto the objects it hits; and Select Similar Objects (20),
// where a click picks the sample and a double click selects the objects of
// the page like it.
#pragma once

// Registers the tools' handlers and their texts; Unregister withdraws
// them.
void RegisterAttributeTools();
void UnregisterAttributeTools();
