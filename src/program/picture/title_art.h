// The title picture as drawn: 25 lines of 80 cells, each line between '|' bars. The glyphs are
// the code page 437 characters written as their Unicode equivalents; the second text gives each
// cell's attribute, one letter per cell, in the same place:
//   b 01h blue   g 08h dark grey   w 0Fh white (blanks only)   t 18h grey on blue (the tag)
//   r 04h red (one blank)
// Edit both texts together; picture_counts (tools/picture_counts.cpp) and tests/program/picture
// check the composition.
#pragma once

namespace picture {

// clang-format off
inline constexpr char8_t TitleArt[] = u8R"(
|  ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄    ▄▄▄▄▄▄▄▄           ▄▄▄▄▄▄▄▄▄▄    ▐▄▄▄▄▄▄▄▄         |
|      ■  ███████████████▓▒░░ ████████▒░       ▄███████████▄    █████████▄       |
|         ████▀▀▀▀▀▀▀▀███▒░   ▀█████▀▀         ████▀▀▀▀▀▀███▓   ████▀▀▀███▄      |
|     ■   ████▓▓▒▒▒░░░▀▀▀░   ░▒█████▓▓▒▒░░   ░▒█████▓▒▒░░███▓▒░ ████▓▒░ ███ ■    |
|       ▒▓████▓▓▒▒░░        ░▒▓█████▓▒▒░░░░ ░▒▓█████▓▒░░ ███▓▒░ ████▓▒░ ████▓▒░  |
|      ░▒▓████▓▒░░          ░▒▓█████▓▒▒░░░░ ░░▒▓████▓▒░  ███▓▒░ ████▓▒░░ ████▓▒░░|
|     ░░▒▓████▄▄▄▄▄▄▄▄      ░▒▓█████▓▒▒░░   ░▒▓█████▓▒░  ███▓▒░ ████▓▒░░ ████▓▒░░|
|    ░░▒▒▓███████████▓▒▒░░  ░▒▓█████▓▒░░     ░▒█████▓▒░  ███▓▒░ ████▓▒░  ████▓▒░░|
|     ░░▒▓████▀▀▀▀▀▀▀░       ░▒█████▓▒░░      ░█████▒░   ███▓▒░ ████▓▒░  ████▓▒░░|
|      ░▒▓████▓▓▒▒░░         ░▒█████▓▒░       ░█████▒░   ███▓▒  ████▓▒░ ████▓▒░  |
|       ▒▓████▓▒░░    ▄▄▄    ░▒█████▓▒░▄▄▄     █████░    ███▓▒  ████▒░  ███▓▒░   |
|       ▒▓████▄▄▄▄▄▄▄▄███▒░   ░█████▄▄▄▄███▒   ████▄▄▄▄▄▄███▓   ████▄▄▄███▀░     |
|     ▄▄▄▄███████████████▓▒░░ ▄██████████████▒░▀███████████▀    ████████▀▀       |
| ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀     ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀▀      ▀▀▀▀▀▀▀          |
|     ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄                     |
|░░░▒▒▒▒▒▒▓▓▓▓▓▓█████████████████████████████████████████el█▄                    |
|      ▀▀▀▀▀▀▀▀▀█████▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀                    |
|        ░░░░░░░▓███▓ ░░░░▒▒▒▒▒▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▒▒▒▒▒▒░░░░░░░░                    |
|               ▓███▓            ■                    ■                          |
|               ▀███▀        traced with nightshades                             |
|              ■ ▀▀                                                              |
|                       it's not like we need a baby boom.                       |
|                   what i need is a BABE boom or a boomy babe                   |
|                                                                                |
|                                                                                |
)";

inline constexpr char TitleAttributes[] = R"(
|brgggggggggggggggggggggggggbbbbbbbbbbbbbbbbggggggggggggggggggggbbbbbbbbbbbbbbbbb|
|ggggggggggggggggggggggggggggwbbbbbbbbbbbbbbggggggggggggggggggbbbbbbbbbbbbbbbbbbb|
|ggggggggggggggggggggggggggggbbbbbbbbbbbbbbggggggggggggggggggggbbbbbbbbbbbbbbbbbb|
|gggggggggggggggggggggggggggbbbbbbbbbbbbbbbbgggggggggggggggggggwbbbbbbbwbbbwggggg|
|gggggggggggggggggggggggbbbbbbbbbbbbbbbbbbbwggggggggggggwggggggwbbbbbbbwbbbbbbbbb|
|ggggggggggggggggggggggbbbbbbbbbbbbbbbbbbbbwbggggggggggggggggggwbbbbbbbbwbbbbbbbb|
|ggggggggggggggggggggggggbbbbbbbbbbbbbbbbbbggggggggggggggggggggwbbbbbbbbwbbbbbbbb|
|ggggggggggggggggggggggggggbbbbbbbbbbbbbbbbggggggggggggggggggggwbbbbbbbbbbbbbbbbb|
|gggggggggggggggggggggggggbbbbbbbbbbbbbbbbbggggggggggggggggggggwbbbbbbbbbbbbbbbbb|
|ggggggggggggggggggggggggbbbbbbbbbbbbbbbbbbggggggggggggggggggggbbbbbbbbwbbbbbbbbb|
|ggggggggggggggggggggggggggbbbbbbbbbbbbbbbbbbggggggggggggggggggbbbbbbbbbbbbbbbbbb|
|ggggggggggggggggggggggggggggbbbbbbbbbbbbbbbwwgggggggggggggggggwbbbbbbbbbbbbwwwww|
|ggggggggggggggggggggggggggggwbbbbbbbbbbbbbbbbbgggggggggggggggwwbbbbbbbbbbwwwwwww|
|gggggggggggggggggggggggggggwwbbbbbbbbbbbbbbbwwggggggggggggggwwwbbbbbbbwwwwwwwwww|
|gggwwggggggbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbwwwwwwwwwwwwwwwwwwwww|
|ggggggggggbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbttbbwwwwwwwwwwwwwwwwwwww|
|wwwwwwgggbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbwwwwwwwwwwwwwwwwwwww|
|wwwwwwwwgggggggbbbbbwgggggggggggggggggggggggggggggbbbbbbbbbbwwwwwwwwwwwwwwwwwwww|
|wwwwwwwwwwwwwwwbbbbbwwwwwwwwwwwwgwwwwwwwwwwwwwwwwwwwwbwwwwwwwwwwwwwwwwwwwwwwwwww|
|wwwwwwwwwwwwwwwbbbbbwwwwwwwwbbbbbbwggggwbbbbbbbbbbbwwwwwwwwwwwwwwwwwwwwwwwwwwwww|
|wwwwwwwwwwwwwwbwbbwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww|
|bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|
|wwwwwwwwwwwwwwwwwwwbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbwwwwwwwwwwwwwwwwwww|
|wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww|
|wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww|
)";
// clang-format on

}  // namespace picture
