# The program code: everything above the PC interface. The host build and the real-mode build
# both compile exactly these files.
set(INTRO_PROGRAM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/intro/intro.cpp
  ${CMAKE_CURRENT_LIST_DIR}/intro/closing_message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/intro/abort.cpp
  ${CMAKE_CURRENT_LIST_DIR}/palette/palette_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/palette/dac.cpp
  ${CMAKE_CURRENT_LIST_DIR}/palette/fades.cpp
  ${CMAKE_CURRENT_LIST_DIR}/palette/glow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture/screen_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture/show_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/console_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/keyboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/break.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/exit.cpp
)
