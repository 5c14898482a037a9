// Start and stop of the font technology, counted: the first start builds the
// process-wide state (built-in font encodings, CMap registry and keywords,
// font database tables, font source, PostScript names, exception texts), the
// last stop tears it down in reverse order.
#pragma once

// True when the font technology runs (false only when the foundation would
// not start); each start holds a foundation count that its stop gives back.
// A first start that throws leaves it stopped (see GLibraryStart).
bool GFFontSystemStart();
void GFFontSystemStop();
// The built-in font encodings and a fresh CMap registry.
void GFStartFontServices();
