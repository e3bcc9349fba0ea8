# Helpers shared by the subsystem folders.  Every library, test program, benchmark and fuzz target of the tree is
# made with one of these functions, so the build's cost rules (unity units, ccache, Qt's moc only where Qt is
# used, test shards) hold for new modules without further thought.

# vantu_unity(<target>)
#   In the test build (VANTU_UNITY=ON) a target compiles as a few large units of up to VANTU_UNITY_BATCH files
#   each, so the heavy headers (Qt, Eigen, GoogleTest) are parsed once per unit instead of once per file.  The
#   .cpp files of one target then share a translation unit: file-local names must not collide between them.
#   A file that cannot share a unit sets SKIP_UNITY_BUILD_INCLUSION on itself.
set(VANTU_UNITY_BATCH 12 CACHE STRING "Source files per unity unit in the test build")
function(vantu_unity target)
  if(VANTU_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VANTU_UNITY_BATCH})
  endif()
endfunction()

# vantu_qt(<target> QT|NO_QT)
#   Qt's moc runs only for targets that may use Qt.
function(vantu_qt target kind)
  if(kind STREQUAL "QT")
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  else()
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  endif()
endfunction()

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
    if(L_QT)
      vantu_qt(${L_NAME} QT)
    else()
      vantu_qt(${L_NAME} NO_QT)
      set_target_properties(${L_NAME} PROPERTIES CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden
                                                 VISIBILITY_INLINES_HIDDEN ON)
    endif()
    vantu_unity(${L_NAME})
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
  vantu_qt(${L_NAME} NO_QT)
  if(L_NO_PREFIX)
    set_target_properties(${L_NAME} PROPERTIES PREFIX "")
  endif()
  target_link_options(${L_NAME} PRIVATE "-Wl,--version-script=${L_EXPORTS}" -Wl,-Bsymbolic)
  if(NOT VANTU_SANITIZE AND NOT VANTU_TSAN)
    # The sanitizer runtimes resolve their symbols from the executable, so the check is for plain builds.
    target_link_options(${L_NAME} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# vantu_test(NAME <target> DIRS <test folder>... LINKS <lib>... [GUI] [DISPLAY] [XVFB] [SHARDS <n>] [TSAN])
#   One GoogleTest program per source folder, made of every *_test.cpp in the folders.  GUI tests run on the
#   offscreen platform; DISPLAY tests need an X server and are run on one by the test command; XVFB tests start
#   an X server of their own through scripts/with_xserver.sh (for tests that type into windows).
#   SHARDS splits a long-running program into n ctest entries (GoogleTest's own sharding), so that ctest can run
#   them side by side; every test of the program must then be independent of the others.
#   TSAN marks a program that starts threads: in the ThreadSanitizer build (VANTU_TSAN, build/tsan of `make
#   test`) it is one of the programs of the target tsan_tests, and its ctest entries carry the label "tsan".  Only
#   Qt-free programs can take it (that build has no GUI).
#   Test code finds the source folder, the program folder and generated test data at run time through
#   VantuTestPaths.h (force-included), so no absolute path is compiled in and ccache hits across checkouts.
function(vantu_test)
  cmake_parse_arguments(T "GUI;DISPLAY;XVFB;TSAN" "NAME;SHARDS" "DIRS;LINKS" ${ARGN})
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
  target_compile_options(${T_NAME} PRIVATE -include VantuTestPaths.h)
  target_link_libraries(${T_NAME} PRIVATE ${T_LINKS} vantu_test_paths GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  if(T_XVFB)
    set(T_DISPLAY ON)
  endif()
  if(T_GUI OR T_DISPLAY)
    vantu_qt(${T_NAME} QT)
  else()
    vantu_qt(${T_NAME} NO_QT)
  endif()
  vantu_unity(${T_NAME})

  set(env "VANTU_BIN_DIR=${VANTU_BIN_DIR}")
  if(T_GUI OR T_DISPLAY)
    # Qt, fontconfig and Mesa keep process-lifetime allocations that LeakSanitizer would report.
    list(APPEND env "QT_QPA_PLATFORM=offscreen" "ASAN_OPTIONS=detect_leaks=0")
  endif()
  if(T_DISPLAY)
    list(REMOVE_ITEM env "QT_QPA_PLATFORM=offscreen")
    list(APPEND env "QT_QPA_PLATFORM=xcb" "LIBGL_ALWAYS_SOFTWARE=1")
  endif()
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  set(tests "")
  if(T_SHARDS GREATER 1)
    math(EXPR last "${T_SHARDS} - 1")
    foreach(index RANGE ${last})
      set(name "${T_NAME}.shard${index}")
      add_test(NAME ${name} COMMAND ${T_NAME} --gtest_brief=1)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT
                           "${env};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${index}")
      list(APPEND tests ${name})
    endforeach()
  elseif(T_XVFB)
    # An X server of its own: keyboard focus and windows are not shared with the other display tests.
    add_test(NAME ${T_NAME} COMMAND "${CMAKE_SOURCE_DIR}/scripts/with_xserver.sh" $<TARGET_FILE:${T_NAME}>
                                    --gtest_brief=1)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}")
    list(APPEND tests ${T_NAME})
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}")
    list(APPEND tests ${T_NAME})
  endif()
  if(T_DISPLAY)
    set_tests_properties(${tests} PROPERTIES LABELS display)
  endif()
  if(T_TSAN AND VANTU_TSAN)
    add_dependencies(tsan_tests ${T_NAME})
    set_property(TEST ${tests} APPEND PROPERTY LABELS tsan)
    # Stop at the first race with both stacks of a lock-order report.
    set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
  endif()
endfunction()

# vantu_run_first(<test>)
#   Every ctest entry of the calling folder, also those added after this call, waits for <test> (DEPENDS: an
#   ordering only, the others run even when it fails), so <test> is the first entry of a run.
function(vantu_run_first first)
  # (A deferred call reads its arguments' variables when it runs, so the name is put in as text now.)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL vantu_run_first_apply [[${first}]])")
endfunction()
function(vantu_run_first_apply first)
  get_property(tests DIRECTORY PROPERTY TESTS)
  list(REMOVE_ITEM tests "${first}")
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY DEPENDS "${first}")
  endif()
endfunction()

# vantu_bench(NAME <target> SOURCES ... LINKS ...)
function(vantu_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LINKS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_include_directories(${B_NAME} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support"
                                               "${CMAKE_SOURCE_DIR}/bench/support")
  target_link_libraries(${B_NAME} PRIVATE ${B_LINKS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()

# vantu_fuzzers(<test folder> <lib>...)
#   libFuzzer targets (VANTU_FUZZ=ON, clang).  Each tests/<folder>/fuzz_<name>.cpp becomes a fuzzer linking the
#   given libraries, built from the same sanitized objects as the tests; seeds live in tests/fuzz/seeds/<name>/.
#   scripts/run_fuzzers.sh runs them all side by side within one time budget.
function(vantu_fuzzers folder)
  if(NOT VANTU_FUZZ)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${folder}/fuzz_*.cpp")
  foreach(source IN LISTS sources)
    get_filename_component(name "${source}" NAME_WE)
    add_executable(${name} "${source}")
    target_link_libraries(${name} PRIVATE ${ARGN})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    vantu_qt(${name} NO_QT)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
    add_dependencies(fuzzers ${name})
  endforeach()
endfunction()
