// The wire form of the domain records. One reader and one writer serve every
// record so that "absent stays absent, null stays null, unknown members are
// kept" is written once.
#include <algorithm>
#include <type_traits>

#include "veltrin/domain/records.hpp"

namespace veltrin::domain {

namespace {

// ---- Decoding one value of a known C++ type ----

template <class T>
struct Codec;

// Each Codec pairs a read that reports only success, a `what` phrase used in errors, and a write;
// a read that returns false without filling detail gets just the phrase in the message.
template <>
struct Codec<std::string> {
  static constexpr std::string_view what = "a string";
  static bool read(const json::Value& v, std::string& out, std::string&) {
    if (!v.isString()) return false;
    out = *v.asString();
    return true;
  }
  static json::Value write(const std::string& s) { return s; }
};

template <>
struct Codec<bool> {
  static constexpr std::string_view what = "true or false";
  static bool read(const json::Value& v, bool& out, std::string&) {
    if (!v.isBool()) return false;
    out = *v.asBool();
    return true;
  }
  static json::Value write(bool b) { return b; }
};

template <>
struct Codec<std::int64_t> {
  static constexpr std::string_view what = "an integer";
  static bool read(const json::Value& v, std::int64_t& out, std::string&) {
    // A value that is not a number, or whose asInteger gives nothing, is reported as not an
    // integer.
    auto i = v.isNumber() ? v.asInteger() : std::nullopt;
    if (!i) return false;
    out = *i;
    return true;
  }
  static json::Value write(std::int64_t i) { return static_cast<long long>(i); }
};

template <>
struct Codec<json::Object> {
  static constexpr std::string_view what = "an object";
  static bool read(const json::Value& v, json::Object& out, std::string&) {
    if (!v.isObject()) return false;
    out = *v.asObject();
    return true;
  }
  static json::Value write(const json::Object& o) { return o; }
};

// Enums travel as their wire names; a non-string gives an empty detail, while an unknown string
// lists every accepted name.
template <class E>
  requires std::is_enum_v<E>
struct Codec<E> {
  static constexpr std::string_view what = "one of its known values";
  static bool read(const json::Value& v, E& out, std::string& detail) {
    if (!v.isString()) return false;
    auto e = fromWireName<E>(*v.asString());
    if (!e) {
      // For ItemState and the string "closed" the detail reads `"closed" is not one of
      // needs_routing, clarifying, scheduled, open, snoozed, done`, in the array's order.
      detail = "\"" + *v.asString() + "\" is not one of ";
      auto names = wireNames<E>();
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) detail += ", ";
        detail += names[i];
      }
      return false;
    }
    out = *e;
    return true;
  }
  static json::Value write(E e) { return wireName(e); }
};

// Each entry is read with its element's codec and reading stops at the first bad one; out may then
// hold the entries before it, but the Reader's error means no record is returned.
template <class T>
struct Codec<std::vector<T>> {
  static constexpr std::string_view what = "an array";
  static bool read(const json::Value& v, std::vector<T>& out, std::string& detail) {
    const json::Array* array = v.asArray();
    if (!array) return false;
    out.clear();
    out.reserve(array->size());
    for (std::size_t i = 0; i < array->size(); ++i) {
      T element{};
      std::string inner;
      if (!Codec<T>::read((*array)[i], element, inner)) {
        // For watcherIds ["a", 3] this yields "entry 1 must be a string", and any inner detail
        // from the entry is added in parentheses.
        detail = "entry " + std::to_string(i) + " must be " + std::string(Codec<T>::what);
        if (!inner.empty()) detail += " (" + inner + ")";
        return false;
      }
      out.push_back(std::move(element));
    }
    return true;
  }
  static json::Value write(const std::vector<T>& items) {
    json::Array out;
    out.reserve(items.size());
    for (const T& item : items) out.push_back(Codec<T>::write(item));
    return out;
  }
};

// A nested record is read with its own fromJson.
template <class R>
  requires std::is_class_v<R> && requires(const R& r) { toJson(r); }
