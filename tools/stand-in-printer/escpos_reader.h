// Reads an ESC/POS stream the way a receipt printer does: each command by name with its
// arguments, the GS v 0 bands stacked into one picture, and the answers due to real-time
// status queries. Written apart from the till's encoder, so that a fault in either shows.
// Not shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quendrix::standin {

struct PrinterCommand {
    // "ESC @", "ESC d", "ESC p", "GS V", "GS v 0", "DLE EOT", "LF", "text", "unknown".
    std::string name;
    std::vector<int> args;  // GS v 0: m, bytes per row, rows; text: none (see `text`)
    std::string text;       // printable bytes of a "text" run, the byte of an "unknown"
};

// One byte per dot, 1 = black.
struct RasterPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> dots;
    bool black(int x, int y) const { return dots[static_cast<std::size_t>(y) * width + x] != 0; }
};

class EscposReader {
  public:
    // The printer's answer to DLE EOT n, or -1 for none; the reader answers nothing without it.
    std::function<int(int n)> statusAnswer;

    // Takes the next bytes of the stream; returns the answers to send back now.
    std::string feed(std::string_view bytes);
    // The stream has ended: a command cut short is a problem.
    void finish();

    const std::vector<PrinterCommand>& commands() const { return m_commands; }
    const RasterPicture& picture() const { return m_picture; }
    // What a printer would choke on: bands of different widths, a command cut short.
    const std::vector<std::string>& problems() const { return m_problems; }
    // The names of the commands in order, text runs included ("ESC @", "GS v 0", …).
    std::vector<std::string> commandNames() const;

  private:
    // Reads one command at m_pos; false when it needs more bytes.
    bool readOne(std::string& answers);
    void addBand(int rowBytes, int rows, std::string_view data);

    std::string m_buffer;
    std::size_t m_pos = 0;
    std::vector<PrinterCommand> m_commands;
    RasterPicture m_picture;
    std::vector<std::string> m_problems;
};

}  // namespace quendrix::standin
