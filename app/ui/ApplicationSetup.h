#pragma once

// How the program's application object is set up before its first window: style, names,
// locale, Qt's own translations and the font.

void setUpApplication();
