// Which parts of the Box show before sending. The Box itself only draws them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veltrin::box {

// Talks need the hosted service, and a collaborator starts none.
bool talksOffered(bool hasSession, bool collaborator);

struct FormFacts {
  bool talksOffered = false;
  bool firstRequest = false;       // the new owner's first request
  std::size_t examples = 0;        // examples kept for it (at most three show)
  bool severalCompanies = false;   // this device holds more than one company
  std::size_t windows = 0;         // upcoming delivery windows
  bool bodyEmpty = true;
};

enum class FirstRequest : std::uint8_t { none, with_examples, plain };

struct FormSections {
  bool tabs = false;                // Write, Talk, Brainstorm
  bool company = false;             // "To {company}"
  FirstRequest first = FirstRequest::none;
  std::size_t examplesShown = 0;    // example buttons, while the field is empty
  bool doLater = false;             // "Do this later"
  bool deliver = false;             // the delivery window choice
};

FormSections formSections(const FormFacts& facts);

}  // namespace veltrin::box
