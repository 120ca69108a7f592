// The requests the player sends behind what it draws. Every terminal answers them, and answers
// everything in the order asked, so a reply says the terminal has taken all that went before it.
#pragma once

#include <string_view>

namespace player::terminal {

// Device attributes (DA1): behind each frame, and behind the start-up questions.
inline constexpr std::string_view AttributesRequest = "\x1b[c";
// Device status (DSR 5), answered CSI 0 n: sent only on the way out, so that its reply is known
// for the last the terminal sends.
inline constexpr std::string_view StatusRequest = "\x1b[5n";
inline constexpr std::string_view StatusReply = "\x1b[0n";

}  // namespace player::terminal
