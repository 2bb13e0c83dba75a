/*
 * Escapes text for HTML and wraps a body in a complete page. htmlPage() passes the title through
 * htmlEscape() but inserts the body unchanged.
 */
#include "site/html.h"

namespace quendrix::site {

std::string htmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Reads only the source text, so the ampersands it adds are not escaped again: a&b becomes
    // a&amp;b. Escaping both kinds of quote lets the result stand in quoted attributes too.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string htmlPage(const std::string& title, const std::string& body) {
    return "<!doctype html>\n<html lang=\"ur\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width\"><title>" +
           htmlEscape(title) +
           "</title><style>body{font-family:sans-serif;margin:2rem;}a{font-size:1.2rem}</style>"
           "</head><body>" +
           body + "</body></html>\n";
}

}  // namespace quendrix::site
