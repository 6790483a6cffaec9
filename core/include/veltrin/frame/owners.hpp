// Setting a subject's owners: the checks every workspace runs, and the local
// workspace's own rules and change.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"

namespace veltrin::frame {

// Refusals name their entry in the words table's `err` section.
enum class OwnersRefusal : std::uint8_t { membersOnly, grantAccessFirst, ownersOnly, lastOwnerOfPrivate };
std::string_view refusalKey(OwnersRefusal refusal);

// Whether `meId` is a member (a collaborator may not change the company).
bool isMember(const std::vector<domain::Person>& people, std::string_view meId);

// The first two checks of every workspace: members only, then collaborators
// chosen as owners must have access to the subject. Answers the ids without
// repeats, in their first order.
std::expected<std::vector<std::string>, OwnersRefusal> checkOwners(const std::vector<domain::Person>& people,
                                                                  std::string_view meId, std::string_view areaId,
                                                                  const std::vector<std::string>& personIds);

// The local workspace's change: private work keeps its owners in charge. Answers
// the subject with its new owners (and, with none left, a fallback).
std::expected<domain::Area, OwnersRefusal> setOwnersLocally(const domain::Area& area,
                                                           const std::vector<domain::Item>& items,
                                                           std::string_view meId,
                                                           const std::vector<std::string>& ownerIds);

}  // namespace veltrin::frame
