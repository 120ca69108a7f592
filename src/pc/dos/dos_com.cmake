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

# add_dos_com(<target> OUTPUT <file> ENTRY <symbol> [SOURCES <file>...] [LIBRARIES <target>...]
#             [START <object library>])
# Links <target>.elf with the real-mode PC interface and the start-up stub (dos_start unless START
# names another build of it), which calls <symbol>, and writes the flat image to <file>, printing
# its size. The target's DOS_COM_FILE is <file>.
function(add_dos_com target)
  cmake_parse_arguments(PARSE_ARGV 1 COM "" "OUTPUT;ENTRY;START" "SOURCES;LIBRARIES")
  if(NOT COM_START)
    set(COM_START dos_start)
  endif()
  add_executable(${target} ${COM_SOURCES} $<TARGET_OBJECTS:${COM_START}> $<TARGET_OBJECTS:dos_pc>)
  target_link_libraries(${target} PRIVATE ${COM_LIBRARIES} dos_real_mode intro_warnings)
  target_link_options(${target} PRIVATE "LINKER:--defsym=dos_com_entry=${COM_ENTRY}")
  set_target_properties(${target} PROPERTIES SUFFIX .elf LINK_DEPENDS ${DOS_COM_LINKER_SCRIPT}
    DOS_COM_FILE ${COM_OUTPUT})
  get_filename_component(folder ${COM_OUTPUT} DIRECTORY)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${COM_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DFILE=${COM_OUTPUT} -DTOP=${CMAKE_BINARY_DIR} -P ${DOS_COM_PRINT_SIZE}
    BYPRODUCTS ${COM_OUTPUT}
    VERBATIM)
endfunction()

# add_packed_com(<target> PLAIN <add_dos_com target> OUTPUT <file>)
# Packs the plain image behind the unpacker into <file>, printing both sizes. Without nasm the
# target stands for the plain image itself. The target's DOS_COM_FILE is the file it makes.
function(add_packed_com target)
  cmake_parse_arguments(PARSE_ARGV 1 PACKED "" "PLAIN;OUTPUT" "")
  get_target_property(plain ${PACKED_PLAIN} DOS_COM_FILE)
  if(NOT NASM_EXECUTABLE)
    add_custom_target(${target} ALL DEPENDS ${PACKED_PLAIN})
    set_target_properties(${target} PROPERTIES DOS_COM_FILE ${plain})
    return()
  endif()
  # The packed bytes go in as packed.inc, the memory the program uses as memory.inc, one folder
  # for each packed program. An image linked here has its stack top in its ELF file.
  set(include_folder ${CMAKE_CURRENT_BINARY_DIR}/${target})
  get_target_property(plain_type ${PACKED_PLAIN} TYPE)
  set(elf "")
  if(plain_type STREQUAL "EXECUTABLE")
    set(elf -DELF=$<TARGET_FILE:${PACKED_PLAIN}> -DNM=${CMAKE_NM})
  endif()
  add_custom_command(OUTPUT ${PACKED_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${include_folder}
    COMMAND pack_com ${plain} ${include_folder}/packed.inc
    COMMAND ${CMAKE_COMMAND} -DOUT=${include_folder}/memory.inc ${elf} -P ${DOS_COM_MEMORY_NEED}
    COMMAND ${NASM_EXECUTABLE} -f bin -I ${include_folder}/ -o ${PACKED_OUTPUT} ${PACKED_COM_UNPACKER}
    COMMAND ${CMAKE_COMMAND} -DFILE=${PACKED_OUTPUT} -DTOP=${CMAKE_BINARY_DIR} -DPLAIN=${plain}
            -P ${DOS_COM_PRINT_SIZE}
    DEPENDS pack_com ${PACKED_PLAIN} ${plain} ${PACKED_COM_UNPACKER} ${DOS_COM_MEMORY_NEED}
    BYPRODUCTS ${include_folder}/packed.inc ${include_folder}/memory.inc
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${PACKED_OUTPUT})
  set_target_properties(${target} PROPERTIES DOS_COM_FILE ${PACKED_OUTPUT})
endfunction()
