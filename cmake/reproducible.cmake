# The same sources give the same bytes wherever and whenever they are built, so that anyone can
# check a released exe against the commit it names: no source or build folder in the objects or
# the debug symbols (whose checksum the exe carries), and no time stamp in the PE header.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
