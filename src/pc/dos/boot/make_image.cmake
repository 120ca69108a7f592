# Writes IMAGE: a formatted 1.44 MB floppy whose boot sector is BOOT_SECTOR (mformat fills in its
# geometry), LOADER in the reserved sectors after it, and PROGRAM as INTRO.COM in the root. The
# loader's own assembly sees that it fits on the first track. Every FAT timestamp (the volume
# label's, INTRO.COM's) is SOURCE_DATE_EPOCH, so the same program gives the same image byte for byte.
file(SIZE ${LOADER} loader_bytes)
math(EXPR reserved "1 + (${loader_bytes} + 511) / 512")
file(REMOVE ${IMAGE} ${IMAGE}.part)
set(ENV{MTOOLS_SKIP_CHECK} 1)
set(ENV{SOURCE_DATE_EPOCH} ${SOURCE_DATE_EPOCH})
set(ENV{TZ} UTC)  # FAT times are local times: the builder's zone must not show
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
  if(failed)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed: ${command}")
  endif()
endfunction()
run(${MFORMAT} -i ${IMAGE}.part -C -f 1440 -R ${reserved} -B ${BOOT_SECTOR} -N 494E5452 -v INTRO ::)
run(dd if=${LOADER} of=${IMAGE}.part bs=512 seek=1 conv=notrunc status=none)
run(${MCOPY} -i ${IMAGE}.part ${PROGRAM} ::INTRO.COM)
file(RENAME ${IMAGE}.part ${IMAGE})
