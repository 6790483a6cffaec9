// Files of items: uploads as the raw request body, stored under their
// attachment id (the person's file name is only data), and downloads whole or
// in 3 MiB pieces, each for people who may read the item.
#include <algorithm>

#include <veltrin/instant.hpp>

#include "api.hpp"
#include "api_support.hpp"
#include "responses.hpp"

namespace veltrin::service {

namespace {

// 3 × 1024 × 1024 bytes. Piece `n` covers bytes from `n × kPieceBytes` up to the next piece or the
// file's end.
constexpr std::int64_t kPieceBytes = 3'145'728;
// Used both for a missing file and for one the caller may not read, so the two cases answer the
// same.
constexpr std::string_view kNoFile = "This file is not available.";

// An absent header comes back as empty text, so later checks see "" and not a missing value.
std::string headerOf(const Request& request, std::string_view name) {
  auto it = request.find(name);
  return it == request.end() ? std::string() : std::string(it->value());
}

// A readable file name from the percent-encoded header: control characters
// and path separators become spaces' kin, so the name can never act as a path
// anywhere it is later written.
std::optional<std::string> fileNameOf(std::string_view header) {
  auto decoded = percentDecode(header);
  if (!decoded) return std::nullopt;
  std::string name;
  for (unsigned char c : *decoded) {
    // Control bytes and DEL are dropped, not replaced, so "a\tb" becomes "ab".
    if (c < 0x20 || c == 0x7F) continue;
    name += (c == '/' || c == '\\') ? '_' : static_cast<char>(c);
  }
  while (!name.empty() && (name.front() == ' ' || name.front() == '.')) name.erase(name.begin());
  // The limit counts bytes after cleanup, so a longer name is refused rather than cut.
  if (name.size() > 255) return std::nullopt;
  // A name that cleanup left empty, such as "...", is stored as "file".
  if (name.empty()) name = "file";
  return name;
}

// A media type of the plain form type/subtype; anything else is stored as
// bytes without a claim.
std::string contentTypeOf(std::string_view header) {
  // Parameters after ';' are dropped, so "text/plain; charset=utf-8" is stored as "text/plain".
  // Leading spaces are not trimmed, so such a type fails the check below.
  std::string_view type = header.substr(0, header.find(';'));
  while (!type.empty() && type.back() == ' ') type.remove_suffix(1);
  // Exactly one '/' and only letters, digits and "/-+." pass, so "image/svg+xml" is kept and
  // "text/plain/x" falls back.
  bool plain = !type.empty() && type.size() <= 100 && std::ranges::count(type, '/') == 1 &&
               std::ranges::all_of(type, [](char c) {
                 return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '-' || c == '+' || c == '.';
               });
  return plain ? std::string(type) : std::string("application/octet-stream");
}

// `bytes` is cast to long long because that is the integer type the JSON object is built with
// here.
json::Object attachmentJson(const AttachmentRow& a) {
  return json::Object{{"id", a.id},
                      {"itemId", a.itemId},
                      {"filename", a.filename},
                      {"bytes", static_cast<long long>(a.bytes)},
                      {"contentType", a.contentType},
                      {"uploadedAt", a.uploadedAt}};
}

// Content-Disposition with an ASCII fallback and the exact name in UTF-8.
std::string dispositionOf(std::string_view filename) {
  std::string ascii;
  std::string encoded;
  static constexpr char hex[] = "0123456789ABCDEF";
  for (unsigned char c : filename) {
    // The quoted fallback must not break its quotes, so non-printable bytes, '"' and '\' become
    // '_'. Each byte is handled alone, so "é" (UTF-8 C3 A9) gives "__".
    ascii += (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') ? static_cast<char>(c) : '_';
    // The same byte goes percent-encoded into filename*, so "é" gives "%C3%A9" and a space gives
    // "%20".
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += hex[c >> 4];
      encoded += hex[c & 0xF];
    }
  }
  return "attachment; filename=\"" + ascii + "\"; filename*=UTF-8''" + encoded;
}

}  // namespace

// A file may be read by whoever may read its item; before the item exists
// (a file sent ahead of its request) only by the person who sent it.
Stored<bool> Api::mayReadAttachment(const Caller& caller, const AttachmentRow& attachment) {
  // Storage errors from the item lookup are passed up rather than read as a refusal.
  auto item = storage_.item(caller.companyId(), attachment.itemId);
  if (!item) return std::unexpected(item.error());
  // No item yet: only the uploader may read the file.
  if (!*item) return attachment.personId == caller.personId();
  return caller.view.canRead(**item, caller.personId());
}

Response Api::upload(const Request& request) {
  auto caller = authenticate(request);
  if (!caller) return std::move(caller.error());
  // Ids come from headers because the body is the file itself.
  std::string itemId = headerOf(request, "x-item-id");
  std::string id = headerOf(request, "x-attachment-id");
  if (!isClientId(itemId) || !isClientId(id))
    return errorResponse(request, http::status::bad_request, "A file needs its item and attachment ids.");
  auto filename = fileNameOf(headerOf(request, "x-filename"));
  if (!filename) return errorResponse(request, http::status::bad_request, "That file name cannot be used.");
  // The size check runs before any storage lookup.
  if (request.body().size() > MAX_UPLOAD_BYTES)
    return errorResponse(request, http::status::payload_too_large, "A file can be at most 25 MB.");

  auto item = storage_.item(caller->companyId(), itemId);
  if (!item) return storageFailure(request, item.error());
  // A missing item is allowed, so a file can arrive before its item. An existing item the caller
  // cannot read answers as not found.
  if (*item && !caller->view.canRead(**item, caller->personId()))
    return errorResponse(request, http::status::not_found, "This item is no longer available.");

  // This row is only compared and echoed back, and its data is not read here.
  auto existing = storage_.attachment(caller->companyId(), id, false);
  if (!existing) return storageFailure(request, existing.error());
  if (*existing) {
    // The same upload sent again answers with what was stored the first time.
    if ((*existing)->personId != caller->personId() || (*existing)->itemId != itemId)
      return errorResponse(request, http::status::conflict, "This file id is already in use.");
    // The stored row is returned unchanged, even if the name or type sent this time differs.
    return jsonResponse(request, http::status::ok, attachmentJson(**existing));
  }
  AttachmentRow row;
  row.companyId = caller->companyId();
  row.id = id;
  row.itemId = itemId;
  row.personId = caller->personId();
  row.filename = *filename;
  row.contentType = contentTypeOf(headerOf(request, "content-type"));
  // The stored size is the body length as received.
  row.bytes = static_cast<std::int64_t>(request.body().size());
  row.uploadedAt = formatInstant(clock_.nowMs());
  // The row is tagged with the company cursor as loaded for this request; no new cursor is taken.
  row.seq = caller->view.company.cursor;
  row.data = request.body();
  // If the insert fails, nothing is returned about the row.
  if (auto stored = storage_.insertAttachment(row); !stored) return storageFailure(request, stored.error());
  return jsonResponse(request, http::status::ok, attachmentJson(row));
}

Response Api::listAttachments(const Request& request) {
  auto caller = authenticate(request);
  if (!caller) return std::move(caller.error());
  auto itemId = queryValue(request.target(), "itemId");
  // Unlike upload, listing needs an existing readable item, so files sent ahead of their item are
  // not listed here.
  if (!itemId || itemId->empty()) return errorResponse(request, http::status::bad_request, "Say which item: `itemId`.");
  auto item = storage_.item(caller->companyId(), *itemId);
  if (!item) return storageFailure(request, item.error());
  if (!*item || !caller->view.canRead(**item, caller->personId()))
    return errorResponse(request, http::status::not_found, "This item is no longer available.");
  auto rows = storage_.attachmentsOfItem(caller->companyId(), *itemId);
  if (!rows) return storageFailure(request, rows.error());
  json::Array list;
  for (const auto& a : *rows) list.push_back(attachmentJson(a));
  return jsonResponse(request, http::status::ok, json::Object{{"attachments", std::move(list)}});
}

Response Api::download(const Request& request, bool piece) {
  auto caller = authenticate(request);
  if (!caller) return std::move(caller.error());
  auto id = queryValue(request.target(), "id");
  if (!id || id->empty()) return errorResponse(request, http::status::bad_request, "Say which file: `id`.");
  std::int64_t index = 0;
  if (piece) {
    auto text = queryValue(request.target(), "index");
    // At most four digits, so the index is 0 to 9999 and `index * kPieceBytes` stays far below the
    // int64 limit.
    if (!text || text->empty() || text->size() > 4 || !std::ranges::all_of(*text, ::isdigit))
      return errorResponse(request, http::status::bad_request, "`index` must be a piece number from 0.");
    // `stoll` cannot throw here, because the text was checked to be 1 to 4 digits.
    index = std::stoll(*text);
  }
  // This call passes true, and the row's data is read below.
  auto row = storage_.attachment(caller->companyId(), *id, true);
  if (!row) return storageFailure(request, row.error());
  if (!*row) return errorResponse(request, http::status::not_found, kNoFile);
  auto allowed = mayReadAttachment(*caller, **row);
  if (!allowed) return storageFailure(request, allowed.error());
  // A refusal uses the same 404 text as a missing file.
  if (!*allowed) return errorResponse(request, http::status::not_found, kNoFile);

  // Only `data` is moved out; `contentType` and `filename` are still read from the row below.
  std::string bytes = std::move((*row)->data);
  if (piece) {
    std::int64_t start = index * kPieceBytes;
    // A piece must start inside the file. For a 7 MiB file (7,340,032 bytes), pieces 0–2 exist and
    // piece 2 holds 1 MiB; piece 3 starts at 9,437,184 and is refused. An empty file still answers
    // piece 0 with no bytes.
    if (start >= static_cast<std::int64_t>(bytes.size()) && !(start == 0 && bytes.empty()))
      return errorResponse(request, http::status::bad_request, "This file has no such piece.");
    // `substr` clamps the count, so the last piece is just the bytes that remain.
    bytes = bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(kPieceBytes));
  }
  Response response{http::status::ok, request.version()};
  response.keep_alive(request.keep_alive());
  // The type sent back is the one `contentTypeOf` stored, never anything read from the bytes.
  response.set(http::field::content_type, (*row)->contentType);
  response.set(http::field::content_disposition, dispositionOf((*row)->filename));
  response.set(http::field::cache_control, "no-store");
  // With nosniff, the browser sticks to the stored type instead of guessing one from the content.
  response.set("X-Content-Type-Options", "nosniff");
  response.body() = std::move(bytes);
  response.prepare_payload();
  return response;
}

