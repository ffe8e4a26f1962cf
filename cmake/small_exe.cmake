# Release builds of the Windows executables are built for size (nothing in Velmora is speed
# bound: the optimiser's loop is memory bound and written out by hand), with every function and
# datum in its own section so that the linker drops what nothing uses. The shipped exe is
# stripped; its symbols go to Velmora.exe.debug beside it, linked by name and checksum, for
# crash analysis (gdb finds them on its own).
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(CMAKE_CXX_FLAGS_RELEASE "-Os -g -DNDEBUG")
  set(CMAKE_C_FLAGS_RELEASE "-Os -g -DNDEBUG")
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections)
endif()

# The shipped executable: the runtime's quiet terminate handler in place of the verbose one
# (see the file), the debug symbols moved into <exe>.debug and the exe stripped.
function(velmora_small_exe target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/win32/terminate_handler.cpp)
  # LLVM's linker drops far more of the unused runtime than GNU ld does (GNU ld keeps some 40 KB
  # of the C++ library's string instances that nothing calls): the 64-bit exe comes out about
  # 29 KB smaller, the 32-bit one about 51 KB. Its defaults differ from GNU ld's in the PE
  # header; these keep the header as GNU ld wrote it:
  # the Windows and subsystem versions (which the import check reads), a 2 MB stack, and no
  # claim to be terminal-server aware.
  if(NOT VELMORA_LLD)
    message(FATAL_ERROR "The shipped Velmora.exe links with LLVM's linker: install lld (scripts/install-deps.sh)")
  endif()
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(major 5)
    set(minor 2)
  else()
    set(major 4)
    set(minor 0)
  endif()
  velmora_link_with_lld(${target})
  target_link_options(${target} PRIVATE
    -Wl,--major-os-version=4,--minor-os-version=0
    -Wl,--major-subsystem-version=${major},--minor-subsystem-version=${minor}
    -Wl,--stack=0x200000 -Wl,-Xlink=-tsaware:no)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}> $<TARGET_FILE_NAME:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all $<TARGET_FILE_NAME:${target}>
    COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    VERBATIM)
endfunction()