struct Codec<R> {
  static constexpr std::string_view what = "a record";
  // The nested record's whole error, such as "HistoryOwner: member `count` is missing.", becomes
  // the detail, so the outer message names both the outer and the inner member.
  static bool read(const json::Value& v, R& out, std::string& detail) {
    auto record = fromJson<R>(v);
    if (!record) {
      detail = record.error();
      return false;
    }
    out = std::move(*record);
    return true;
  }
  static json::Value write(const R& r) { return toJson(r); }
};

// ---- Reading a record member by member ----

class Reader {
public:
  // A value that is not an object sets the error at once; every later take then returns null
  // without recording anything, and finish returns this message.
  Reader(const json::Value& value, std::string_view record) : record_(record) {
    object_ = value.asObject();
    if (!object_) error_ = std::string(record) + " must be a JSON object.";
  }

  // A member the wire always carries.
  template <class T>
  void required(std::string_view key, T& out) {
    // A missing member sets the error; a present one of the wrong type sets it in decode.
    const json::Value* v = take(key);
    if (!v) return missing(key);
    decode(key, *v, out);
  }

  // A member the wire always carries, possibly as null.
  template <class T>
  void required(std::string_view key, Nullable<T>& out) {
    // Null clears the value; a present non-null value must decode as T, and on failure out keeps
    // its previous contents.
    const json::Value* v = take(key);
    if (!v) return missing(key);
    if (v->isNull()) {
      out.reset();
      return;
    }
    T value{};
    if (decode(key, *v, value)) out = std::move(value);
  }

  // A member older records may leave out.
  template <class T>
  void optional(std::string_view key, Field<T>& out) {
    // Three outcomes stay distinct: a missing key gives an absent Field, null gives a null Field,
    // and anything else must decode as T.
    const json::Value* v = take(key);
    if (!v) {
      out = Field<T>();
      return;
    }
    if (v->isNull()) {
      out = nullptr;
      return;
    }
    T value{};
    if (decode(key, *v, value)) out = Field<T>(std::move(value));
  }

  // A member of a record's list: optional when the record may leave it out.
  template <class T>
  void operator()(std::string_view key, T& out) {
    // Overload resolution sends Field members to optional and everything else to required, where
    // Nullable members pick the overload that accepts null; one members list thereby reads each
    // member by its declared type.
    required(key, out);
  }
  template <class T>
  void operator()(std::string_view key, Field<T>& out) {
    optional(key, out);
  }

  // The record, with every member not taken kept in `extra`.
  template <class R>
  std::expected<R, std::string> finish(R record) {
    // When error_ is unset the constructor found an object, so object_ is non-null below.
    if (error_) return std::unexpected(*error_);
    // Unknown members are copied into extra in the object's order, and a key already in extra is
    // not added twice, so writing the record back restores them.
    for (const auto& [key, value] : *object_)
      if (std::ranges::find(taken_, key) == taken_.end() && !record.extra.contains(key))
        record.extra.append(key, value);
    return record;
  }

  bool failed() const { return error_.has_value(); }

private:
  // Once any error is set, take returns null, so missing and decode never overwrite the first
  // message; a record with two bad members reports the earlier one in member order.
  const json::Value* take(std::string_view key) {
    if (!object_ || error_) return nullptr;
    // The stored views point at the key literals passed by members, which outlive the Reader.
    taken_.push_back(key);
    return object_->find(key);
  }

  void missing(std::string_view key) {
    if (!error_ && object_) error_ = std::string(record_) + ": member `" + std::string(key) + "` is missing.";
  }

  template <class T>
  bool decode(std::string_view key, const json::Value& v, T& out) {
    std::string detail;
    if (Codec<T>::read(v, out, detail)) return true;
    // A full message looks like "Item: member `state` must be one of its known values (...)." with
    // the codec's detail inside the parentheses when there is one.
    std::string message = std::string(record_) + ": member `" + std::string(key) + "` must be " +
                          std::string(Codec<T>::what);
    if (!detail.empty()) message += " (" + detail + ")";
    error_ = message + ".";
    return false;
  }

  // Views the stringified type name from VELTRIN_RECORD_JSON, a literal, so it outlives every
  // Reader.
  std::string_view record_;
  const json::Object* object_ = nullptr;
  std::optional<std::string> error_;
  std::vector<std::string_view> taken_;
};

