# Registers the Windows test programs of the win32 tree with the native
# tree's ctest. They run under Wine in our private prefix, all in one session
# (one Xvfb display, one wineserver) that a ctest fixture opens and closes.
# All carry the label "wine".
set(PRZ_WIN32_DIR "${CMAKE_BINARY_DIR}/../win32" CACHE PATH "The win32 build tree")
set(PRZ_FONTS_DIR "${CMAKE_BINARY_DIR}/../fonts" CACHE PATH "The generated display fonts")
set(PRZ_WINEPREFIX "${CMAKE_BINARY_DIR}/../wineprefix" CACHE PATH "The private Wine prefix")

include(${CMAKE_CURRENT_LIST_DIR}/test_programs.cmake)

set(_wine_dir ${CMAKE_CURRENT_LIST_DIR})
set(_wine_state ${CMAKE_BINARY_DIR}/wine-session)

add_test(NAME wine.session.start
  COMMAND ${_wine_dir}/wine-session.sh start ${_wine_state} ${PRZ_WINEPREFIX} ${PRZ_FONTS_DIR})
add_test(NAME wine.session.stop COMMAND ${_wine_dir}/wine-session.sh stop ${_wine_state})
set_tests_properties(wine.session.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 600 LABELS wine)
set_tests_properties(wine.session.stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60 LABELS wine)

# The plug-in by its path on Wine's drive Z:, which is the Unix root.
string(REPLACE "/" "\\" _wine_plugin "Z:${PRZ_WIN32_DIR}/npprz32.dll")

# prz_add_wine_test(NAME PROGRAM [ARGS...]): runs PROGRAM.exe of the win32
# tree with the plug-in's path as first argument, then ARGS.
function(prz_add_wine_test name program)
  add_test(NAME wine.${name}
    COMMAND ${_wine_dir}/run-in-wine.sh ${_wine_state} ${PRZ_WIN32_DIR}/tests/wine/${program}.exe ${_wine_plugin} ${ARGN})
  set_tests_properties(wine.${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120 LABELS wine)
endfunction()

foreach(program ${PRZ_WINE_TESTS})
  string(REGEX REPLACE "_test$" "" _name ${program})
  prz_add_wine_test(${_name} ${program})
endforeach()
# A thousand instance cycles take one to two minutes under Wine.
set_tests_properties(wine.soak PROPERTIES TIMEOUT 300)

# The buttons test makes and removes the viewer's folder in the shared prefix;
# the soak's hand-off needs it missing.
set_tests_properties(wine.buttons wine.soak PROPERTIES RESOURCE_LOCK vorandel-folder)
