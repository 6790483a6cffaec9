// Creating a subject: the draft check every new subject passes, the local
// workspace's add, and creating one for an unrouted item so that a retry
// after any failure or restart reuses the same subject instead of making a
// second one. The `subjectCreations` record (one per account and item) is
// what makes that retry safe.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/host.hpp"
#include "veltrin/json.hpp"
#include "veltrin/store/state.hpp"

namespace veltrin::item::subjects {

inline constexpr std::size_t SUBJECT_NAME_MAX = 60;
inline constexpr std::size_t SUBJECT_OWNERS_MAX = 100;

inline constexpr std::string_view NAME_OR_OWNERS_INVALID =
    "Use a subject name of up to 60 characters and between 1 and 100 owners.";
inline constexpr std::string_view OWNERS_NOT_ACTIVE = "Choose active owners from this company.";
inline constexpr std::string_view NAME_TAKEN_IN_GROUP = "A subject with this name already exists in this group.";
inline constexpr std::string_view ONLY_AUTHOR_CREATES = "Only the author can create a subject for this unrouted item.";
inline constexpr std::string_view PLACE_NOT_ALLOWED = "The subject could not be saved. Try again.";

struct SubjectDraft {
  std::string id;                      // made once, before the first attempt
  std::string name;
  std::optional<std::string> parentId;  // none: top level
  std::vector<std::string> ownerIds;
  bool allowUnowned = false;
};

// The first sentence the draft breaks, or none when it may be added.
std::optional<std::string> draftProblem(const store::State& state, const SubjectDraft& draft, const Host& host);

// The live top-level subject named like `name` (case-insensitively), which
// the form offers to use instead of making a twin.
const domain::Area* topLevelNamed(const store::State& state, std::string_view name, const Host& host);

// The subject a valid draft becomes in a local workspace. Nobody owning it
// makes the person adding it its fallback, so its work still reaches someone.
std::expected<domain::Area, std::string> addSubjectLocally(const store::State& state, const SubjectDraft& draft,
                                                           const Host& host);

// ---- Creating one for an unrouted item ----

struct CreationRecord {
  std::string itemId;
  std::string companyId;
  std::string personId;
  std::string id;  // the new subject's id
  std::string name;
  std::vector<std::string> ownerIds;
  bool created = false;
};

json::Value toJson(const CreationRecord& record);
std::optional<CreationRecord> creationRecordFromJson(const json::Value& value);
// The current person's record for the item, if an earlier attempt left one.
std::optional<CreationRecord> creationRecord(const store::State& state, std::string_view itemId);

// Whether the current person may create a subject for this item: a member,
// its sender, while it needs a subject.
bool mayCreateSubjectFor(const store::State& state, const domain::Item& item);

// One step of the creation, decided from the state:
// - `done`: the subject exists; choose `areaId` for the item;
// - `write`: save `patch` (the record, not created yet), then `finish`;
// - `refused`: `refusal` says why; `patch`, when set, drops a record that can
//   never succeed and must be saved too.
struct CreationStep {
  enum class Kind : std::uint8_t { done, write, refused };
  Kind kind = Kind::refused;
  std::string areaId;
  std::string refusal;
  std::optional<json::Object> patch;
};

// Starts (or resumes) creating `draft` for the item. A recorded earlier
// attempt wins over the draft: its name and owners are frozen.
CreationStep beginCreation(const store::State& state, std::string_view itemId, const SubjectDraft& draft,
                           const Host& host);
// Adds the recorded subject and marks the record created, in one patch.
CreationStep finishCreation(const store::State& state, std::string_view itemId, const Host& host);

}  // namespace veltrin::item::subjects