// ---- Writing a record member by member ----

class Writer {
public:
  template <class T>
  void put(std::string_view key, const T& value) {
    out_.append(std::string(key), Codec<T>::write(value));
  }
  template <class T>
  void put(std::string_view key, const Nullable<T>& value) {
    // A Nullable member is always written, as null when empty, matching required's Nullable
    // overload on the way in.
    out_.append(std::string(key), value ? Codec<T>::write(*value) : json::Value(nullptr));
  }
  template <class T>
  void put(std::string_view key, const Field<T>& value) {
    // An absent Field writes nothing, so a member missing on read stays missing on write; a null
    // Field writes null.
    if (value.isAbsent()) return;
    out_.append(std::string(key), value.isNull() ? json::Value(nullptr) : Codec<T>::write(*value));
  }
  template <class T>
  void operator()(std::string_view key, const T& value) {
    // put's overloads choose by the member's declared type, as the Reader's overloads do when
    // reading.
    put(key, value);
  }

  // Extra members follow the listed ones; a key already written wins over an extra entry of the
  // same name.
  json::Value finish(const json::Object& extra) {
    for (const auto& [key, value] : extra)
      if (!out_.contains(key)) out_.append(key, value);
    return std::move(out_);
  }

private:
  json::Object out_;
};

// ---- Each record's members, in wire order ----
//
// One list per record serves reading and writing, so the two cannot drift.
// `R` is the record or the const record.

template <class R>
using Record = std::remove_const_t<R>;

// The Reader passes a mutable record and the Writer a const one, so each constraint compares
// Record<R>, which drops the const; the call order here is the member order of written JSON.
template <class V, class R>
  requires std::same_as<Record<R>, HistoryOwner>
void members(V& v, R& o) {
  v("personId", o.personId);
  v("basis", o.basis);
  v("count", o.count);
}

template <class V, class R>
  requires std::same_as<Record<R>, SubjectSuggestion>
void members(V& v, R& s) {
  v("name", s.name);
  v("parentId", s.parentId);
  v("source", s.source);
  v("owners", s.owners);
}

template <class V, class R>
  requires std::same_as<Record<R>, Item>
void members(V& v, R& i) {
  // Adding a member means one line here, placed where it should appear on the wire; reading and
  // writing pick it up together.
  v("id", i.id);
  v("companyId", i.companyId);
  v("visibility", i.visibility);
  v("type", i.type);
  v("body", i.body);
  v("senderId", i.senderId);
  v("ownerId", i.ownerId);
  v("eligibleOwnerIds", i.eligibleOwnerIds);
  v("claimedAt", i.claimedAt);
  v("areaId", i.areaId);
  v("fallbackOwnerId", i.fallbackOwnerId);
  v("state", i.state);
  v("dueAt", i.dueAt);
  v("dueIsInferred", i.dueIsInferred);
  v("urgent", i.urgent);
  v("priority", i.priority);
  v("deliverAt", i.deliverAt);
  v("deliveredAt", i.deliveredAt);
  v("closedAt", i.closedAt);
  v("outcome", i.outcome);
  v("snoozedUntil", i.snoozedUntil);
  v("hasSnoozed", i.hasSnoozed);
  v("hasReopened", i.hasReopened);
  v("routingId", i.routingId);
  v("suggestedSubject", i.suggestedSubject);
  v("watcherIds", i.watcherIds);
  v("version", i.version);
  v("createdAt", i.createdAt);
  v("updatedAt", i.updatedAt);
}

template <class V, class R>
  requires std::same_as<Record<R>, ItemEvent>
void members(V& v, R& e) {
  v("id", e.id);
  v("itemId", e.itemId);
  v("actorId", e.actorId);
  v("kind", e.kind);
  v("body", e.body);
  v("data", e.data);
  v("createdAt", e.createdAt);
}

template <class V, class R>
  requires std::same_as<Record<R>, Area>
