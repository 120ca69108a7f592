# add_intro_image(<target> OUTPUT <file> PROGRAM <add_packed_com or add_dos_com target>
#                 [LOADER <file>])
# Writes the boot floppy <file> with the target's .COM as its INTRO.COM, behind the boot sector and
# the loader that src/pc/dos/boot assembles, or LOADER, a build of it made in the same folder (the
# QEMU tests' with the test mode). The target's INTRO_IMAGE_FILE is <file>.
function(add_intro_image target)
  cmake_parse_arguments(PARSE_ARGV 1 IMAGE "" "OUTPUT;PROGRAM;LOADER" "")
  set(program $<TARGET_PROPERTY:${IMAGE_PROGRAM},DOS_COM_FILE>)
  set(loader ${INTRO_LOADER})
  if(IMAGE_LOADER)
    set(loader ${IMAGE_LOADER})
  endif()
  add_custom_command(OUTPUT ${IMAGE_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DIMAGE=${IMAGE_OUTPUT} -DBOOT_SECTOR=${INTRO_BOOT_SECTOR}
            -DLOADER=${loader} -DPROGRAM=${program} -DMFORMAT=${MFORMAT_EXECUTABLE}
            -DMCOPY=${MCOPY_EXECUTABLE}
            -DSOURCE_DATE_EPOCH=${INTRO_SOURCE_DATE_EPOCH} -P ${INTRO_MAKE_IMAGE}
    DEPENDS intro_boot_parts ${INTRO_BOOT_SECTOR} ${loader} ${INTRO_MAKE_IMAGE}
            ${IMAGE_PROGRAM} ${program}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${IMAGE_OUTPUT})
  set_target_properties(${target} PROPERTIES INTRO_IMAGE_FILE ${IMAGE_OUTPUT})
endfunction()
