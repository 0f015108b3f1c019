# The settings of every test run under Wine, for the Windows builds. Included once by
# tests/CMakeLists.txt; the test folders use what it defines:
#   PEXTOR_WINE_LOADER    the Wine loader of this build's bitness (Debian 12: wine runs 32-bit
#                         programs once wine32 is installed; the 64-bit one has no /usr/bin name)
#   PEXTOR_BITS, PEXTOR_OTHER_BITS, PEXTOR_OTHER_WINE_LOADER
#   PEXTOR_SIBLING_BUILD  the build of the other bitness of the same tree, for the tests that
#                         need both (side-by-side registration, a library of the wrong bitness)
#   pextor_wine_stage(...)                the folder a test area registers the component from
#   pextor_wine_session(<var> <prefix>)   the command that runs one command in a prefix's session
#   pextor_wine_cases(...)                every case of a case file as one test each
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(PEXTOR_BITS 64)
  set(PEXTOR_OTHER_BITS 32)
  set(PEXTOR_WINE_LOADER /usr/lib/wine/wine64)
  set(PEXTOR_OTHER_WINE_LOADER wine)
else()
  set(PEXTOR_BITS 32)
  set(PEXTOR_OTHER_BITS 64)
  set(PEXTOR_WINE_LOADER wine)
  set(PEXTOR_OTHER_WINE_LOADER /usr/lib/wine/wine64)
endif()
foreach(loader ${PEXTOR_WINE_LOADER} ${PEXTOR_OTHER_WINE_LOADER})
  unset(found_loader)
  find_program(found_loader NAMES ${loader} NO_CACHE)
  if(NOT found_loader)
    message(FATAL_ERROR "The Wine tests need the Wine loader ${loader}: "
                        "install wine and wine64 (scripts/install-deps.sh).")
  endif()
endforeach()

# The presets put the builds side by side as build/<preset>, so the sibling of build/win64 is
# build/win32 and the other way round. Another layout names it here.
string(REGEX REPLACE "win${PEXTOR_BITS}$" "win${PEXTOR_OTHER_BITS}" sibling ${CMAKE_BINARY_DIR})
if(sibling STREQUAL CMAKE_BINARY_DIR)
  set(sibling "")
endif()
set(PEXTOR_SIBLING_BUILD "${sibling}" CACHE PATH
    "The build of the other bitness of this tree (the presets' build/win${PEXTOR_OTHER_BITS})")
if(PEXTOR_SIBLING_BUILD STREQUAL "")
  message(STATUS "Wine tests: ${CMAKE_BINARY_DIR} is not a build/win${PEXTOR_BITS} folder; the tests "
                 "that need the ${PEXTOR_OTHER_BITS}-bit build report themselves skipped unless "
                 "-DPEXTOR_SIBLING_BUILD=<that build> names it")
elseif(NOT EXISTS ${PEXTOR_SIBLING_BUILD}/CMakeCache.txt)
  message(STATUS "Wine tests: no ${PEXTOR_OTHER_BITS}-bit build at ${PEXTOR_SIBLING_BUILD} yet; "
                 "the tests that need it report themselves skipped until it is built")
endif()

set(PEXTOR_TEST_SUPPORT ${PROJECT_SOURCE_DIR}/tests/support)

# The prefixes a long area's cases are split into (pextor_wine_cases SHARDS). Side by side
# they shorten a run where cores are idle; on a smaller machine the Wine sessions would
# only take turns on the cores, and the cases that time the motor to a few milliseconds
# would wait the longer for one, so there one prefix an area.
cmake_host_system_information(RESULT host_cores QUERY NUMBER_OF_LOGICAL_CORES)
if(host_cores GREATER_EQUAL 8)
  set(default_shards 2)
else()
  set(default_shards 1)
endif()
set(PEXTOR_WINE_SHARDS ${default_shards} CACHE STRING
    "Prefixes the wine and hardening cases are split into (1 or 2; 2 from 8 cores on)")

# pextor_wine_stage(<target> <folder> FILES <target>... [DEPENDS <target>...] COMMENT <text>):
# a target (built by default) that copies the files of the FILES targets into folder, the
# folder a test area registers the component from.
function(pextor_wine_stage target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "COMMENT" "FILES;DEPENDS")
  set(files "")
  foreach(file_target IN LISTS arg_FILES)
    list(APPEND files $<TARGET_FILE:${file_target}>)
  endforeach()
  add_custom_target(${target} ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${files} ${folder}
    DEPENDS ${arg_FILES} ${arg_DEPENDS}
    COMMENT "${arg_COMMENT}")
endfunction()

# The command that runs one command in a Wine prefix's own session (tests/support/wine-run.sh).
function(pextor_wine_session var prefix)
  set(${var} bash ${PEXTOR_TEST_SUPPORT}/wine-run.sh ${prefix} PARENT_SCOPE)
