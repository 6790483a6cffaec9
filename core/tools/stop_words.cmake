# Writes the router's stop word lists from Debian's liblingua-stopwords-perl,
# which carries the Snowball project's stop lists as Perl modules: every word
# after "return qw(" up to ")" in each language's module. Runs as a script at build
# time (cmake -P), so the native and the wasm build generate the same table.
#
#   cmake -DINPUT_DIR=/usr/share/perl5/Lingua/StopWords -DOUTPUT=stop_words.cpp -P stop_words.cmake
cmake_minimum_required(VERSION 3.25)

set(languages EN DE FR ES IT NL SV)
set(body "")
foreach(language IN LISTS languages)
  file(READ "${INPUT_DIR}/${language}.pm" module)
  string(FIND "${module}" "return qw(" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${INPUT_DIR}/${language}.pm has no word list")
  endif()
  math(EXPR start "${start} + 10")
  string(SUBSTRING "${module}" ${start} -1 rest)
  string(FIND "${rest}" ")" end)
  string(SUBSTRING "${rest}" 0 ${end} words)
  string(REGEX REPLACE "[ \t\r\n]+" ";" words "${words}")
  list(FILTER words EXCLUDE REGEX "^$")
  list(REMOVE_DUPLICATES words)
  list(SORT words)
  string(TOLOWER "${language}" code)
  string(APPEND body "  {\"${code}\", {")
  foreach(word IN LISTS words)
    string(APPEND body "\"${word}\", ")
  endforeach()
  string(APPEND body "}},\n")
endforeach()

file(WRITE "${OUTPUT}" "// Generated from liblingua-stopwords-perl (the Snowball stop lists); do not edit.
#include <string_view>
#include <vector>

namespace veltrin::router {

struct StopList {
  std::string_view language;
  std::vector<std::string_view> words;  // sorted byte-wise
};

const std::vector<StopList>& stopLists() {
  static const std::vector<StopList> lists = {
${body}  };
  return lists;
}

}  // namespace veltrin::router
")
