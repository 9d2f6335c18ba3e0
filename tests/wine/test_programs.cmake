# The Windows test programs: tests/wine/<name>.cpp, built in the win32 and
# win64 trees (tests/wine/CMakeLists.txt) and run under Wine by the native
# tree's ctest (tests/wine/wine_tests.cmake).
set(PRZ_WINE_TESTS
  registration_test
  module_entry_test
  host_services_test
  view_window_test
  buttons_test
  printing_test
  persian_glyphs_test
  przhost_test
  soak_test
  paint_calls_test
  window_give_back_test
  stream_file_test
  missing_faces_test
  reader_test
)
