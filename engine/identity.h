/* The product's identity, written once. Plain C preprocessor definitions, so
   that the version resource (host/version.rc) includes them as the product's
   C++ does; the installer, the zip script, the font generator and the web
   viewer read the quoted values by their names (one definition a line, the
   value in double quotes with no escapes, or numbers). Browsers, installed copies and
   pages know the plug-in by these values: keep them as they are. */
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

/* The four Persian display faces, by "pcfont" 1 to 4; Latin text uses Arial. */
#define PRZ_FACE_1 "Kavandi"
#define PRZ_FACE_2 "Moravel"
#define PRZ_FACE_3 "Dalvasi"
#define PRZ_FACE_4 "Sebandar"
#define PRZ_LATIN_FACE "Arial"

/* PRZ Reader, the standalone viewer for Windows that the first button hands
   a document to: its name (window titles, the Start menu, the association's
   verb) and its program's file name. */
#define PRZ_READER_NAME "PRZ Reader"
#define PRZ_READER_FILENAME "przreader.exe"

/* The buttons' captions, by control id 0, 1, 2: the standalone viewer's name,
   the export notice, the credit box. */
#define PRZ_BUTTON_0 "Vorandel"
#define PRZ_BUTTON_1 "Export"
#define PRZ_BUTTON_2 "About"

/* The credit box ("About"): its caption, then its text line by line: the title, the developer, the
   maker's affiliation, the rights notice, the terms, the address. */
#define PRZ_CREDIT_CAPTION "Plugin Design"
#define PRZ_CREDIT_1 "Farsi Text Viewer Plugin"
#define PRZ_CREDIT_2 "Developed by"
#define PRZ_CREDIT_3 "the PRZ Plugin project"
#define PRZ_CREDIT_4 "an open project for Persian text on the web"
#define PRZ_CREDIT_5 "Copyright (c) 1996 the PRZ Plugin project"
#define PRZ_CREDIT_6 "Distributed free of charge, without any warranty, stated or implied"
#define PRZ_CREDIT_7 "(http://prz-plugin.example.org/)"