endfunction()

# pextor_wine_cases(FILE <case file> AREA <test name prefix> PREFIX <Wine prefix>
#                   LOCK <resource lock> FIXTURE <fixture> TIMEOUT <seconds>
#                   [SHARDS <n> [STAGE_TARGET <target>]]
#                   [ENVIRONMENT VAR=value...] [LABELS label...])
# One test <AREA>.<name> for each name of each case of the file (format:
# tests/support/wine_case.sh), run by tests/support/wine_case.sh from this folder's build
# folder. A case with "fixture setup" or "fixture cleanup" sets up or cleans up FIXTURE, the
# others require it; "timeout N" overrides TIMEOUT (before the first case: for all of the
# file); "bits N" leaves the case out of builds of the other bitness; "flaky REASON" labels
# the case flaky (the runner may run it twice, see tests/support/wine_case.sh); a case in a
# desktop ("desktop", "robot") is labelled desktop, which the quick presets leave out. The cases'
# sessions keep the prefix's Wine server from one case to the next (PEXTOR_KEEP_SERVER,
# tests/support/wine-run.sh); the test <AREA>.stop_wine_server ends it after the last one.
#
# The cases of one prefix run one after the other (the lock), so a long area is split into
# SHARDS prefixes that run side by side: the cases are dealt to them in turn, or to the one
# a case names ("shard K"); each shard has its own prefix (PREFIX, then PREFIX-2...), lock,
# build folder (this one, then shard2...) and its own run of the fixture cases and of
# stop_wine_server, named <AREA>.<name>.shard<K> from the second shard on (the other cases
# keep their names). With STAGE_TARGET,
# the target that fills the folder PEXTOR_STAGE names, each later shard gets a copy of that
# folder (<folder>-shard<K>): for cases that change the files in it. No area has more shards
# than PEXTOR_WINE_SHARDS (a case's "shard K" beyond them goes to the last).
function(pextor_wine_cases)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "FILE;AREA;PREFIX;LOCK;FIXTURE;TIMEOUT;SHARDS;STAGE_TARGET"
                        "ENVIRONMENT;LABELS")
  get_filename_component(case_file ${arg_FILE} ABSOLUTE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${case_file})
  file(STRINGS ${case_file} directives
       REGEX "^ *(case|timeout|fixture|bits|flaky|desktop|robot|shard)( |$)")
  if(NOT arg_SHARDS)
    set(arg_SHARDS 1)
  elseif(arg_SHARDS GREATER PEXTOR_WINE_SHARDS)
    set(arg_SHARDS ${PEXTOR_WINE_SHARDS})
  endif()
  if(arg_SHARDS LESS 1)
    set(arg_SHARDS 1)
  endif()
  # Each shard's prefix, lock, fixtures, folder, environment and test name suffix.
  foreach(k RANGE 1 ${arg_SHARDS})
    if(k EQUAL 1)
      set(suffix_${k} "")
      set(prefix_${k} ${arg_PREFIX})
      set(lock_${k} ${arg_LOCK})
      set(fixture_${k} ${arg_FIXTURE})
      set(server_fixture_${k} pextor_wine_server_${arg_AREA})
      set(folder_${k} ${CMAKE_CURRENT_BINARY_DIR})
    else()
      set(suffix_${k} .shard${k})
      set(prefix_${k} ${arg_PREFIX}-${k})
      set(lock_${k} ${arg_LOCK}_${k})
      set(fixture_${k} ${arg_FIXTURE}_${k})
      set(server_fixture_${k} pextor_wine_server_${arg_AREA}_${k})
      set(folder_${k} ${CMAKE_CURRENT_BINARY_DIR}/shard${k})
      file(MAKE_DIRECTORY ${folder_${k}})
    endif()
    set(environment_${k} PEXTOR_WINE=${PEXTOR_WINE_LOADER} PEXTOR_BITS=${PEXTOR_BITS}
                         PEXTOR_PREFIX=${prefix_${k}} PEXTOR_VERSION=${PROJECT_VERSION}
                         PEXTOR_KEEP_SERVER=1 PEXTOR_CASE_AREA=${arg_AREA}
                         PEXTOR_RETRY_LOG=${CMAKE_BINARY_DIR}/retries.log)
    foreach(setting IN LISTS arg_ENVIRONMENT)
      if(k GREATER 1 AND arg_STAGE_TARGET AND setting MATCHES "^PEXTOR_STAGE=(.*)$")
        set(stage ${CMAKE_MATCH_1})
        set(setting PEXTOR_STAGE=${stage}-shard${k})
        add_custom_target(${arg_STAGE_TARGET}_shard${k} ALL
          COMMAND ${CMAKE_COMMAND} -E copy_directory ${stage} ${stage}-shard${k}
          COMMENT "Copying ${stage} for shard ${k} of the ${arg_AREA} cases")
        add_dependencies(${arg_STAGE_TARGET}_shard${k} ${arg_STAGE_TARGET})
      endif()
      list(APPEND environment_${k} ${setting})
    endforeach()
  endforeach()
  set(default_timeout ${arg_TIMEOUT})
  set(names "")
  set(count 0)
  set(next_shard 1)
  # One pass over the directives; a case is registered when the next one starts (or at the end).
  list(APPEND directives "case")
  foreach(line IN LISTS directives)
    string(STRIP "${line}" line)
    if(line MATCHES "^case( (.*))?$")
      foreach(name IN LISTS names)
        if(bits STREQUAL "" OR bits EQUAL PEXTOR_BITS)
          # A fixture case runs in every shard; any other in its own or the next in turn.
          if(NOT fixture_role STREQUAL FIXTURES_REQUIRED)
            set(shards_of_case "")
            foreach(k RANGE 1 ${arg_SHARDS})
              list(APPEND shards_of_case ${k})
            endforeach()
          elseif(NOT shard STREQUAL "")
            set(shards_of_case ${shard})
          else()
            set(shards_of_case ${next_shard})
            math(EXPR next_shard "${next_shard} % ${arg_SHARDS} + 1")
          endif()
          foreach(k IN LISTS shards_of_case)
            set(test ${arg_AREA}.${name})
            if(NOT fixture_role STREQUAL FIXTURES_REQUIRED)
              set(test ${test}${suffix_${k}})
            endif()
            add_test(NAME ${test}
                     COMMAND bash ${PEXTOR_TEST_SUPPORT}/wine_case.sh ${case_file} ${name}
                     WORKING_DIRECTORY ${folder_${k}})
            set(labels ${arg_LABELS} ${flaky} ${desktop})
            set(required ${server_fixture_${k}})
            if(fixture_role STREQUAL FIXTURES_REQUIRED)
              list(APPEND required ${fixture_${k}})
            else()
              set_tests_properties(${test} PROPERTIES ${fixture_role} ${fixture_${k}})
            endif()
            set_tests_properties(${test} PROPERTIES
              ENVIRONMENT "${environment_${k}}" RESOURCE_LOCK ${lock_${k}} TIMEOUT ${timeout}
              FIXTURES_REQUIRED "${required}" SKIP_RETURN_CODE 77 LABELS "${labels}")
          endforeach()
          math(EXPR count "${count} + 1")
        endif()
      endforeach()
      string(REPLACE " " ";" names "${CMAKE_MATCH_2}")
      set(timeout ${default_timeout})
      set(fixture_role FIXTURES_REQUIRED)
      set(bits "")
      set(flaky "")
      set(desktop "")
      set(shard "")
    elseif(line MATCHES "^timeout ([0-9]+)$")
      set(timeout ${CMAKE_MATCH_1})
      if(names STREQUAL "")
        set(default_timeout ${CMAKE_MATCH_1})
      endif()
    elseif(line MATCHES "^fixture setup$")
      set(fixture_role FIXTURES_SETUP)
    elseif(line MATCHES "^fixture cleanup$")
      set(fixture_role FIXTURES_CLEANUP)
    elseif(line MATCHES "^bits (32|64)$")
      set(bits ${CMAKE_MATCH_1})
    elseif(line MATCHES "^shard ([0-9]+)$" AND NOT names STREQUAL "")
      set(shard ${CMAKE_MATCH_1})
      if(shard LESS 1)
        message(FATAL_ERROR "${case_file}: '${line}': shards count from 1")
      elseif(shard GREATER arg_SHARDS)
        set(shard ${arg_SHARDS})
      endif()
    elseif(line MATCHES "^flaky ")
      set(flaky flaky)
    elseif(line MATCHES "^(desktop|robot)( |$)")
      set(desktop desktop)
    else()
      message(FATAL_ERROR "${case_file}: cannot read '${line}'")
    endif()
  endforeach()
  if(count EQUAL 0)
    message(FATAL_ERROR "${case_file}: no case for this build")
  endif()
  foreach(k RANGE 1 ${arg_SHARDS})
    set(test ${arg_AREA}.stop_wine_server${suffix_${k}})
    add_test(NAME ${test} COMMAND bash ${PEXTOR_TEST_SUPPORT}/wine-server-stop.sh ${prefix_${k}})
    set_tests_properties(${test} PROPERTIES
      FIXTURES_CLEANUP ${server_fixture_${k}} RESOURCE_LOCK ${lock_${k}} LABELS "${arg_LABELS}")
  endforeach()
endfunction()
