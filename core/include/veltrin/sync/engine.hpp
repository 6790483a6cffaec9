// `ConnectedSync`: the engine between the store and the service, one per
// signed-in session. It does no I/O and never reads the clock. The host feeds
// it the clock, the answers to the requests it asked for, the outcome of
// saves and the live channel's events, and takes from it what to do next
// (`takeCommands`) and when to call again (`nextWakeMs`).
//
// A tick: finish a pending privacy clean-up, pick the one operation to send,
// save the workspace, send it, settle its answer, pull when due, schedule
// reply receipts. A tick spans several host round trips; it is never
// interleaved with another tick, and live frames that arrive meanwhile only
// ask for a pull.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <functional>
#include <vector>

#include "veltrin/json.hpp"
#include "veltrin/store/persisted.hpp"
#include "veltrin/store/store.hpp"
#include "veltrin/sync/answers.hpp"
#include "veltrin/sync/merge.hpp"
#include "veltrin/sync/outbox.hpp"

namespace veltrin::sync {

inline constexpr std::int64_t TICK_MS = 1'000;
inline constexpr std::int64_t DEFAULT_PULL_MS = 15'000;
inline constexpr std::int64_t REQUEST_DEADLINE_MS = 30'000;
inline constexpr std::int64_t RECEIPT_WAIT_MS = 1'000;
inline constexpr std::int64_t RECEIPT_RETRY_MS = 5'000;
inline constexpr std::size_t RECEIPT_BATCH = 100;
inline constexpr std::int64_t BACKOFF_MS[] = {1'000, 2'000, 4'000, 8'000, 16'000, 30'000};
inline constexpr std::int64_t BACKOFF_JITTER_MS = 500;

// Something the host must do.
struct Command {
  enum class Kind {
    request,         // perform an HTTP request; answer with `answer(ticket, …)`
    save,            // save the workspace; answer with `saved(ticket, ok)`
    openLive,        // open the live channel at `url` with `protocol`
    closeLive,       // close the live channel
    message,         // show `text` once
    sessionExpired,  // the session ended: sign out of this company
    linkItems,       // readable item ids for a waiting item or review link
    talk,            // a talk changed: dispatch `veltrin:talk` with `data`
  };
  Kind kind = Kind::request;
  std::uint64_t ticket = 0;
  std::string method;  // request: GET or POST
  std::string path;    // request: path and query; openLive: the address
  json::Value body;    // request: the JSON body (null: none)
  json::Object headers;  // request: extra headers (file uploads)
  std::optional<std::string> rawBase64;  // request: a file's bytes as the body
  std::int64_t deadlineMs = 0;  // request: no answer by then counts as a network failure
  std::string text;    // message; openLive: the subprotocol
  json::Value data;    // linkItems: ids; talk: {talkId, notify}
};

// An HTTP answer: `status` 0 when the network failed; `body` null when it
// was not JSON.
struct Answer {
  int status = 0;
  json::Value body;
};

struct Options {
  std::string apiBase;  // the service address, without a trailing slash
  bool linkWaiting = false;  // an item or review link waits for the first snapshot
};

class ConnectedSync {
public:
  ConnectedSync(store::Store& store, store::Session session, Options options = {});

  void start(std::int64_t nowMs);
  void stop();
  bool running() const { return started_ && !stopped_; }

  // Timers, deadlines, and changes the screens made to the outbox.
  void wake(std::int64_t nowMs);
  // Focus, back online, page visible: pull at the next tick.
  void refresh(std::int64_t nowMs);
  void answer(std::uint64_t ticket, const Answer& answer, std::int64_t nowMs);
  void saved(std::uint64_t ticket, bool ok, std::int64_t nowMs);
  void liveOpened(std::int64_t nowMs);
  void liveClosed(std::int64_t nowMs);
  void liveMessage(const json::Value& message, std::int64_t nowMs);

  // The attention panel's choices for an operation with an error.
  store::Done tryAgain(std::string_view operationId, std::int64_t nowMs);
  store::Done discard(std::string_view operationId, std::int64_t nowMs);
  store::Done chooseClarification(std::string_view operationId, std::string_view areaId, std::int64_t nowMs);

