/* The buttons along the top of the plug-in's window, written once: one row
   a button, left to right, control id 0 for the first row, 1 for the next,
   and so on. Each row: the command's name (its control id is
   <Name>ButtonId, what it does is run<Name> in view/commands.cpp), the
   caption, and its place on the row (x, width; the strip x 20 to 25 stays
   free). Every reader loops over the rows: the plug-in's controls and
   commands, the frame (ButtonPlaces), and through engine/identity.json and
   engine/format.json the installer, the Python tools and the web viewer.
   Plain C preprocessor, as identity.h. */
#pragma once

/* PRZ_BUTTONS(BUTTON): BUTTON(Name, caption, x, width) for each button. */
#define PRZ_BUTTONS(BUTTON)                                                                                            \
    BUTTON(Viewer, "Vorandel", 25, 75)                                                                                 \
    BUTTON(Export, "Export", 100, 50)                                                                                  \
    BUTTON(About, "About", 150, 50)
