// Domain to ASCII by UTS #46 as web addresses use it (CheckBidi,
// CheckJoiners, non-transitional; CheckHyphens, UseSTD3ASCIIRules and
// VerifyDnsLength off), from the build's host facilities: ICU natively, the
// web view's own address parser in the page (an import, like the others of
// veltrin/host.hpp). Callers pass only domains free of the characters an
// address forbids in a domain (see core/src/url/domain.cpp); the page's parser
// may already read a result that ends in a number as IPv4.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace veltrin {

std::expected<std::string, std::string> hostDomainToAscii(std::string_view domain);

}  // namespace veltrin
