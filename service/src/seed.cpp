/*
 * Turns a seed JSON document into a stored company with its people, subjects and one bearer
 * session per person, and writes the issued tokens to a private file. seedCompany checks the whole
 * document first: ids, name, time zone, batch windows, quiet hours, people and subjects, including
 * cross references and duplicates. It then generates every token, and only after that writes all
 * rows inside one storage transaction. Sessions keep only the SHA-256 hex of each token, so the
 * returned map, passed to writeTokenFile, is the only place the tokens themselves appear.
 */
#include "seed.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include <veltrin/domain/records.hpp>
#include <veltrin/ids.hpp>
#include <veltrin/instant.hpp>
#include <veltrin/time/windows.hpp>

#include "api_support.hpp"
#include "secrets.hpp"

namespace veltrin::service {

namespace {

using Refusal = std::unexpected<std::string>;

// The record's id when given (and well formed), else a fresh one.
std::expected<std::string, std::string> idOf(const json::Object& object, std::string_view prefix,
                                             std::int64_t nowMs, const Host& host) {
  // An absent id or a JSON null gets a generated id. Any other value must be a string that
  // isClientId accepts, so {"id": 42} is refused rather than converted.
  const json::Value* id = object.find("id");
  if (!id || id->isNull()) return makeId(prefix, nowMs, host);
  if (!id->asString() || !isClientId(*id->asString()))
    return Refusal("An `id` must be 1 to 120 letters, digits, '_' or '-'.");
  return *id->asString();
}

}  // namespace

std::expected<SeededCompany, std::string> seedCompany(Storage& storage, std::string_view seedJson,
                                                      std::int64_t nowMs, const Host& host) {
  auto parsed = json::parse(seedJson);
  if (!parsed || !parsed->isObject()) return Refusal("The seed file is not a JSON object.");
  // Copied so the checks below can look fields up without touching the parsed value.
  json::Object seed = *parsed->asObject();
  // Formatted once so the company, every person's default join time and every session share the
  // same timestamp.
  const std::string now = formatInstant(nowMs);

  auto companyId = idOf(seed, "co", nowMs, host);
  if (!companyId) return Refusal(companyId.error());
  // A storage error is refused with its message, and a company that already exists is refused by
  // id, because insertCompany below is a plain insert.
  auto existing = storage.company(*companyId);
  if (!existing) return Refusal(existing.error().message);
  if (*existing) return Refusal("A company with the id " + *companyId + " already exists.");

  domain::CompanySettings settings;
  settings.id = *companyId;
  const json::Value* name = seed.find("name");
  if (!name || !name->asString() || name->asString()->empty()) return Refusal("The company needs a `name`.");
  settings.name = *name->asString();
  const json::Value* zone = seed.find("timezone");
  // A missing or non-string timezone falls back to the default rather than being refused;
  // whichever name results must still be known to the host at nowMs.
  settings.timezone = zone && zone->asString() ? *zone->asString() : "Europe/Stockholm";
  if (!host.zoneOffsetMs(settings.timezone, nowMs)) return Refusal("The time zone " + settings.timezone + " is not known.");
  // Each entry must be a string that parseWindow accepts. The text is stored as given, not as
  // parsed.
  if (const json::Value* windows = seed.find("batchWindows")) {
    if (!windows->asArray()) return Refusal("`batchWindows` must be a list of HH:MM times.");
    for (const auto& w : *windows->asArray()) {
      if (!w.asString() || !parseWindow(*w.asString())) return Refusal("`batchWindows` must be a list of HH:MM times.");
      settings.batchWindows.push_back(*w.asString());
    }
  }
  // Both an absent list and an empty one end up with the default windows.
  if (settings.batchWindows.empty())
    settings.batchWindows.assign(DEFAULT_BATCH_WINDOWS.begin(), DEFAULT_BATCH_WINDOWS.end());
  // A null quietHours counts as absent; otherwise both its start and end must parse as windows.
  if (const json::Value* quiet = seed.find("quietHours"); quiet && !quiet->isNull()) {
    auto read = domain::fromJson<domain::QuietHours>(*quiet);
    if (!read || !parseWindow(read->start) || !parseWindow(read->end))
      return Refusal("`quietHours` must be {\"start\": \"HH:MM\", \"end\": \"HH:MM\"}.");
    settings.quietHours = *read;
  }

  std::vector<domain::Person> people;
  // Ids and lowercased e-mails seen so far, used to refuse duplicates within the seed.
  std::set<std::string> personIds;
  std::set<std::string> emails;
  const json::Value* peopleJson = seed.find("people");
  if (!peopleJson || !peopleJson->asArray() || peopleJson->asArray()->empty())
    return Refusal("The company needs a list of `people`.");
  for (const auto& entry : *peopleJson->asArray()) {
    if (!entry.asObject()) return Refusal("Each person must be a JSON object.");
    // Copied so fields can be overwritten and defaulted before the record is read as a Person.
    json::Object object = *entry.asObject();
    auto id = idOf(object, "p", nowMs, host);
    if (!id) return Refusal(id.error());
    // The id and companyId are always overwritten, so a companyId written inside a person in the
    // seed has no effect.
    object.set("id", *id);
    object.set("companyId", *companyId);
    // Missing fields default to no role, active, not an admin, and joined now.
    if (!object.contains("role")) object.set("role", nullptr);
    if (!object.contains("deactivatedAt")) object.set("deactivatedAt", nullptr);
    if (!object.contains("isAdmin")) object.set("isAdmin", false);
    if (!object.contains("joinedAt")) object.set("joinedAt", now);
    auto person = domain::fromJson<domain::Person>(json::Value(std::move(object)));
    if (!person) return Refusal("Person " + *id + ": " + person.error());
    // The e-mail is only required to contain an '@'.
    if (person->name.empty() || person->email.find('@') == std::string::npos)
      return Refusal("Person " + *id + " needs a `name` and an `email`.");
    if (!personIds.insert(person->id).second) return Refusal("Two people share the id " + person->id + ".");
    std::string email = person->email;
    std::ranges::transform(email, email.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!emails.insert(email).second) return Refusal("Two people share the e-mail address " + person->email + ".");
    people.push_back(std::move(*person));
  }

  std::vector<domain::Area> subjects;
  std::set<std::string> subjectIds;
  // Subjects are optional, unlike people.
  if (const json::Value* subjectsJson = seed.find("subjects")) {
    if (!subjectsJson->asArray()) return Refusal("`subjects` must be a list.");
    for (const auto& entry : *subjectsJson->asArray()) {
      if (!entry.asObject()) return Refusal("Each subject must be a JSON object.");
      json::Object object = *entry.asObject();
      auto id = idOf(object, "a", nowMs, host);
      if (!id) return Refusal(id.error());
      object.set("id", *id);
      object.set("companyId", *companyId);
      if (!object.contains("aliases")) object.set("aliases", json::Array{});
      if (!object.contains("fallbackId")) object.set("fallbackId", nullptr);
      if (!object.contains("archivedAt")) object.set("archivedAt", nullptr);
      // `ownerId` is always the first of `ownerIds`.
      if (const json::Value* owners = object.find("ownerIds"); owners && owners->asArray() && !owners->asArray()->empty())
        object.set("ownerId", owners->asArray()->front());
      else if (!object.contains("ownerId"))
        object.set("ownerId", nullptr);
      // Owners and the fallback are checked against the ids of people in this seed, so a subject
      // may only name people defined in the same document.
      auto area = domain::fromJson<domain::Area>(json::Value(std::move(object)));
      if (!area) return Refusal("Subject " + *id + ": " + area.error());
      if (area->name.empty()) return Refusal("Subject " + *id + " needs a `name`.");
      if (!subjectIds.insert(area->id).second) return Refusal("Two subjects share the id " + area->id + ".");
      for (const auto& owner : domain::areaOwners(*area))
        if (!personIds.contains(owner)) return Refusal("Subject " + area->id + " names an unknown owner " + owner + ".");
      if (area->fallbackId && !personIds.contains(*area->fallbackId))
        return Refusal("Subject " + area->id + " names an unknown backup person.");
      subjects.push_back(std::move(*area));
    }
  }
  // Parents are checked only after every subject has been read, so a subject may name a parent
  // that appears later in the list.
  for (const auto& area : subjects)
    if (area.parentId.hasValue() && !subjectIds.contains(*area.parentId))
      return Refusal("Subject " + area.id + " sits under an unknown subject.");

  SeededCompany seeded{*companyId, {}};
  // Tokens are made before the transaction, so a failing token source refuses the seed before
  // anything is written.
  for (const auto& person : people) {
    auto token = newToken();
    if (!token) return Refusal(token.error());
    seeded.tokens[person.id] = std::move(*token);
  }

  // The change cursor, map sequence and settings sequence all start at 1, and people and subjects
  // are stored at version 1. The first failing write returns its error and ends the work.
  auto stored = storage.transaction([&]() -> Stored<void> {
    CompanyRow company{*companyId, settings, 1, 1, 1, now};
    if (auto done = storage.insertCompany(company); !done) return done;
    for (const auto& person : people)
      if (auto done = storage.putPerson(person, 1); !done) return done;
    for (const auto& area : subjects)
      if (auto done = storage.putSubject(area, 1); !done) return done;
    for (const auto& [personId, token] : seeded.tokens)
      if (auto done = storage.insertSession(SessionRow{sha256Hex(token), *companyId, personId, now, ""}); !done)
        return done;
    return {};
  });
  if (!stored) return Refusal(stored.error().message);
  return seeded;
}

std::expected<void, std::string> writeTokenFile(const std::filesystem::path& file,
                                                const std::map<std::string, std::string>& tokens) {
  // The map iterates in person-id order, so the file lists people sorted by id.
  json::Object object;
  for (const auto& [personId, token] : tokens) object.append(personId, token);
  std::string text = json::dump(object) + "\n";
  std::filesystem::path temporary = file;
  // mkstemp needs the trailing six X characters and replaces them in `pattern`, which then holds
  // the real temporary name. The file sits beside the target so that the rename below stays within
  // one directory.
  temporary += ".tmp-XXXXXX";
  std::string pattern = temporary.string();
  int fd = ::mkstemp(pattern.data());  // created 0600
  if (fd < 0) return std::unexpected("Cannot write " + file.string() + ".");
  // The mode is set explicitly as well, whatever mkstemp created.
  bool ok = ::fchmod(fd, 0600) == 0;
  std::size_t written = 0;
  // Loops over partial writes. A zero or negative return stops the loop, so it cannot spin
  // forever.
  while (ok && written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) ok = false;
    else written += static_cast<std::size_t>(n);
  }
  // Flushed before the rename so the new name never points at contents that are not yet on disk.
  ok = ok && ::fsync(fd) == 0;
  // close is evaluated before `ok`, so the descriptor is closed even after an earlier failure.
  ok = ::close(fd) == 0 && ok;
  // rename replaces the target in one step. On any failure the temporary file is removed and the
  // target is left unchanged.
  if (ok && ::rename(pattern.c_str(), file.c_str()) == 0) return {};
  ::unlink(pattern.c_str());
  return std::unexpected("Cannot write " + file.string() + ".");
}

}  // namespace veltrin::service