void members(V& v, R& a) {
  v("id", a.id);
  v("companyId", a.companyId);
  v("name", a.name);
  v("aliases", a.aliases);
  v("ownerId", a.ownerId);
  v("ownerIds", a.ownerIds);
  v("fallbackId", a.fallbackId);
  v("parentId", a.parentId);
  v("archivedAt", a.archivedAt);
  v("catchAll", a.catchAll);
  v("cadence", a.cadence);
  v("brand", a.brand);
  v("hasHiddenChildren", a.hasHiddenChildren);
}

template <class V, class R>
  requires std::same_as<Record<R>, Person>
void members(V& v, R& p) {
  v("id", p.id);
  v("companyId", p.companyId);
  v("name", p.name);
  v("email", p.email);
  v("role", p.role);
  v("isAdmin", p.isAdmin);
  v("deactivatedAt", p.deactivatedAt);
  v("membershipKind", p.membershipKind);
  v("subjectAccessIds", p.subjectAccessIds);
  v("accessVersion", p.accessVersion);
  v("title", p.title);
  v("avatarVersion", p.avatarVersion);
  v("language", p.language);
  v("joinedAt", p.joinedAt);
}

template <class V, class R>
  requires std::same_as<Record<R>, QuietHours>
void members(V& v, R& q) {
  v("start", q.start);
  v("end", q.end);
}

template <class V, class R>
  requires std::same_as<Record<R>, CompanySettings>
void members(V& v, R& c) {
  v("id", c.id);
  v("name", c.name);
  v("timezone", c.timezone);
  v("batchWindows", c.batchWindows);
  v("quietHours", c.quietHours);
  v("subjectLanguage", c.subjectLanguage);
  v("aiMatching", c.aiMatching);
}

template <class V, class R>
  requires std::same_as<Record<R>, Coverage>
void members(V& v, R& c) {
  v("toAt", c.toAt);
  v("coveredById", c.coveredById);
}

template <class V, class R>
  requires std::same_as<Record<R>, RoutingExample>
void members(V& v, R& e) {
  v("sourceId", e.sourceId);
  v("companyId", e.companyId);
  v("body", e.body);
  v("areaId", e.areaId);
  v("updatedAt", e.updatedAt);
  v("source", e.source);
  v("senderId", e.senderId);
}

template <class V, class R>
  requires std::same_as<Record<R>, AgentRunSummary>
void members(V& v, R& s) {
  v("id", s.id);
  v("itemId", s.itemId);
  v("agentId", s.agentId);
  v("agentName", s.agentName);
  v("state", s.state);
  v("mode", s.mode);
  v("helpState", s.helpState);
}

// The record is default-constructed, filled in member order, then finish either attaches the
// unknown members or returns the first error.
template <class R>
std::expected<R, std::string> read(const json::Value& value, std::string_view name) {
  Reader reader(value, name);
  R record;
  members(reader, record);
  return reader.finish(std::move(record));
}

// Writing cannot fail: every listed member is turned into JSON, absent Fields are skipped and
// extra members are appended.
template <class R>
json::Value write(const R& record) {
  Writer writer;
  members(writer, record);
  return writer.finish(record.extra);
}

}  // namespace

// #R stringifies the type, so errors name the C++ record, as in "Person must be a JSON object.";
// fromJson is a specialization of a template, toJson a plain overload.
#define VELTRIN_RECORD_JSON(R)                                                  \
  template <>                                                                   \
  std::expected<R, std::string> fromJson<R>(const json::Value& value) {         \
    return read<R>(value, #R);                                                  \
  }                                                                             \
  json::Value toJson(const R& record) { return write(record); }

// Each of these eleven records gets a reader and a writer from its members list above.
VELTRIN_RECORD_JSON(HistoryOwner)
VELTRIN_RECORD_JSON(SubjectSuggestion)
VELTRIN_RECORD_JSON(Item)
VELTRIN_RECORD_JSON(ItemEvent)
VELTRIN_RECORD_JSON(Area)
VELTRIN_RECORD_JSON(Person)
VELTRIN_RECORD_JSON(QuietHours)
VELTRIN_RECORD_JSON(CompanySettings)
VELTRIN_RECORD_JSON(Coverage)
VELTRIN_RECORD_JSON(RoutingExample)
VELTRIN_RECORD_JSON(AgentRunSummary)

#undef VELTRIN_RECORD_JSON

}  // namespace veltrin::domain
