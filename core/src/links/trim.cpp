#include <algorithm>

#include "veltrin/links/links.hpp"

namespace veltrin::links {

std::string trimWebsite(std::string_view value) {
  while (!value.empty() && std::string_view(".,!?;:").find(value.back()) != std::string_view::npos)
    value.remove_suffix(1);
  // A closing bracket belongs to the address only when it closes one the
  // address opened ("…/Foo_(bar)" keeps it, "(see example.com)" loses it).
  // Sentence punctuation is not trimmed again after the brackets.
  for (auto [open, close] : {std::pair{'(', ')'}, std::pair{'[', ']'}, std::pair{'{', '}'}}) {
    auto opens = std::ranges::count(value, open);
    auto closes = std::ranges::count(value, close);
    while (!value.empty() && value.back() == close && closes > opens) {
      value.remove_suffix(1);
      --closes;
    }
  }
  return std::string(value);
}

}  // namespace veltrin::links
