/*
 * Draws one status line in place through the injected `write` function, reading time from an
 * injected Clock. Update throttles redraws and wraps Text in a carriage return and an erase code.
 * Text joins the counts, rate and time left, then fits the escaped current name into the width by
 * cutting its front. `shown_` makes Clear write the erase code only while a drawing is on screen.
 */
#include "cli/progress.h"

#include <sys/ioctl.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "cli/escape.h"

namespace quill::cli {
namespace {

constexpr double kRedrawSeconds = 0.1;
constexpr char kEraseLine[] = "\r\x1b[K";

class SystemSteadyClock : public Clock {
 public:
  double Seconds() override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
};

// Rounds to whole seconds: 125 gives "2:05", 3725 gives "1:02:05".
std::string Duration(double seconds) {
  const long s = std::lround(seconds);
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60,
                  s % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  }
  return text;
}

// Characters as the terminal shows them: UTF-8 continuation bytes take no
// column.
std::size_t Columns(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The last `columns` characters of `text`, "..." in front when cut.
std::string Tail(const std::string& text, std::size_t columns) {
  if (Columns(text) <= columns) return text;
  // Too narrow for any text after the dots, so only dots are returned, as many as fit.
  if (columns <= 3) return std::string(columns, '.');
  std::size_t keep = columns - 3;
  std::size_t at = text.size();
  // Walks back, counting a column at each byte that starts a character, so a cut never splits a
  // UTF-8 sequence.
  while (at > 0 && keep > 0) {
    --at;
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) --keep;
  }
  return "..." + text.substr(at);
}

}  // namespace

Clock& SteadyClock() {
  static SystemSteadyClock clock;
  return clock;
}

ProgressLine::ProgressLine(std::function<void(std::string_view)> write,
                           Clock& clock, std::size_t total, int width)
    : write_(std::move(write)),
      clock_(clock),
      total_(total),
      width_(width),
      start_(clock.Seconds()) {}

std::string ProgressLine::Text(std::size_t done, const std::string& current,
                               double elapsed) const {
  std::string text =
      std::to_string(done) + "/" + std::to_string(total_) + " documents";
  if (done > 0 && elapsed > 0) {
    const double rate = done / elapsed;
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f", rate);
    text += ", ";
    text += figure;
    text += "/s, ";
    // The remaining documents at the mean rate: 50 of 200 done in 10 s gives 5.0/s and 150 / 5 =
    // 30 s, shown as "0:30".
    text += Duration((total_ - done) / rate);
    text += " left";
  }
  if (!current.empty()) text += ": ";
  // The last column stays free: writing into it makes some terminals wrap.
  const std::size_t room = width_ > 1 ? width_ - 1 : 1;
  const std::size_t used = Columns(text);
  // When the counts alone fill the room, the name is left out.
  if (used >= room) return text.substr(0, room);
  return text + Tail(EscapeName(current), room - used);
}

void ProgressLine::Update(std::size_t done, const std::string& current) {
  const double now = clock_.Seconds();
  // The first call always draws; `ever_drawn_` keeps a clock reading near zero from being taken
  // for a recent drawing.
  if (ever_drawn_ && now - last_draw_ < kRedrawSeconds) return;
  ever_drawn_ = true;
  last_draw_ = now;
  shown_ = true;
  // The erase code removes what a longer previous line left to the right.
  write_("\r" + Text(done, current, now - start_) + "\x1b[K");
}

void ProgressLine::Clear() {
  if (!shown_) return;
  shown_ = false;
  write_(kEraseLine);
}

int TerminalWidth(int fd) {
  struct winsize size {};
  // The ioctl fails when `fd` is not a terminal; a width of 0 counts as unknown too.
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  return 80;
}

}  // namespace quill::cli
