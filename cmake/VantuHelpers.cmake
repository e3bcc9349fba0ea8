# Helpers shared by the subsystem folders.
#
# vantu_layer(NAME <target> [QT] [DIRS <dir>...] [EXCLUDE <file name>...] [LINKS <lib>...])
#   One static library per source folder, made of every *.cpp in the given folders (default: the current one).
#   A folder without sources yet gives an INTERFACE target, so links stay valid while a layer is empty.
#   Qt-free layers are built with hidden visibility, so that the shared libraries that link them export
#   only their C interface.  QT marks a layer that may use Qt.
function(vantu_layer)
  cmake_parse_arguments(L "QT" "NAME" "DIRS;LINKS;EXCLUDE" ${ARGN})
  if(NOT L_DIRS)
    set(L_DIRS "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(sources "")
  foreach(dir IN LISTS L_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
    list(APPEND sources ${found})
  endforeach()
  foreach(name IN LISTS L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/${name}$")
  endforeach()
  if(sources)
    add_library(${L_NAME} STATIC ${sources})
    target_include_directories(${L_NAME} PUBLIC ${L_DIRS})
    target_link_libraries(${L_NAME} PUBLIC ${L_LINKS})
    if(NOT L_QT)
      set_target_properties(${L_NAME} PROPERTIES CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden
                                                 VISIBILITY_INLINES_HIDDEN ON)
    endif()
  else()
    add_library(${L_NAME} INTERFACE)
    target_include_directories(${L_NAME} INTERFACE ${L_DIRS})
    target_link_libraries(${L_NAME} INTERFACE ${L_LINKS})
  endif()
endfunction()

# vantu_c_library(NAME <target> OUTPUT <file name without .so> [NO_PREFIX] EXPORTS <version script> SOURCES ... LINKS ...)
#   A deliverable shared library with a flat C interface: only the names in the version script are exported,
#   every internal reference binds to the library itself, and undefined symbols fail the link.
function(vantu_c_library)
  cmake_parse_arguments(L "NO_PREFIX" "NAME;OUTPUT;EXPORTS" "SOURCES;LINKS" ${ARGN})
  add_library(${L_NAME} SHARED ${L_SOURCES})
  target_link_libraries(${L_NAME} PRIVATE ${L_LINKS})
  set_target_properties(${L_NAME} PROPERTIES OUTPUT_NAME "${L_OUTPUT}" CXX_VISIBILITY_PRESET hidden
                                             C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                                             LINK_DEPENDS "${L_EXPORTS}")
  if(L_NO_PREFIX)
    set_target_properties(${L_NAME} PROPERTIES PREFIX "")
  endif()
  target_link_options(${L_NAME} PRIVATE "-Wl,--version-script=${L_EXPORTS}" -Wl,-Bsymbolic)
  if(NOT VANTU_SANITIZE AND NOT VANTU_FUZZ)
    # The sanitizer runtimes resolve their symbols from the executable, so the check is for plain builds.
    target_link_options(${L_NAME} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# vantu_test(NAME <target> DIRS <test folder>... LINKS <lib>... [GUI] [DISPLAY])
#   One GoogleTest program per source folder, made of every *_test.cpp in the folders.  GUI tests run on the
#   offscreen platform; DISPLAY tests need an X server and are run through xvfb-run by the test command.
function(vantu_test)
  cmake_parse_arguments(T "GUI;DISPLAY" "NAME" "DIRS;LINKS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS T_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${dir}/*_test.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${T_NAME} ${sources})
  target_include_directories(${T_NAME} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support")
  target_link_libraries(${T_NAME} PRIVATE ${T_LINKS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE VANTU_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               VANTU_BIN_DIR="${VANTU_BIN_DIR}")
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
  set(env "VANTU_BIN_DIR=${VANTU_BIN_DIR}")
  if(T_GUI OR T_DISPLAY)
    # Qt, fontconfig and Mesa keep process-lifetime allocations that LeakSanitizer would report.
    list(APPEND env "QT_QPA_PLATFORM=offscreen" "ASAN_OPTIONS=detect_leaks=0")
  endif()
  if(T_DISPLAY)
    set_tests_properties(${T_NAME} PROPERTIES LABELS display)
    list(REMOVE_ITEM env "QT_QPA_PLATFORM=offscreen")
    list(APPEND env "QT_QPA_PLATFORM=xcb" "LIBGL_ALWAYS_SOFTWARE=1")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}")
endfunction()

# vantu_bench(NAME <target> SOURCES ... LINKS ...)
function(vantu_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LINKS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_include_directories(${B_NAME} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support")
  target_link_libraries(${B_NAME} PRIVATE ${B_LINKS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()
