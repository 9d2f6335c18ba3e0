/* The product's identity, written once. Plain C preprocessor definitions, so
   that the version resource (host/version.rc) includes them as the product's
   C++ does. The faces and the buttons are lists of their own (faces.h,
   buttons.h). Everything else reads the identity as prz-identity-facts
   writes it, engine/identity.json: CMake, the installer, the packaging
   scripts, the Python tools and the web viewer. Browsers, installed copies
   and pages know the plug-in by these values: keep them as they are. */
#pragma once

#define PRZ_PRODUCT_NAME "PRZ Plugin"
#define PRZ_DESCRIPTION "Farsi Text Viewer Plugin"
#define PRZ_VENDOR "PRZ Plugin Project"
#define PRZ_COPYRIGHT "Copyright (C) PRZ Plugin Project"
#define PRZ_TRADEMARKS "Netscape, Mozilla"
#define PRZ_ORIGINAL_FILENAME "PRZ32.dll"

/* The two spellings of the version, which differ: the strings of the version
   resource, and the four numbers of its fixed part (and of the installer). */
#define PRZ_VERSION_STRING "0.0.0.1"
#define PRZ_VERSION_FIXED 1, 0, 0, 1

/* What the plug-in registers for: the MIME type, its file extension and the
   line for the browser's file-open dialog. */
#define PRZ_MIME_TYPE "plugin/prz"
#define PRZ_EXTENSION "prz"
#define PRZ_OPEN_DIALOG_LINE "PRZ MIME (*.prz)"

/* Latin text uses Arial; the Persian faces are faces.h's list. */
#define PRZ_LATIN_FACE "Arial"

/* PRZ Reader, the standalone viewer for Windows that the first button hands
   a document to: its name (window titles, the Start menu, the association's
   verb) and its program's file name. */
#define PRZ_READER_NAME "PRZ Reader"
#define PRZ_READER_FILENAME "przreader.exe"

/* The credit box ("About"): its caption, then its text line by line: the
   title, the developer, the maker's affiliation, the rights notice, the
   terms, the address (which PRZ Reader's own box shows too). */
#define PRZ_CREDIT_CAPTION "Plugin Design"
#define PRZ_ADDRESS "(http://prz-plugin.example.org/)"
#define PRZ_CREDIT_LINES(LINE)                                                                                         \
    LINE("Farsi Text Viewer Plugin")                                                                                   \
    LINE("Developed by")                                                                                               \
    LINE("the PRZ Plugin project")                                                                                     \
    LINE("an open project for Persian text on the web")                                                                \
    LINE("Copyright (c) 1996 the PRZ Plugin project")                                                                  \
    LINE("Distributed free of charge, without any warranty, stated or implied")                                        \
    LINE(PRZ_ADDRESS)
