// Building the service's answers: JSON bodies, and refusals as one readable
// sentence in `error` (the page shows it word for word).
#pragma once

#include <string_view>

#include <veltrin/json.hpp>

#include "http_types.hpp"

namespace veltrin::service {

Response jsonResponse(const Request& request, http::status status, const json::Value& body);
Response errorResponse(const Request& request, http::status status, std::string_view sentence);

// A refusal for a request that could not be read at all: HTTP/1.1, and the
// connection closes after it.
Response unreadableRequestResponse(http::status status, std::string_view sentence);

// HEAD answers carry the headers of GET, Content-Length included, and no body.
void dropBodyForHead(const Request& request, Response& response);

}  // namespace veltrin::service
