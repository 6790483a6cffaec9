// Choosing a subject for work that has none yet: which subjects the sender
// may pick from (live leaves, searchable by path or owner), the "not sure"
// hand-off to the catch-all subject, who may choose at all, and the local
// workspace's re-routing of the held item into the chosen subject.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/domain/state_machine.hpp"
#include "veltrin/host.hpp"
#include "veltrin/store/state.hpp"

namespace veltrin::item::subjects {

inline constexpr std::string_view ONLY_SENDER_CHOOSES = "Only the sender can choose a subject for this unrouted item.";
inline constexpr std::string_view SUBJECT_GONE = "This subject is no longer available.";

// Held for a subject: nobody has it until the sender or the service decides.
bool needsSubject(const domain::Item& item);
bool mayChooseSubject(const domain::Item& item, std::string_view meId);

// A subject offered in the choice. Owner names are none for someone this
// workspace no longer knows (shown as a former colleague).
struct SubjectOption {
  std::string id;
  std::string name;
  std::string path;
  std::vector<std::optional<std::string>> ownerNames;
};

// Options under one parent path; empty for top-level subjects.
struct OptionGroup {
  std::string parentPath;
  std::vector<SubjectOption> subjects;
};

// The live leaf subjects of the current person's company whose path or one of
// whose owners' names contains `query` (case-insensitively; blank matches
// all), grouped under their parent path in path order.
std::vector<OptionGroup> searchSubjects(const store::State& state, std::string_view query, const Host& host);

// The "not sure" button: keep it when the person alone sorts the catch-all,
// else hand it to its owners (no names: the sorting owners).
struct CatchAllChoice {
  enum class Kind : std::uint8_t { keep, handTo };
  Kind kind = Kind::handTo;
  std::string areaId;
  std::string name;
  std::vector<std::string> ownerNames;  // known active owners, in owner order
};
std::optional<CatchAllChoice> catchAllChoice(const store::State& state);

// The people who receive work put into `area`: its active owners, else its
// active fallback; empty when nobody could receive it.
std::vector<std::string> receivingOwners(const store::State& state, const domain::Area& area);

struct RouteChoice {
  std::string areaId;
  bool suggested = false;       // the subject came from a suggestion
  bool createdSubject = false;  // and was created for this item just now
};

// The sender's choice in a local workspace: the held item routed again into
// the chosen subject, as the Box routes a request whose subject was chosen,
// keeping its id. The event records the choice as the sender's own, which the
// local matcher learns from.
domain::Result chooseSubjectLocally(const store::State& state, const Host& host, const domain::Item& item,
                                    const RouteChoice& choice, std::int64_t now);

// A holder of catch-all work moving it into another subject in a local
// workspace: its receiving owners share it (one alone takes it).
domain::Result moveToSubjectLocally(const store::State& state, const Host& host, const domain::Item& item,
                                    const RouteChoice& choice, std::int64_t now);

}  // namespace veltrin::item::subjects
