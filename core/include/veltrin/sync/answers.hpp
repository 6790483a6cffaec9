// The service's answers the synchroniser acts on, read strictly. A 2xx answer
// whose body does not have the expected shape (a proxy's page, a truncated
// body) is not a success: the reader gives an error and the engine treats the
// request as failed for now and sends it again later.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/json.hpp"

namespace veltrin::sync {

// GET /sync, and the optional `sync` part of POST /ops.
struct SyncAnswer {
  std::int64_t cursor = 0;
  bool snapshot = false;
  std::vector<domain::Item> items;
  std::vector<domain::ItemEvent> events;
  std::optional<std::vector<domain::Area>> areas;    // `map` not null
  std::optional<std::vector<domain::Person>> people;  // `map` not null
  std::optional<json::Value> settings;               // not null
  std::optional<json::Value> companyLogoVersion;     // present (text or null)
  std::optional<std::vector<std::string>> readableItemIds;
  std::vector<std::string> orderedItemIds;
  std::vector<std::string> pinnedItemIds;
  json::Array notifications;
  std::optional<json::Array> replyReceipts;
  std::vector<std::string> receivedReplyIds;
  std::vector<std::string> readReplyIds;
  std::optional<json::Array> reactions;
  std::optional<json::Array> agentRuns;
  std::optional<json::Array> placementSuggestions;
  std::optional<json::Array> subjectSplits;
};

// One operation's result in POST /ops.
struct OpResult {
  std::string id;
  std::string status;  // applied, duplicate, superseded, refused
  std::optional<domain::Item> item;
  std::optional<std::string> reason;
};

struct OpsAnswer {
  OpResult result;  // the result for the operation that was sent
  std::int64_t cursor = 0;
  std::optional<SyncAnswer> sync;
};

// POST /items.
struct CreateAnswer {
  std::string kind;  // routed, held, clarify, refused
  std::optional<domain::Item> item;
  std::optional<std::string> reason;
  json::Value question;  // clarify: the question text
  json::Array options;   // clarify: {label, areaId}
};

struct Capabilities {
  bool websocket = false;
  std::int64_t pollIntervalMs = 15'000;
  bool attachments = false;
  std::optional<std::int64_t> maxAttachmentBytes;
  std::optional<std::string> routingMode;
  std::optional<bool> aiRoutingAvailable;
  std::optional<bool> aiMatchingPaused;
};

// A live channel `events` frame.
struct LiveFrame {
  std::int64_t prevCursor = 0;
  std::int64_t cursor = 0;
  std::vector<domain::Item> items;
  std::vector<domain::ItemEvent> events;
};

std::expected<SyncAnswer, std::string> readSyncAnswer(const json::Value& body);
// `operationId` names the result to find among `results`.
std::expected<OpsAnswer, std::string> readOpsAnswer(const json::Value& body, std::string_view operationId);
std::expected<CreateAnswer, std::string> readCreateAnswer(const json::Value& body);
std::expected<Capabilities, std::string> readCapabilities(const json::Value& body);
std::expected<LiveFrame, std::string> readLiveFrame(const json::Value& message);
// The `accepted` ids of POST /reply-receipts.
std::expected<std::vector<std::string>, std::string> readAcceptedReceipts(const json::Value& body);

}  // namespace veltrin::sync
