# Writes the nasm include memory.inc for the unpacker: the bytes of its segment a plain .COM uses,
# which is its linker script's stack top, or 0 for an image made without one (no more than the
# image itself): cmake -DOUT=<file> [-DELF=<file> -DNM=<nm>] -P memory_need.cmake
set(bytes 0)
if(ELF)
  execute_process(COMMAND ${NM} ${ELF} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed OR NOT symbols MATCHES "([0-9a-fA-F]+) [A-Za-z] __stack_top\n")
    message(FATAL_ERROR "${ELF}: no __stack_top")
  endif()
  set(bytes 0x${CMAKE_MATCH_1})
endif()
file(WRITE ${OUT} "memory_size equ ${bytes}\n")