  std::vector<Command> takeCommands();
  std::optional<std::int64_t> nextWakeMs() const;
  bool busy() const { return phase_ != Phase::idle; }
  std::int64_t pullIntervalMs() const { return pullIntervalMs_; }

private:
  enum class Phase { idle, cleanup, saveBeforeSend, sending, pulling, afterPullSave };
  enum class Purpose { capabilities, send, pull, receipts };
  struct Outstanding {
    Purpose purpose;
    std::int64_t deadlineMs;
  };

  // Tick steps.
  void beginTick(std::int64_t now);
  void chooseOperation(std::int64_t now);
  void sendChosen(std::int64_t now);
  void pullIfDue(std::int64_t now);
  void endTick(std::int64_t now);

  // Answers.
  void settleSend(const Answer& a, std::int64_t now);
  void settleCreate(const store::PendingOp& op, const CreateAnswer& a, std::int64_t now);
  void settleOps(const store::PendingOp& op, const OpsAnswer& a, std::int64_t now);
  void settlePull(const Answer& a, std::int64_t now);
  void settleCapabilities(const Answer& a, std::int64_t now);
  void settleReceipts(const Answer& a, std::int64_t now);
  // Merges a sync answer; false when nothing could be merged.
  bool merge(const SyncAnswer& answer, const std::optional<std::string>& acknowledgedId, std::int64_t ackCursor);
  void takeResultItem(const domain::Item& item, bool onlyUnprotected);

  // Outbox changes.
  void fail(const std::string& operationId, std::string_view text);
  void updateOp(const std::string& operationId, const std::function<void(store::PendingOp&)>& change);
  void removeOp(const std::string& operationId);
  void markTransient();
  void revertClaim(const store::PendingOp& op);
  void revertReaction(const store::PendingOp& op);
  void setStatus(std::string_view status);
  void endSession();

  // Receipts.
  void scheduleReceipts(std::int64_t now);
  void sendReceipts(std::int64_t now);
  void receiptsSaved(bool ok, std::int64_t now);

  // Plumbing.
  std::uint64_t request(Purpose purpose, std::string method, std::string path, json::Value body, std::int64_t now,
                        json::Object headers = {}, std::optional<std::string> raw = std::nullopt);
  std::uint64_t save();
  void openLive();
  void noticeStoreChanges(std::int64_t now);
  // Every change the engine makes goes through here, so its own changes are
  // not mistaken for the screens' changes to the outbox.
  void write(const store::Patch& patch);
  void rememberOutbox();
  // A tick now, or right after the running one.
  void sendSoon(std::int64_t now);
  std::int64_t pullSince() const;
  bool storeIsMine() const;
  std::optional<std::string> firstAcknowledged(std::int64_t* cursor) const;

  store::Store& store_;
  store::Session session_;
  Account account_;
  Options options_;
  std::vector<Command> commands_;
  std::uint64_t nextTicket_ = 1;
  std::unordered_map<std::uint64_t, Outstanding> outstanding_;

  bool started_ = false;
  bool stopped_ = false;
  Phase phase_ = Phase::idle;
  std::uint64_t phaseTicket_ = 0;
  int cleanupSavesLeft_ = 0;
  std::string chosenId_;
  bool chosenLeft_ = false;
  bool forcePull_ = false;
  bool drainRequested_ = false;
  bool pulledThisTick_ = false;
  // Items whose service copy a pending operation kept out of an answer.
  std::unordered_set<std::string> staleItems_;
  std::uint64_t refreshRequested_ = 0;
  std::uint64_t refreshApplied_ = 0;
  std::uint64_t refreshServing_ = 0;
  std::optional<std::int64_t> lastPullMs_;
  std::int64_t pullIntervalMs_ = DEFAULT_PULL_MS;
  std::int64_t nextTickMs_ = 0;
  ConfirmedCreations confirmedCreations_;

  // Receipts.
  bool receiptsBusy_ = false;
  bool receiptsRequested_ = false;
  std::optional<std::int64_t> receiptsAtMs_;
  std::uint64_t receiptsSaveTicket_ = 0;
  std::vector<std::string> receiptBatch_;
  std::string receiptKind_;

  // Live channel.
  bool liveWanted_ = false;
  bool liveOpen_ = false;
  int liveAttempts_ = 0;
  std::optional<std::int64_t> liveReconnectMs_;

  // The outbox as last seen, to notice new entries and cleared errors.
  std::uint64_t seenRevision_ = 0;
  std::unordered_map<std::string, bool> seenOps_;  // id -> had an error
  std::vector<std::string> seenReadRequests_;
};

}  // namespace veltrin::sync
