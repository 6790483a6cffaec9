// Search over the readable workspace: a case-insensitive substring test of
// the trimmed query on posts, live subjects and active people, and the
// excerpt of a post cut around its first match.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/host.hpp"
#include "veltrin/store/state.hpp"

namespace veltrin::frame {

inline constexpr std::size_t EXCERPT_BEFORE = 35;
inline constexpr std::size_t EXCERPT_LENGTH = 130;
inline constexpr std::size_t EXCERPT_EARLY = 80;

struct Excerpt {
  std::string text;  // without the marks
  bool cutStart = false;
  bool cutEnd = false;
};

// The post's own text around `matchAt` (a code-point index, or npos when the
// match lies elsewhere): whole from the start when the match is early.
Excerpt excerptAround(std::string_view body, std::size_t matchAt);

// Where `needle` (already lower-cased) first occurs in `text` compared in
// lower case, as a code-point index of `text`; npos when it does not.
std::size_t findFolded(const Host& host, std::string_view text, std::string_view needle);

struct PostHit {
  std::string id;
  Excerpt excerpt;
  std::string subject;  // the subject's path, empty without one
  bool hidden = false;
};
struct SubjectHit {
  std::string id;
  std::string path;
};
struct PersonHit {
  std::string id;
  std::string name;
};
struct SearchResults {
  std::vector<PostHit> posts;
  std::vector<SubjectHit> subjects;
  std::vector<PersonHit> people;
  std::size_t total() const { return posts.size() + subjects.size() + people.size(); }
};

// Searches the visible state (already limited to what the person may read).
// `hiddenItemIds` are the person's hidden conversations, found but marked.
SearchResults search(const Host& host, const store::State& visible, std::string_view query,
                     const std::vector<std::string>& hiddenItemIds);

// The subjects `personId` owns that the viewer may read, by path.
std::vector<SubjectHit> ownedSubjects(const store::State& visible, std::string_view personId);

}  // namespace veltrin::frame
