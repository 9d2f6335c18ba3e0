# Leaks the soak must find, each injected alone into a copy of the plug-in:
# the Windows trees build tests/wine/leaks/<name>/npprz32.dll (or npprz64.dll)
# from the product's sources with CODE put after ANCHOR, a text that stands
# once in FILE (tests/wine/CMakeLists.txt), and the native tree runs the soak
# on each copy for a few cycles as wine.soak.leak.<name> and
# wine64.soak.leak.<name>, which pass when the soak fails naming KIND
# (wine_tests.cmake). The shipped DLLs are built from the sources as they are.
#
# prz_injected_leak(NAME KIND FILE ANCHOR CODE)
prz_injected_leak(dc "GDI objects: DCs got for a window and not released" view/view_window_proc.cpp
  [[const HDC dc = BeginPaint(window, &paint);]] [[GetDC(window);]])
prz_injected_leak(region "GDI objects: regions" view/view_window_proc.cpp
  [[const HDC dc = BeginPaint(window, &paint);]] [[CreateRectRgn(0, 0, 1, 1);]])
prz_injected_leak(pen "GDI objects: pens" view/view_window_proc.cpp
  [[const HDC dc = BeginPaint(window, &paint);]] [[CreatePen(PS_SOLID, 1, 0);]])
prz_injected_leak(message_window "USER objects: message-only windows" view/lifecycle.cpp  # one per NPP_New
  [[view->text[0] = 0;]] [[CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);]])
prz_injected_leak(menu "USER objects: menus" view/lifecycle.cpp
  [[view->text[0] = 0;]] [[CreatePopupMenu();]])
prz_injected_leak(icon "USER objects: cursors and icons" view/lifecycle.cpp
  [[view->text[0] = 0;]] [[CopyIcon(LoadIcon(nullptr, IDI_APPLICATION));]])
prz_injected_leak(host_block "host allocator: blocks outstanding" view/lifecycle.cpp
  [[view->text[0] = 0;]] [[NPN_MemAlloc(16);]])
prz_injected_leak(heap "heap bytes in use" view/stream_intake.cpp  # 4 KiB of the C heap per NPP_StreamAsFile
  [[const HANDLE file = openDocumentFile(fname);]]
  [=[[[maybe_unused]] static void* volatile leaked; leaked = malloc(4096);]=])
prz_injected_leak(file "kernel handles: File" view/stream_intake.cpp  # the document opened twice
  [[const HANDLE file = openDocumentFile(fname);]] [[openDocumentFile(fname);]])
