/*
 * Turns a byte stream, arriving in pieces of any size, into a list of commands, a picture and a
 * list of problems. feed() appends to a buffer and calls readOne() until the buffer is used up or
 * the command at its front is incomplete; those bytes wait for the next feed(). Raster commands
 * also pass through addBand(), which grows the picture downwards. Answers to status queries are
 * gathered during the same pass and returned by feed(). finish() belongs after the last feed(),
 * since only then do leftover bytes count as a problem.
 */
#include "tools/stand-in-printer/escpos_reader.h"

namespace quendrix::standin {
namespace {

constexpr unsigned char kLf = 0x0a;
constexpr unsigned char kDle = 0x10;
constexpr unsigned char kEsc = 0x1b;
constexpr unsigned char kGs = 0x1d;

// Bytes from 0x80 up count as printable, so non-ASCII characters stay inside a text run; control
// bytes such as LF or ESC end it.
bool printable(unsigned char c) { return c >= 0x20 && c != 0x7f; }

}  // namespace

std::string EscposReader::feed(std::string_view bytes) {
    m_buffer.append(bytes);
    std::string answers;
    while (m_pos < m_buffer.size() && readOne(answers)) {
    }
    // Keep only what is still to be read.
    m_buffer.erase(0, m_pos);
    m_pos = 0;
    return answers;
}

void EscposReader::finish() {
    if (m_pos < m_buffer.size())
        m_problems.push_back("the stream ended inside a command (" +
                             std::to_string(m_buffer.size() - m_pos) + " bytes left)");
    m_buffer.clear();
    m_pos = 0;
}

std::vector<std::string> EscposReader::commandNames() const {
    std::vector<std::string> names;
    for (const auto& c : m_commands) names.push_back(c.name);
    return names;
}

// Parses by lookahead: m_pos and m_commands change only at the end, so every early `return false`
// leaves the command to be read again from its first byte once more has arrived. The caller must
// make sure at least one byte is left, as at(0) is read unchecked.
bool EscposReader::readOne(std::string& answers) {
    const std::string_view rest = std::string_view(m_buffer).substr(m_pos);
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    const auto need = [&](std::size_t n) { return rest.size() >= n; };
    const unsigned char first = at(0);
    PrinterCommand c;
    std::size_t used = 1;
    if (first == kEsc) {
        if (!need(2)) return false;
        const unsigned char op = at(1);
        if (op == '@') {
            c.name = "ESC @";
            used = 2;
        } else if (op == 'd') {
            if (!need(3)) return false;
            c.name = "ESC d";
            c.args = {at(2)};
            used = 3;
        } else if (op == 'p') {
            if (!need(5)) return false;
            c.name = "ESC p";
            c.args = {at(2), at(3), at(4)};
            used = 5;
        } else {
            // Only the two bytes are consumed, as the length of an unrecognised command can't be
            // known; any parameters it had are then read as commands or text of their own.
            c.name = "unknown";
            c.text = std::string(rest.substr(0, 2));
            used = 2;
        }
    } else if (first == kGs) {
        if (!need(2)) return false;
        const unsigned char op = at(1);
        if (op == 'V') {
            if (!need(3)) return false;
            const int m = at(2);
            c.name = "GS V";
            c.args = {m};
            used = 3;
            // These two modes carry one more byte: GS V 66 3 takes four bytes and gives args {66,
            // 3}, while GS V 0 takes three.
            if (m == 65 || m == 66) {
                if (!need(4)) return false;
                c.args.push_back(at(3));
                used = 4;
            }
        } else if (op == 'v') {
            if (!need(8)) return false;
            if (at(2) != '0') {
                c.name = "unknown";
                c.text = std::string(rest.substr(0, 3));
                used = 3;
            } else {
                // Both sizes come low byte first: 72, 0 is 72 bytes per row (576 dots) and 44, 1
                // is 44 + 256 = 300 rows, so 21600 data bytes follow the 8 of the header.
                const int rowBytes = at(4) | (at(5) << 8);
                const int rows = at(6) | (at(7) << 8);
                const std::size_t size = static_cast<std::size_t>(rowBytes) * rows;
                if (!need(8 + size)) return false;
                c.name = "GS v 0";
                c.args = {at(3), rowBytes, rows};
                addBand(rowBytes, rows, rest.substr(8, size));
                used = 8 + size;
            }
        } else {
            c.name = "unknown";
            c.text = std::string(rest.substr(0, 2));
            used = 2;
        }
    } else if (first == kDle) {
        if (!need(3)) return false;
        if (at(1) == 0x04) {
            c.name = "DLE EOT";
            c.args = {at(2)};
            // Reached only with the whole query in the buffer, so a query split over two feeds is
            // answered once.
            if (statusAnswer) {
                const int answer = statusAnswer(at(2));
                if (answer >= 0) answers.push_back(static_cast<char>(answer));
            }
            used = 3;
        } else {
            c.name = "unknown";
            c.text = std::string(rest.substr(0, 1));
        }
    } else if (first == kLf) {
        c.name = "LF";
    } else if (printable(first)) {
        used = 0;
        while (used < rest.size() && printable(at(used))) ++used;
        c.name = "text";
        c.text = std::string(rest.substr(0, used));
    } else {
        c.name = "unknown";
        c.text = std::string(rest.substr(0, 1));
    }
    m_commands.push_back(std::move(c));
    m_pos += used;
    return true;
}

void EscposReader::addBand(int rowBytes, int rows, std::string_view data) {
    const int width = rowBytes * 8;
    // The first band with rows sets the width. A later band of another width is reported and left
    // out of the picture, though its command is still recorded.
    if (m_picture.height > 0 && width != m_picture.width) {
        m_problems.push_back("a band " + std::to_string(width) + " dots wide under one of " +
                             std::to_string(m_picture.width));
        return;
    }
    m_picture.width = width;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto b =
                static_cast<unsigned char>(data[static_cast<std::size_t>(y) * rowBytes + x / 8]);
            // The highest bit is the leftmost dot: 0xA0 starts a row with 1, 0, 1, 0.
            m_picture.dots.push_back((b >> (7 - x % 8)) & 1);
        }
    }
    m_picture.height += rows;
}

}  // namespace quendrix::standin
