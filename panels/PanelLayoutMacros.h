// The layout words of the panels' captions and radio buttons, shared by the
// panes of both control panels: only the id, place, width and text differ.
#pragma once

#define LABEL(id, x, y, w, text) kClassCaption, id, 30, 4, x, y, w, 16, 2, 1, text, 0
#define RADIO(id, x, y, w, text) kClassRadioButton, id, 30, 4, x, y, w, 18, 2, 1, text, 0
