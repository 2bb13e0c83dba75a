// The till's fixed table of texts: every Urdu source text with its English text.
// Built once on first use; safe to read from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quendrix {

struct TextEntry {
    std::string source;   // Urdu, as the program writes it
    std::string english;  // shown while English is chosen
};

// All entries, in the table's own order.
const std::vector<TextEntry>& textTable();

// The host part of an address ("https://velmora.pk:8443/x" gives "velmora.pk");
// empty when there is none.
std::string hostOfUrl(std::string_view url);

// The website's domain named by two texts of the table: the host of the built-in
// website address.
std::string websiteDomain();

// The two texts that name the website's domain, Urdu source and English.
std::string oldAppUpdateText();
std::string oldAppUpdateEnglish();
std::string noAccountText();
std::string noAccountEnglish();

}  // namespace quendrix
