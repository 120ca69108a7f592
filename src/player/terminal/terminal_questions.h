// Asks the terminal what it is (XTVERSION, and whether it keeps a 24-bit colour as one) and the
// colours of its palette entries 0-15, with a request for its device attributes behind them:
// every terminal answers that one, and answers in order, so its reply marks the end of the rest.
#pragma once

#include <string>

#include "player/terminal/terminal_device.h"
#include "player/terminal/terminal_replies.h"

namespace player::terminal {

struct Questions {
  bool version = false;  // what the terminal is
  bool palette = false;  // its colours of entries 0-15, and how it keeps 24-bit colours
  // Whether it decodes UTF-8: the cursor's column before and after one character of three bytes,
  // which is then erased (the cursor saved and restored around it).
  bool decoding = false;
};

// The questions, with the attributes request last.
std::string QuestionsText(const Questions& questions);

// The palette questions alone, for an attributes request sent behind them on its own.
std::string PaletteQuestions();

// Asks and waits for the attributes reply, at most `timeoutSeconds`, and no longer once
// `interrupted` (when given) says a signal came that ends the run.
TerminalReplies AskTerminal(TerminalDevice& device, const Questions& questions,
                            double timeoutSeconds, bool (*interrupted)() = nullptr);

}  // namespace player::terminal
