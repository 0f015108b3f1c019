# What we ship is the same, byte for byte, wherever and whenever one commit is built: no
# folder of the build machine in the files (debug information, __FILE__) and no link time
# in the PE headers. GCC takes the last matching map: the build folder (inside the source
# folder) is mapped last, so generated files get the same name in every build folder.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
add_link_options(-Wl,--no-insert-timestamp)

# The moment a release is stamped with: SOURCE_DATE_EPOCH when the caller sets it, else the
# time of the commit being built. It sits in a file so that what embeds it is rebuilt
# exactly when it changes.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(PEXTOR_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE PEXTOR_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
endif()
if(NOT PEXTOR_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  set(PEXTOR_SOURCE_DATE_EPOCH 0)
endif()
set(PEXTOR_SOURCE_DATE_FILE ${PROJECT_BINARY_DIR}/source_date_epoch.txt)
file(CONFIGURE OUTPUT ${PEXTOR_SOURCE_DATE_FILE} CONTENT "${PEXTOR_SOURCE_DATE_EPOCH}\n")
