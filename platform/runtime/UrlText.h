#pragma once

#include <string>
#include <string_view>

namespace runtime {

// Rules for addresses that come from settings or servers.
//
// ForLog: the address as a log line may show it: control characters (CR, LF, TAB, NUL, DEL,
// ...) written as \r, \n, \t or \xNN, so no address forges a line of its own, and the user part
// of "scheme://user:password@host" replaced by "***".
std::string UrlForLog(std::string_view url);

// The host of an absolute http or https address (brackets of an IPv6 literal removed, lower
// case); empty when the text is not one.
std::string UrlHost(std::string_view url);
// The one check for an address that comes from a server, a setting or a file before it is fetched
// or opened: an absolute http or https address (scheme in any letter case) with a host, and no
// blank or control character anywhere.
bool IsWebUrl(std::string_view url);
// 127.0.0.0/8, ::1 and localhost.
bool IsLoopbackHost(std::string_view host);
// Empty when the address may carry data that must not be forged (https, or http to a loopback
// host), else why not.
std::string SecureUrlProblem(std::string_view url);

// Percent-encoding of a query key or value: every byte of the UTF-8 text but the unreserved
// characters of RFC 3986 (letters, digits, "-", "_", ".", "~") as "%XX" with upper-case digits.
std::string PercentEncode(std::string_view text);

}  // namespace runtime
