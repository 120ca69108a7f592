# The version and the release date are written once, in debian/changelog's newest entry: the
# project's VERSION, the package's version and the date the build's files carry
# (SOURCE_DATE_EPOCH, as dpkg-buildpackage sets it from the same entry) all come from there.
# Sets INTRO_CHANGELOG_VERSION and INTRO_SOURCE_DATE_EPOCH.
set(INTRO_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
cmake_path(NORMAL_PATH INTRO_CHANGELOG)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${INTRO_CHANGELOG})
file(STRINGS ${INTRO_CHANGELOG} heading LIMIT_COUNT 1)
if(NOT heading MATCHES "^dosintro \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\) ")
  message(FATAL_ERROR "dosintro: ${INTRO_CHANGELOG}'s first line names no version x.y.z: ${heading}")
endif()
set(INTRO_CHANGELOG_VERSION ${CMAKE_MATCH_1})

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(INTRO_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  file(STRINGS ${INTRO_CHANGELOG} signed REGEX "^ -- " LIMIT_COUNT 1)
  string(REGEX REPLACE "^ -- .*>  (.*)$" "\\1" released "${signed}")
  execute_process(COMMAND date -d "${released}" +%s OUTPUT_VARIABLE INTRO_SOURCE_DATE_EPOCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed OR NOT INTRO_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "dosintro: ${INTRO_CHANGELOG}: no date in its newest entry's signature")
  endif()
endif()
