/*
 * Decides which parts of the request form to show, using only the flags and counts the page passes
 * in.
 */
#include "veltrin/box/form.hpp"

#include <algorithm>

namespace veltrin::box {

bool talksOffered(bool hasSession, bool collaborator) { return hasSession && !collaborator; }

FormSections formSections(const FormFacts& facts) {
  FormSections s;
  s.tabs = facts.talksOffered && !facts.firstRequest;
  s.company = facts.severalCompanies;
  if (facts.firstRequest) {
    s.first = facts.examples > 0 ? FirstRequest::with_examples : FirstRequest::plain;
    s.doLater = true;
    if (facts.bodyEmpty) s.examplesShown = std::min<std::size_t>(facts.examples, 3);
  }
  // The delivery picker needs more than one window, and is hidden while first-request examples are
  // shown.
  s.deliver = facts.windows > 1 && s.first != FirstRequest::with_examples;
  return s;
}

}  // namespace veltrin::box
