// Start and stop of the font technology, counted: the first start builds the
// process-wide state (built-in font encodings, CMap registry and keywords,
// font database tables, font source, PostScript names, exception texts), the
// last stop tears it down in reverse order.
#pragma once

// True, always.
bool GFFontSystemStart();
void GFFontSystemStop();
// The built-in font encodings and a fresh CMap registry.
void GFStartFontServices();
