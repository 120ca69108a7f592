#include "player/terminal/terminal_questions.h"

#include "player/host/pacing.h"

namespace player::terminal {

namespace {

constexpr std::string_view VersionQuestion = "\x1b[>0q";
// A 24-bit colour set, the terminal asked how it holds the colours, the colours cleared again.
constexpr std::string_view DirectColourQuestion = "\x1b[38;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m";

constexpr std::string_view PaletteQuestion = "\x1b]4;";
// Cursor position report, a full block (U+2588, three bytes), report again.
constexpr std::string_view DecodingQuestion = "\x1b[6n\xe2\x96\x88\x1b[6n";
// Around every question: what a terminal showed of any of them is erased again.
constexpr std::string_view SaveCursor = "\x1b" "7";
constexpr std::string_view BackAndErased = "\x1b" "8\x1b[K";

}  // namespace

std::string PaletteQuestions() {
  std::string text;
  // Asked with BEL, which every terminal answers with; one answers ST with a lone ESC.
  for (unsigned k = 0; k < 16; ++k) {
    text += PaletteQuestion;
    AppendNumber(text, k);
    text += ";?\a";
  }
  return text + std::string(DirectColourQuestion);
}

std::string QuestionsText(const Questions& questions) {
  std::string text(SaveCursor);
  if (questions.decoding) text += DecodingQuestion;
  if (questions.palette) text += PaletteQuestions();
  if (questions.version) {
    text += VersionQuestion;
    if (!questions.palette) text += DirectColourQuestion;
  }
  text += BackAndErased;
  text += AttributesRequest;
  return text;
}

TerminalReplies AskTerminal(TerminalDevice& device, const Questions& questions,
                            double timeoutSeconds, bool (*interrupted)()) {
  device.Write(QuestionsText(questions));
  std::string input;
  const double deadline = MonotonicSeconds() + timeoutSeconds;
  for (;;) {
    const double left = deadline - MonotonicSeconds();
    if (left <= 0 || (interrupted != nullptr && interrupted())) break;
    if (!device.WaitForInput(left)) continue;  // the time came, or a signal: looked at next
    input += device.ReadAvailable();
    if (ParseTerminalReplies(input, questions.decoding).attributesSeen) break;
  }
  return ParseTerminalReplies(input, questions.decoding);
}

}  // namespace player::terminal
