# Registers the Windows test programs of the win32 and win64 trees with the
# native tree's ctest. Each width's programs run under Wine in a private
# prefix of that width, all in one session (one Xvfb display, one wineserver)
# that a ctest fixture opens and closes: wine.<name> for the 32-bit DLL,
# wine64.<name> for the 64-bit one. All carry the label "wine".
set(PRZ_WINEPREFIX "${CMAKE_BINARY_DIR}/../wineprefix" CACHE PATH "The private 32-bit Wine prefix")
set(PRZ_WINEPREFIX64 "${CMAKE_BINARY_DIR}/../wineprefix64" CACHE PATH "The private 64-bit Wine prefix")

include(${CMAKE_CURRENT_LIST_DIR}/test_programs.cmake)

# The leaks the soak must find (injected_leaks.cmake): their names, and the
# kind the soak names for each.
function(prz_injected_leak name kind)
  set_property(GLOBAL APPEND PROPERTY PRZ_INJECTED_LEAKS ${name})
  set_property(GLOBAL PROPERTY PRZ_INJECTED_LEAK_KIND_${name} "${kind}")
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/injected_leaks.cmake)
# Cycles enough for any leak to show: counts are exact, and the page left
# open is painted on each.
set(PRZ_LEAK_CYCLES 3)

set(_wine_dir ${CMAKE_CURRENT_LIST_DIR})
# The reader's test holds the text it copies and saves against this tree's
# converter, which it runs on the Unix side.
set(PRZ_WINE_TEST_ARGS_reader_test $<TARGET_FILE:prz-convert>)

# prz_add_wine_tests(GROUP ARCH TREE DLL PREFIX NM): the session fixture GROUP
# in PREFIX (of ARCH, win32 or win64), and every test program of the build
# tree TREE as GROUP.<name>, run with the plug-in TREE/DLL as first argument;
# NM reads the DLL's symbols.
function(prz_add_wine_tests group arch tree dll prefix nm)
  set(state ${CMAKE_BINARY_DIR}/${group}-session)
  set(${group}_session ${state} PARENT_SCOPE)
  add_test(NAME ${group}.session.start
    COMMAND ${_wine_dir}/wine-session.sh start ${state} ${prefix} ${PRZ_FONTS_DIR} ${arch})
  add_test(NAME ${group}.session.stop COMMAND ${_wine_dir}/wine-session.sh stop ${state})
  set_tests_properties(${group}.session.start PROPERTIES FIXTURES_SETUP ${group} TIMEOUT 600 LABELS wine)
  set_tests_properties(${group}.session.stop PROPERTIES FIXTURES_CLEANUP ${group} TIMEOUT 60 LABELS wine)

  # The tests that need the keyboard focus run while no other test of the
  # session shows a window: a window another one opens takes the focus. Each
  # other test takes a lock of its own (the rest run side by side), and
  # these take every one of them.
  set(focused przhost reader view_window)
  set(others ${group}-display-same_pixels)

  # The plug-in by its path on Wine's drive Z:, which is the Unix root.
  string(REPLACE "/" "\\" plugin "Z:${tree}/${dll}")
  foreach(program ${PRZ_WINE_TESTS})
    string(REGEX REPLACE "_test$" "" name ${program})
    add_test(NAME ${group}.${name}
      COMMAND ${_wine_dir}/run-in-wine.sh ${state} ${tree}/tests/wine/${program}.exe ${plugin} ${PRZ_WINE_TEST_ARGS_${program}})
    set_tests_properties(${group}.${name} PROPERTIES FIXTURES_REQUIRED ${group} TIMEOUT 120 LABELS wine)
    if(NOT name IN_LIST focused)
      set_property(TEST ${group}.${name} APPEND PROPERTY RESOURCE_LOCK ${group}-display-${name})
      list(APPEND others ${group}-display-${name})
    endif()
  endforeach()
  foreach(name ${focused})
    set_property(TEST ${group}.${name} APPEND PROPERTY RESOURCE_LOCK ${others})
  endforeach()
  # A thousand instance cycles take one to two minutes under Wine. Alone:
  # another program's window on the display changes what Wine draws, and
  # caches, while the soak counts the process's objects.
  set_tests_properties(${group}.soak PROPERTIES TIMEOUT 300 RUN_SERIAL ON)
  # The buttons test makes and removes the viewer's folder in the prefix; the
  # soak's hand-off needs it missing.
  set_property(TEST ${group}.buttons ${group}.soak APPEND PROPERTY RESOURCE_LOCK ${group}-vorandel-folder)

  # The soak on each copy of the plug-in with a leak injected: it must fail
  # and name the kind that leaked. Alone, as the soak runs.
  get_property(leaks GLOBAL PROPERTY PRZ_INJECTED_LEAKS)
  get_filename_component(dll_name ${dll} NAME)
  foreach(leak ${leaks})
    get_property(kind GLOBAL PROPERTY PRZ_INJECTED_LEAK_KIND_${leak})
    string(REPLACE "/" "\\" leaky "Z:${tree}/tests/wine/leaks/${leak}/${dll_name}")
    add_test(NAME ${group}.soak.leak.${leak}
      COMMAND ${_wine_dir}/run-in-wine.sh ${state} ${tree}/tests/wine/soak_test.exe ${leaky} ${PRZ_LEAK_CYCLES})
    set_tests_properties(${group}.soak.leak.${leak} PROPERTIES FIXTURES_REQUIRED ${group} TIMEOUT 120 RUN_SERIAL ON
      LABELS wine PASS_REGULAR_EXPRESSION "  ${kind}: [0-9]+ before, [0-9]+ after")
  endforeach()

  # The DLL's symbols: nothing of ours runs at load time.
  add_test(NAME ${group}.no_load_time_code COMMAND ${_wine_dir}/no-load-time-code.sh ${nm} ${tree}/${dll})
  set_tests_properties(${group}.no_load_time_code PROPERTIES LABELS wine)
endfunction()

prz_add_wine_tests(wine win32 ${PRZ_WIN32_DIR} npprz32.dll ${PRZ_WINEPREFIX} i686-w64-mingw32-nm)
prz_add_wine_tests(wine64 win64 ${PRZ_WIN64_DIR} npprz64.dll ${PRZ_WINEPREFIX64} x86_64-w64-mingw32-nm)

# The demo page through each width's przhost and DLL in its own prefix: the
# two screenshots hold the same pixels.
add_test(NAME wine64.same_pixels_as_32
  COMMAND ${_wine_dir}/same-pixels.sh ${CMAKE_CURRENT_BINARY_DIR}/same-pixels
    ${wine_session} ${PRZ_WIN32_DIR}/przhost.exe ${wine64_session} ${PRZ_WIN64_DIR}/przhost.exe
    ${PROJECT_SOURCE_DIR}/samples/demo.html --scroll 2:6)
set_tests_properties(wine64.same_pixels_as_32 PROPERTIES FIXTURES_REQUIRED "wine;wine64" TIMEOUT 120 LABELS wine
  RESOURCE_LOCK "wine-display-same_pixels;wine64-display-same_pixels")
