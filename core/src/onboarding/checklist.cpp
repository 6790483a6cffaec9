/*
 * Keeps onboarding checklist progress as a plain value: the keys marked done plus dismissed and
 * finished flags. checklistFromJson and toJson move that value to and from JSON, startChecklist
 * creates a fresh one, and markDone returns an updated copy together with whether this call
 * completed it. checklistView combines a state with outside facts to decide which rows appear,
 * which are done and which one is open. No function keeps state of its own, so callers must store
 * whatever state these functions return.
 */
#include "veltrin/onboarding/checklist.hpp"

#include <algorithm>

namespace veltrin::onboarding {

namespace {

bool isKey(std::string_view key) { return std::ranges::find(kChecklistKeys, key) != kChecklistKeys.end(); }

bool contains(const std::vector<std::string>& list, std::string_view key) {
  return std::ranges::find(list, key) != list.end();
}

}  // namespace

std::expected<ChecklistState, std::string> checklistFromJson(const json::Value& value) {
  if (!value.isObject()) return std::unexpected(std::string("The checklist must be an object."));
  ChecklistState state;
  // Entries in "done" that are not strings, not known keys or already present are dropped without
  // error, so stored JSON with stray entries still loads; a missing or non-array "done" gives an
  // empty list.
  if (const json::Value* done = value.get("done"); done && done->isArray())
    for (const json::Value& key : *done->asArray())
      if (key.isString() && isKey(*key.asString()) && !contains(state.done, *key.asString()))
        state.done.push_back(*key.asString());
  // A flag that is present but not a boolean reads as false rather than failing the load.
  if (const json::Value* v = value.get("dismissed")) state.dismissed = v->asBool().value_or(false);
  if (const json::Value* v = value.get("finished")) state.finished = v->asBool().value_or(false);
  return state;
}

json::Value toJson(const ChecklistState& state) {
  json::Array done;
  for (const std::string& key : state.done) done.push_back(json::Value(key));
  return json::Object{{"done", std::move(done)}, {"dismissed", state.dismissed}, {"finished", state.finished}};
}

ChecklistState startChecklist(bool detailed) {
  ChecklistState state;
  // A detailed start begins with "subjects" and "delivery" already counted as done.
  if (detailed) state.done = {"subjects", "delivery"};
  return state;
}

ChecklistView checklistView(const std::optional<ChecklistState>& state, const ChecklistFacts& facts) {
  ChecklistView view;
  // A missing state, a dismissed checklist or facts without mayManage all yield the default view.
  if (!state || state->dismissed || !facts.mayManage) return view;
  for (std::string_view key : kChecklistKeys) {
    // The "talk" row appears only when talks are offered and someone else has joined, and
    // "connect" appears only with a session.
    if (key == "talk" && !(facts.talksOffered && facts.otherJoined)) continue;
    if (key == "connect" && !facts.hasSession) continue;
    view.rows.emplace_back(key);
    if (contains(state->done, key)) view.doneRows.emplace_back(key);
  }
  view.allSet = state->finished;
  // openRow is the first visible row not yet done, never "talk"; it stays unset when every other
  // visible row is done.
  for (const std::string& key : view.rows)
    if (key != "talk" && !contains(state->done, key)) {
      view.openRow = key;
      break;
    }
  // The checklist is hidden while filtering or once every visible row is done.
  view.shown = !facts.filtering && view.doneRows.size() < view.rows.size();
  return view;
}

Marked markDone(ChecklistState state, std::string_view key) {
  if (!isKey(key)) return {std::move(state), false};
  if (!contains(state.done, key)) state.done.emplace_back(key);
  // justFinished is true only on the call that first completes all required keys, so marking again
  // afterwards returns false; an unknown key returns the state unchanged with false.
  bool required = std::ranges::all_of(kRequiredKeys, [&](std::string_view k) { return contains(state.done, k); });
  bool justFinished = required && !state.finished;
  if (justFinished) state.finished = true;
  return {std::move(state), justFinished};
}

}  // namespace veltrin::onboarding
