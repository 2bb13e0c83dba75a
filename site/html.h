// Small HTML helpers for the stand-in website's pages.
#pragma once

#include <string>

namespace quendrix::site {

std::string htmlEscape(const std::string& text);
// A whole UTF-8 page, right to left, around `body` (already escaped HTML).
std::string htmlPage(const std::string& title, const std::string& body);

}  // namespace quendrix::site
