# The suites that are not one folder's tests, as ctest entries with a label each, so that
# each can be run alone: "ctest --preset <suite>" (CMakePresets.json), or
# "ctest --test-dir build/<tree> -L <label>". The trees' own presets (native, win64...) leave
# them out: they take minutes and need the other trees built; scripts/test.sh runs them in
# its two lanes once every tree is built. The tools they need are required at configure time.
#   valgrind         native tree: the native test executables under memcheck
#   fuzz             native tree: every fuzz target for a bounded time (clang, build/fuzz)
#   registry_cycles  win64 tree: register/unregister cycles of both bitnesses (needs win32)
#   installer        win64 tree: the installer in fresh 64-bit and 32-bit prefixes (needs win32)
#   release          win64 tree: the release built again elsewhere, byte for byte (needs win32)
function(pextor_suite name label)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "COMMAND;ENVIRONMENT;TOOLS")
  foreach(tool IN LISTS arg_TOOLS)
    unset(found_tool)
    find_program(found_tool NAMES ${tool} NO_CACHE)
    if(NOT found_tool)
      message(FATAL_ERROR "The ${label} suite needs ${tool}: install it (scripts/install-deps.sh).")
    endif()
  endforeach()
  add_test(NAME suite.${name} COMMAND ${arg_COMMAND} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(suite.${name} PROPERTIES LABELS ${label} TIMEOUT 3600 RUN_SERIAL TRUE
                                                ENVIRONMENT "${arg_ENVIRONMENT}")
endfunction()

set(scripts ${PROJECT_SOURCE_DIR}/scripts)
if(NOT WIN32 AND NOT PEXTOR_SANITIZE)
  pextor_suite(valgrind valgrind COMMAND bash ${scripts}/test-hardening.sh --only valgrind
               ENVIRONMENT PEXTOR_NATIVE_BUILD=${CMAKE_BINARY_DIR} TOOLS valgrind)
  pextor_suite(fuzz fuzz COMMAND bash ${scripts}/test-hardening.sh --only fuzz TOOLS clang++)
elseif(WIN32 AND PEXTOR_BITS EQUAL 64)
  pextor_suite(registry_cycles registry_cycles
               COMMAND bash ${scripts}/test-hardening.sh --only registry-cycles
               ENVIRONMENT PEXTOR_WIN64_BUILD=${CMAKE_BINARY_DIR}
                           PEXTOR_WIN32_BUILD=${PEXTOR_SIBLING_BUILD})
  pextor_suite(installer installer COMMAND bash ${scripts}/test-install.sh TOOLS makensis Xvfb)
  pextor_suite(release release COMMAND bash ${scripts}/test-release.sh TOOLS makensis)
endif()
