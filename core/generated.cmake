# Program data generated at build time from Debian data files, for both the
# native and the wasm build. Sets VELTRIN_CORE_GENERATED_SOURCES.

# Website top-level domains, from the Public Suffix List of the Debian package
# publicsuffix (there is no network at build time; the list is a package).
set(VELTRIN_PUBLIC_SUFFIX_LIST /usr/share/publicsuffix/public_suffix_list.dat CACHE FILEPATH
    "The Public Suffix List the website top-level domain set is generated from")
if(NOT EXISTS ${VELTRIN_PUBLIC_SUFFIX_LIST})
  message(FATAL_ERROR "${VELTRIN_PUBLIC_SUFFIX_LIST} is missing: install the Debian package publicsuffix")
endif()
execute_process(COMMAND dpkg-query -W -f=\${Version} publicsuffix
                OUTPUT_VARIABLE VELTRIN_PUBLIC_SUFFIX_VERSION ERROR_QUIET)
if(NOT VELTRIN_PUBLIC_SUFFIX_VERSION)
  set(VELTRIN_PUBLIC_SUFFIX_VERSION unknown)
endif()
add_custom_command(
  OUTPUT ${VELTRIN_CORE_GENERATED_DIR}/website_tlds.cpp
  COMMAND ${CMAKE_COMMAND} -DINPUT=${VELTRIN_PUBLIC_SUFFIX_LIST}
          -DOUTPUT=${VELTRIN_CORE_GENERATED_DIR}/website_tlds.cpp
          -DVERSION=${VELTRIN_PUBLIC_SUFFIX_VERSION}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/tools/website_tlds.cmake
  DEPENDS ${VELTRIN_PUBLIC_SUFFIX_LIST} ${CMAKE_CURRENT_SOURCE_DIR}/tools/website_tlds.cmake
  COMMENT "Generating the website top-level domain set"
  VERBATIM)
list(APPEND VELTRIN_CORE_GENERATED_SOURCES ${VELTRIN_CORE_GENERATED_DIR}/website_tlds.cpp)

# The router's stop words, from the Snowball stop lists that Debian ships in
# liblingua-stopwords-perl.
set(VELTRIN_STOP_WORDS_DIR /usr/share/perl5/Lingua/StopWords CACHE PATH
    "Where the Snowball stop lists (liblingua-stopwords-perl) are installed")
if(NOT EXISTS ${VELTRIN_STOP_WORDS_DIR}/EN.pm)
  message(FATAL_ERROR "${VELTRIN_STOP_WORDS_DIR} is missing: install the Debian package liblingua-stopwords-perl")
endif()
add_custom_command(
  OUTPUT ${VELTRIN_CORE_GENERATED_DIR}/stop_words.cpp
  COMMAND ${CMAKE_COMMAND} -DINPUT_DIR=${VELTRIN_STOP_WORDS_DIR}
          -DOUTPUT=${VELTRIN_CORE_GENERATED_DIR}/stop_words.cpp
          -P ${CMAKE_CURRENT_SOURCE_DIR}/tools/stop_words.cmake
  DEPENDS ${VELTRIN_STOP_WORDS_DIR}/EN.pm ${CMAKE_CURRENT_SOURCE_DIR}/tools/stop_words.cmake
  COMMENT "Generating the router's stop word lists"
  VERBATIM)
list(APPEND VELTRIN_CORE_GENERATED_SOURCES ${VELTRIN_CORE_GENERATED_DIR}/stop_words.cpp)
