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

template <class E>
  requires std::is_enum_v<E>
struct Codec<E> {
  static constexpr std::string_view what = "one of its known values";
  static bool read(const json::Value& v, E& out, std::string& detail) {
    if (!v.isString()) return false;
    auto e = fromWireName<E>(*v.asString());
    if (!e) {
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
  Reader(const json::Value& value, std::string_view record) : record_(record) {
    object_ = value.asObject();
    if (!object_) error_ = std::string(record) + " must be a JSON object.";
  }

  // A member the wire always carries.
  template <class T>
  void required(std::string_view key, T& out) {
    const json::Value* v = take(key);
    if (!v) return missing(key);
    decode(key, *v, out);
  }

  // A member the wire always carries, possibly as null.
  template <class T>
  void required(std::string_view key, Nullable<T>& out) {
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

  // The record, with every member not taken kept in `extra`.
  template <class R>
  std::expected<R, std::string> finish(R record) {
    if (error_) return std::unexpected(*error_);
    for (const auto& [key, value] : *object_)
      if (std::ranges::find(taken_, key) == taken_.end() && !record.extra.contains(key))
        record.extra.append(key, value);
    return record;
  }

  bool failed() const { return error_.has_value(); }

private:
  const json::Value* take(std::string_view key) {
    if (!object_ || error_) return nullptr;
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
    std::string message = std::string(record_) + ": member `" + std::string(key) + "` must be " +
                          std::string(Codec<T>::what);
    if (!detail.empty()) message += " (" + detail + ")";
    error_ = message + ".";
    return false;
  }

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
    out_.append(std::string(key), value ? Codec<T>::write(*value) : json::Value(nullptr));
  }
  template <class T>
  void put(std::string_view key, const Field<T>& value) {
    if (value.isAbsent()) return;
    out_.append(std::string(key), value.isNull() ? json::Value(nullptr) : Codec<T>::write(*value));
  }
  json::Value finish(const json::Object& extra) {
    for (const auto& [key, value] : extra)
      if (!out_.contains(key)) out_.append(key, value);
    return std::move(out_);
  }

private:
  json::Object out_;
};

}  // namespace

// ---- HistoryOwner ----

template <>
std::expected<HistoryOwner, std::string> fromJson<HistoryOwner>(const json::Value& value) {
  Reader r(value, "HistoryOwner");
  HistoryOwner o;
  r.required("personId", o.personId);
  r.required("basis", o.basis);
  r.required("count", o.count);
  return r.finish(std::move(o));
}

json::Value toJson(const HistoryOwner& o) {
  Writer w;
  w.put("personId", o.personId);
  w.put("basis", o.basis);
  w.put("count", o.count);
  return w.finish(o.extra);
}

// ---- SubjectSuggestion ----

template <>
std::expected<SubjectSuggestion, std::string> fromJson<SubjectSuggestion>(const json::Value& value) {
  Reader r(value, "SubjectSuggestion");
  SubjectSuggestion s;
  r.required("name", s.name);
  r.required("parentId", s.parentId);
  r.required("source", s.source);
  r.optional("owners", s.owners);
  return r.finish(std::move(s));
}

json::Value toJson(const SubjectSuggestion& s) {
  Writer w;
  w.put("name", s.name);
  w.put("parentId", s.parentId);
  w.put("source", s.source);
  w.put("owners", s.owners);
  return w.finish(s.extra);
}

// ---- Item ----

template <>
std::expected<Item, std::string> fromJson<Item>(const json::Value& value) {
  Reader r(value, "Item");
  Item i;
  r.required("id", i.id);
  r.required("companyId", i.companyId);
  r.optional("visibility", i.visibility);
  r.required("type", i.type);
  r.required("body", i.body);
  r.required("senderId", i.senderId);
  r.required("ownerId", i.ownerId);
  r.optional("eligibleOwnerIds", i.eligibleOwnerIds);
  r.optional("claimedAt", i.claimedAt);
  r.required("areaId", i.areaId);
  r.required("fallbackOwnerId", i.fallbackOwnerId);
  r.required("state", i.state);
  r.required("dueAt", i.dueAt);
  r.required("dueIsInferred", i.dueIsInferred);
  r.required("urgent", i.urgent);
  r.optional("priority", i.priority);
  r.required("deliverAt", i.deliverAt);
  r.required("deliveredAt", i.deliveredAt);
  r.required("closedAt", i.closedAt);
  r.required("outcome", i.outcome);
  r.required("snoozedUntil", i.snoozedUntil);
  r.required("hasSnoozed", i.hasSnoozed);
  r.required("hasReopened", i.hasReopened);
  r.required("routingId", i.routingId);
  r.optional("suggestedSubject", i.suggestedSubject);
  r.required("watcherIds", i.watcherIds);
  r.required("version", i.version);
  r.required("createdAt", i.createdAt);
  r.required("updatedAt", i.updatedAt);
  return r.finish(std::move(i));
}

json::Value toJson(const Item& i) {
  Writer w;
  w.put("id", i.id);
  w.put("companyId", i.companyId);
  w.put("visibility", i.visibility);
  w.put("type", i.type);
  w.put("body", i.body);
  w.put("senderId", i.senderId);
  w.put("ownerId", i.ownerId);
  w.put("eligibleOwnerIds", i.eligibleOwnerIds);
  w.put("claimedAt", i.claimedAt);
  w.put("areaId", i.areaId);
  w.put("fallbackOwnerId", i.fallbackOwnerId);
  w.put("state", i.state);
  w.put("dueAt", i.dueAt);
  w.put("dueIsInferred", i.dueIsInferred);
  w.put("urgent", i.urgent);
  w.put("priority", i.priority);
  w.put("deliverAt", i.deliverAt);
  w.put("deliveredAt", i.deliveredAt);
  w.put("closedAt", i.closedAt);
  w.put("outcome", i.outcome);
  w.put("snoozedUntil", i.snoozedUntil);
  w.put("hasSnoozed", i.hasSnoozed);
  w.put("hasReopened", i.hasReopened);
  w.put("routingId", i.routingId);
  w.put("suggestedSubject", i.suggestedSubject);
  w.put("watcherIds", i.watcherIds);
  w.put("version", i.version);
  w.put("createdAt", i.createdAt);
  w.put("updatedAt", i.updatedAt);
  return w.finish(i.extra);
}

// ---- ItemEvent ----

template <>
std::expected<ItemEvent, std::string> fromJson<ItemEvent>(const json::Value& value) {
  Reader r(value, "ItemEvent");
  ItemEvent e;
  r.required("id", e.id);
  r.required("itemId", e.itemId);
  r.required("actorId", e.actorId);
  r.required("kind", e.kind);
  r.required("body", e.body);
  r.required("data", e.data);
  r.required("createdAt", e.createdAt);
  return r.finish(std::move(e));
}

json::Value toJson(const ItemEvent& e) {
  Writer w;
  w.put("id", e.id);
  w.put("itemId", e.itemId);
  w.put("actorId", e.actorId);
  w.put("kind", e.kind);
  w.put("body", e.body);
  w.put("data", e.data);
  w.put("createdAt", e.createdAt);
  return w.finish(e.extra);
}

// ---- Area ----

template <>
std::expected<Area, std::string> fromJson<Area>(const json::Value& value) {
  Reader r(value, "Area");
  Area a;
  r.required("id", a.id);
  r.required("companyId", a.companyId);
  r.required("name", a.name);
  r.required("aliases", a.aliases);
  r.required("ownerId", a.ownerId);
  r.optional("ownerIds", a.ownerIds);
  r.required("fallbackId", a.fallbackId);
  r.optional("parentId", a.parentId);
  r.required("archivedAt", a.archivedAt);
  r.optional("catchAll", a.catchAll);
  r.optional("cadence", a.cadence);
  r.optional("brand", a.brand);
  r.optional("hasHiddenChildren", a.hasHiddenChildren);
  return r.finish(std::move(a));
}

json::Value toJson(const Area& a) {
  Writer w;
  w.put("id", a.id);
  w.put("companyId", a.companyId);
  w.put("name", a.name);
  w.put("aliases", a.aliases);
  w.put("ownerId", a.ownerId);
  w.put("ownerIds", a.ownerIds);
  w.put("fallbackId", a.fallbackId);
  w.put("parentId", a.parentId);
  w.put("archivedAt", a.archivedAt);
  w.put("catchAll", a.catchAll);
  w.put("cadence", a.cadence);
  w.put("brand", a.brand);
  w.put("hasHiddenChildren", a.hasHiddenChildren);
  return w.finish(a.extra);
}

// ---- Person ----

template <>
std::expected<Person, std::string> fromJson<Person>(const json::Value& value) {
  Reader r(value, "Person");
  Person p;
  r.required("id", p.id);
  r.required("companyId", p.companyId);
  r.required("name", p.name);
  r.required("email", p.email);
  r.required("role", p.role);
  r.required("isAdmin", p.isAdmin);
  r.required("deactivatedAt", p.deactivatedAt);
  r.optional("membershipKind", p.membershipKind);
  r.optional("subjectAccessIds", p.subjectAccessIds);
  r.optional("accessVersion", p.accessVersion);
  r.optional("title", p.title);
  r.optional("avatarVersion", p.avatarVersion);
  r.optional("language", p.language);
  r.optional("joinedAt", p.joinedAt);
  return r.finish(std::move(p));
}

json::Value toJson(const Person& p) {
  Writer w;
  w.put("id", p.id);
  w.put("companyId", p.companyId);
  w.put("name", p.name);
  w.put("email", p.email);
  w.put("role", p.role);
  w.put("isAdmin", p.isAdmin);
  w.put("deactivatedAt", p.deactivatedAt);
  w.put("membershipKind", p.membershipKind);
  w.put("subjectAccessIds", p.subjectAccessIds);
  w.put("accessVersion", p.accessVersion);
  w.put("title", p.title);
  w.put("avatarVersion", p.avatarVersion);
  w.put("language", p.language);
  w.put("joinedAt", p.joinedAt);
  return w.finish(p.extra);
}

// ---- CompanySettings ----

template <>
std::expected<QuietHours, std::string> fromJson<QuietHours>(const json::Value& value) {
  Reader r(value, "QuietHours");
  QuietHours q;
  r.required("start", q.start);
  r.required("end", q.end);
  return r.finish(std::move(q));
}

json::Value toJson(const QuietHours& q) {
  Writer w;
  w.put("start", q.start);
  w.put("end", q.end);
  return w.finish(q.extra);
}

template <>
std::expected<CompanySettings, std::string> fromJson<CompanySettings>(const json::Value& value) {
  Reader r(value, "CompanySettings");
  CompanySettings c;
  r.required("id", c.id);
  r.required("name", c.name);
  r.required("timezone", c.timezone);
  r.required("batchWindows", c.batchWindows);
  r.optional("quietHours", c.quietHours);
  r.optional("subjectLanguage", c.subjectLanguage);
  r.optional("aiMatching", c.aiMatching);
  return r.finish(std::move(c));
}

json::Value toJson(const CompanySettings& c) {
  Writer w;
  w.put("id", c.id);
  w.put("name", c.name);
  w.put("timezone", c.timezone);
  w.put("batchWindows", c.batchWindows);
  w.put("quietHours", c.quietHours);
  w.put("subjectLanguage", c.subjectLanguage);
  w.put("aiMatching", c.aiMatching);
  return w.finish(c.extra);
}

// ---- Coverage ----

template <>
std::expected<Coverage, std::string> fromJson<Coverage>(const json::Value& value) {
  Reader r(value, "Coverage");
  Coverage c;
  r.required("toAt", c.toAt);
  r.required("coveredById", c.coveredById);
  return r.finish(std::move(c));
}

json::Value toJson(const Coverage& c) {
  Writer w;
  w.put("toAt", c.toAt);
  w.put("coveredById", c.coveredById);
  return w.finish(c.extra);
}

// ---- RoutingExample ----

template <>
std::expected<RoutingExample, std::string> fromJson<RoutingExample>(const json::Value& value) {
  Reader r(value, "RoutingExample");
  RoutingExample e;
  r.required("sourceId", e.sourceId);
  r.required("companyId", e.companyId);
  r.required("body", e.body);
  r.required("areaId", e.areaId);
  r.required("updatedAt", e.updatedAt);
  r.optional("source", e.source);
  r.optional("senderId", e.senderId);
  return r.finish(std::move(e));
}

json::Value toJson(const RoutingExample& e) {
  Writer w;
  w.put("sourceId", e.sourceId);
  w.put("companyId", e.companyId);
  w.put("body", e.body);
  w.put("areaId", e.areaId);
  w.put("updatedAt", e.updatedAt);
  w.put("source", e.source);
  w.put("senderId", e.senderId);
  return w.finish(e.extra);
}

// ---- AgentRunSummary ----

template <>
std::expected<AgentRunSummary, std::string> fromJson<AgentRunSummary>(const json::Value& value) {
  Reader r(value, "AgentRunSummary");
  AgentRunSummary s;
  r.required("id", s.id);
  r.required("itemId", s.itemId);
  r.required("agentId", s.agentId);
  r.required("agentName", s.agentName);
  r.required("state", s.state);
  r.optional("mode", s.mode);
  r.optional("helpState", s.helpState);
  return r.finish(std::move(s));
}

json::Value toJson(const AgentRunSummary& s) {
  Writer w;
  w.put("id", s.id);
  w.put("itemId", s.itemId);
  w.put("agentId", s.agentId);
  w.put("agentName", s.agentName);
  w.put("state", s.state);
  w.put("mode", s.mode);
  w.put("helpState", s.helpState);
  return w.finish(s.extra);
}

}  // namespace veltrin::domain