Response Api::replyReceipts(const Request& request) {
  auto caller = authenticate(request);
  if (!caller) return std::move(caller.error());
  auto body = objectBody(request);
  if (!body) return errorResponse(request, http::status::bad_request, body.error());
  auto ids = optionalTextList(*body, "eventIds");
  // The field is required, and its absence is caught by the inner check. An empty list passes and
  // returns no accepted ids with changed false.
  if (!ids || !*ids || (*ids)->size() > 100)
    return errorResponse(request, http::status::bad_request, "`eventIds` must be a list of at most 100 reply ids.");
  auto kind = optionalText(*body, "kind");
  if (!kind || !*kind || (**kind != "delivered" && **kind != "read"))
    return errorResponse(request, http::status::bad_request, "`kind` must be delivered or read.");
  json::Array accepted;
  bool changedAny = false;
  // One timestamp is used for every receipt in the batch.
  const std::string now = formatInstant(clock_.nowMs());
  const std::string& me = caller->personId();
  // All receipts are written in one transaction, so a storage error on any id undoes the whole
  // batch.
  auto saved = storage_.transaction([&]() -> Stored<void> {
    for (const auto& eventId : **ids) {
      // A missing event, a non-reply, a reply with no actor or the caller's own reply is skipped
      // without error and left out of `accepted`.
      auto event = storage_.event(caller->companyId(), eventId);
      if (!event) return std::unexpected(event.error());
      // Only replies of others on items this person may read.
      if (!*event || (*event)->kind != domain::EventKind::reply || !(*event)->actorId || *(*event)->actorId == me)
        continue;
      auto item = storage_.item(caller->companyId(), (*event)->itemId);
      if (!item) return std::unexpected(item.error());
      // An unreadable or missing item also skips the event silently.
      if (!*item || !caller->view.canRead(**item, me)) continue;
      std::vector<std::string> kinds{**kind};
      // For read, the delivered receipt is inserted first, then the read one.
      if (**kind == "read") kinds.insert(kinds.begin(), "delivered");  // read implies received
      for (const auto& k : kinds) {
        auto inserted = storage_.insertReceipt(caller->companyId(), ReceiptRow{eventId, me, k, now});
        if (!inserted) return std::unexpected(inserted.error());
        // `changed` is true if any insert in the batch reported true.
        changedAny = changedAny || *inserted;
      }
      // An event is listed as accepted even when none of its receipts was new.
      accepted.emplace_back(eventId);
    }
    return {};
  });
  // If the transaction fails, the collected `accepted` list is discarded and only the failure is
  // returned.
  if (!saved) return storageFailure(request, saved.error());
  return jsonResponse(request, http::status::ok, json::Object{{"accepted", std::move(accepted)}, {"changed", changedAny}});
}

}  // namespace veltrin::service
