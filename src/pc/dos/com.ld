/* A flat .COM image: loaded at offset 100h of its segment, code, then constants, then data. The
   .bss and the stack follow the image in memory; the start-up stub clears the .bss. */
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  .text : { *(.text.start) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.* .data.rel.ro .data.rel.ro.*) }
  __image_end = .;

  .bss (NOLOAD) : ALIGN(2)
  {
    __bss_start = .;
    *(.bss .bss.*) *(COMMON)
    . = ALIGN(2);
    __bss_end = .;
  }
  . = ALIGN(16);
  . += 2048;
  __stack_top = .;

  /* Nothing may run before the entry point: no static constructors or destructors. */
  .init_array : { KEEP(*(.init_array .init_array.* .ctors .ctors.*)) }
  .fini_array : { KEEP(*(.fini_array .fini_array.* .dtors .dtors.*)) }
  ASSERT(SIZEOF(.init_array) == 0, "static constructors in a .COM: nothing would run them")
  ASSERT(SIZEOF(.fini_array) == 0, "static destructors in a .COM: nothing would run them")
  /* A .COM is loaded as it is: no global offset table, no relocations at load time. */
  .got : { *(.got .got.plt .igot.plt .iplt) }
  .rel : { *(.rel.* .rela.*) }
  ASSERT(SIZEOF(.got) == 0 && SIZEOF(.rel) == 0, "a .COM cannot be relocated when it is loaded")
  ASSERT(__stack_top <= 0xFFF0, "the program does not fit in one 64 KB segment")

  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.gnu.hash) *(.hash) }
}
