// Upper-case forms of single code points (see upper_case_table.cpp), sorted
// by code point.
#pragma once

#include <cstddef>

namespace veltrin::domain {

struct UpperCaseRow {
  char32_t codePoint;
  const char* upper;  // UTF-8, possibly more than one code point ("ß" → "SS")
};

extern const UpperCaseRow kUpperCaseRows[];
extern const std::size_t kUpperCaseRowCount;

}  // namespace veltrin::domain
