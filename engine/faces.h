/* The Persian display faces, written once: one row a face, "pcfont" 1 for
   the first row, 2 for the next, and so on. They share one glyph encoding
   (GlyphFormTable). Every reader loops over the rows: the engine
   (persianFaceName), and through engine/identity.json (prz-identity-facts)
   CMake, the installer, the packaging scripts and the Python tools. A new
   face is a row here and its source font's row in tools/fonts/build_fonts.py.
   Plain C preprocessor, as identity.h. */
#pragma once

/* PRZ_FACES(FACE): FACE(name) for each face, by pcfont. */
#define PRZ_FACES(FACE)                                                                                                \
    FACE("Kavandi")                                                                                                    \
    FACE("Moravel")                                                                                                    \
    FACE("Dalvasi")                                                                                                    \
    FACE("Sebandar")
