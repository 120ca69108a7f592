// The texts made from the option table: --help, --version and the list of colour modes.
#pragma once

#include <string>

namespace player {

std::string HelpText();

// "dosintro VERSION".
std::string VersionLine();

// The colour modes' names as a message lists them: "palette, truecolor, 256 or auto".
std::string ModeChoiceText();

}  // namespace player
