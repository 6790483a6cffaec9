/*
 * Reads typed members out of a method's JSON argument. Each reader gives either the value or a
 * one-sentence English refusal that names the key. A missing member and a member of the wrong type
 * get the same message. The optional readers instead take a missing member or null as an empty
 * value, and refuse only a present value of another type.
 */
#include "veltrin/args.hpp"

namespace veltrin::args {

namespace {

// Builds the shared refusal: key `limit` with kind "an integer" gives "Argument `limit` must be an
// integer."
std::unexpected<std::string> wrong(std::string_view key, std::string_view kind) {
  return std::unexpected("Argument `" + std::string(key) + "` must be " + std::string(kind) + ".");
}

}  // namespace

Got<const json::Object*> object(const json::Value& arg) {
  if (const json::Object* o = arg.asObject()) return o;
  return std::unexpected(std::string("The argument must be a JSON object."));
}

Got<std::string> string(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  if (!v || !v->isString()) return wrong(key, "a string");
  return *v->asString();
}

Got<std::int64_t> integer(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  // A number that asInteger does not return as an integer falls through to the same refusal as a
  // missing key.
  if (v && v->isNumber())
    if (auto i = v->asInteger()) return *i;
  return wrong(key, "an integer");
}

Got<double> number(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  if (!v || !v->isNumber()) return wrong(key, "a number");
  return *v->asNumber();
}

Got<bool> boolean(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  if (!v || !v->isBool()) return wrong(key, "true or false");
  return *v->asBool();
}

Got<const json::Array*> array(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  if (!v || !v->isArray()) return wrong(key, "an array");
  return v->asArray();
}

Got<std::optional<std::string>> optionalString(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  if (!v || v->isNull()) return std::optional<std::string>();
  if (!v->isString()) return wrong(key, "a string or null");
  return std::optional<std::string>(*v->asString());
}

Got<std::optional<std::int64_t>> optionalInteger(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  if (!v || v->isNull()) return std::optional<std::int64_t>();
  if (v->isNumber())
    if (auto i = v->asInteger()) return std::optional<std::int64_t>(*i);
  return wrong(key, "an integer or null");
}

}  // namespace veltrin::args
