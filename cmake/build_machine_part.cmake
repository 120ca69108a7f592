# The build machine's part of a cross build. The real-mode programs (INTRO.COM, INTRO.IMG, the
# DOSBox tests' programs) need an x86 compiler, and pack_com runs while they are built, so a cross
# build makes them in a build tree of its own, build-machine/ inside the cross build's, with the
# build machine's compiler; then copies each file to where a native build has it.

# In the build machine's tree: writes what it makes (each target with a DOS_COM_FILE, INTRO.IMG)
# and the variables that name the program's files, as paths from its top, to products.cmake.
function(intro_write_build_machine_products)
  set(lines "")
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(file ${target} DOS_COM_FILE)
      if(file)
        file(RELATIVE_PATH file ${CMAKE_BINARY_DIR} ${file})
        string(APPEND lines "intro_build_machine_product(${target} ${file})\n")
      endif()
    endforeach()
  endwhile()
  if(TARGET intro_img)
    file(RELATIVE_PATH file ${CMAKE_BINARY_DIR} ${INTRO_IMG})
    string(APPEND lines "intro_build_machine_product(intro_img ${file})\n")
  endif()
  foreach(variable INTRO_COM_FILE INTRO_PLAIN_COM_FILE INTRO_IMG)
    if(${variable})
      file(RELATIVE_PATH file ${CMAKE_BINARY_DIR} ${${variable}})
      string(APPEND lines "set(${variable} \${CMAKE_BINARY_DIR}/${file} CACHE INTERNAL \"\")\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/products.cmake CONTENT "${lines}" @ONLY)
endfunction()

# In the cross build: configures the build machine's tree now, builds it first, and gives each of
# its targets a stand-in here of the same name that copies the target's file. The compilers are
# the build machine's gcc and g++ unless INTRO_BUILD_MACHINE_CC and _CXX name others.
function(intro_build_machine_part)
  set(INTRO_BUILD_MACHINE_CC gcc CACHE STRING "The build machine's C compiler")
  set(INTRO_BUILD_MACHINE_CXX g++ CACHE STRING "The build machine's C++ compiler")
  set(tree ${CMAKE_BINARY_DIR}/build-machine)
  set(intro_build_machine_tree ${tree})
  # The cross build's compilers and flags, when the environment gives them, are not for this tree.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX --unset=CFLAGS --unset=CXXFLAGS
            --unset=LDFLAGS
            ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${tree} -G ${CMAKE_GENERATOR}
            -DCMAKE_C_COMPILER=${INTRO_BUILD_MACHINE_CC}
            -DCMAKE_CXX_COMPILER=${INTRO_BUILD_MACHINE_CXX}
            -DINTRO_BUILD_MACHINE_PART=ON -DINTRO_WERROR=${INTRO_WERROR}
            -DBUILD_TESTING=${BUILD_TESTING}
    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(failed)
    message(FATAL_ERROR "dosintro: the build machine's part (${tree}) did not configure:\n"
                        "${output}${errors}")
  endif()
  # Its own lines on what it leaves out.
  string(REGEX MATCHALL "-- dosintro: [^\n]*" said "${output}")
  foreach(line IN LISTS said)
    string(REPLACE "-- dosintro: " "dosintro: build machine: " line "${line}")
    message(STATUS "${line}")
  endforeach()
  if(errors)
    message(NOTICE "${errors}")
  endif()

  include(${tree}/products.cmake)  # intro_build_machine_product() for each
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tree}/products.cmake)
  get_property(files DIRECTORY PROPERTY INTRO_BUILD_MACHINE_FILES)
  add_custom_target(intro_build_machine_part
    COMMAND ${CMAKE_COMMAND} --build ${tree}
    BYPRODUCTS ${files}
    COMMENT "Building the build machine's part"
    VERBATIM)
endfunction()

# In the cross build, from products.cmake: the stand-in `target`, which copies the build machine
# tree's `file` (a path from its top) to the same place here.
function(intro_build_machine_product target file)
  set(made ${intro_build_machine_tree}/${file})
  set(copy ${CMAKE_BINARY_DIR}/${file})
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${made} ${copy}
    DEPENDS ${made}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${copy})
  add_dependencies(${target} intro_build_machine_part)
  set_target_properties(${target} PROPERTIES DOS_COM_FILE ${copy})
  set_property(DIRECTORY APPEND PROPERTY INTRO_BUILD_MACHINE_FILES ${made})
endfunction()
