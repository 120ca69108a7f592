# Prints the size of a built .COM, named from the build folder TOP, and for a packed one the size
# of the plain image PLAIN: cmake -DFILE=<path> -DTOP=<folder> [-DPLAIN=<path>] -P print_size.cmake
file(SIZE ${FILE} bytes)
file(RELATIVE_PATH name ${TOP} ${FILE})
if(DEFINED PLAIN)
  file(SIZE ${PLAIN} plain_bytes)
  file(RELATIVE_PATH plain_name ${TOP} ${PLAIN})
  message(STATUS "${name}: ${bytes} bytes, packed (${plain_name}: ${plain_bytes} bytes)")
else()
  message(STATUS "${name}: ${bytes} bytes")
endif()
