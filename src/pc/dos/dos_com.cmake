# Real-mode .COM programs from the host's own g++: 16-bit code for a 386 or better, no run-time
# library, a flat image at 100h. Included by every folder that builds one.

# The host build's flags (build type, sanitizers) do not apply to a .COM; a folder that builds one
# calls this before its first target.
macro(use_real_mode_flags)
  foreach(flags CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS)
    set(${flags} "")
    foreach(config DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
      set(${flags}_${config} "")
    endforeach()
  endforeach()
  set_property(DIRECTORY PROPERTY COMPILE_OPTIONS "")
  set_property(DIRECTORY PROPERTY LINK_OPTIONS "")
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION OFF)
  set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
endmacro()

# add_dos_com(<target> OUTPUT <file> ENTRY <symbol> SOURCES <file>... [LIBRARIES <target>...])
# Links <target>.elf with the real-mode PC interface and the start-up stub, which calls <symbol>,
# and writes the flat image to <file>, printing its size.
function(add_dos_com target)
  cmake_parse_arguments(PARSE_ARGV 1 COM "" "OUTPUT;ENTRY" "SOURCES;LIBRARIES")
  add_executable(${target} ${COM_SOURCES} $<TARGET_OBJECTS:dos_pc>)
  target_link_libraries(${target} PRIVATE ${COM_LIBRARIES} dos_real_mode intro_warnings)
  target_link_options(${target} PRIVATE "LINKER:--defsym=dos_com_entry=${COM_ENTRY}")
  set_target_properties(${target} PROPERTIES SUFFIX .elf LINK_DEPENDS ${DOS_COM_LINKER_SCRIPT})
  get_filename_component(name ${COM_OUTPUT} NAME)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${COM_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DFILE=${COM_OUTPUT} -P ${DOS_COM_PRINT_SIZE}
    BYPRODUCTS ${COM_OUTPUT}
    VERBATIM)
endfunction()
