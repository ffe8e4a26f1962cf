# Targets that only the tests use (the test program, the test framework, and in the Windows
# presets the headless backend) compile without optimisation: most of their compile otherwise
# goes into optimising the test bodies, which run once. In a Release build they go without
# debug information too. The layers they test compile
# as the preset says (in the Windows presets as the shipped program's). The Windows test program
# links with LLVM's linker where it is installed; the shipped program always does
# (cmake/small_exe.cmake).
if(WIN32)
  find_program(VELMORA_LLD ld.lld)
endif()
# This compiler's driver runs GNU ld whatever -fuse-ld says, so a target that links with LLVM's
# linker has the driver run its link step through a wrapper that hands it to ld.lld.
function(velmora_link_with_lld target)
  target_link_options(${target} PRIVATE "SHELL:-wrapper /bin/sh,${CMAKE_SOURCE_DIR}/cmake/lld_link.sh,${VELMORA_LLD}")
endfunction()
function(velmora_test_only)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -O0)
    if(CMAKE_BUILD_TYPE STREQUAL "Release")
      target_compile_options(${target} PRIVATE -g0)
    endif()
    if(WIN32)  # a batch of tests, a section per function, passes the COFF limit of 32767 sections
      target_compile_options(${target} PRIVATE -Wa,-mbig-obj)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE" AND VELMORA_LLD)
        # GNU ld takes two minutes over the some 200,000 sections of the unoptimised tests, LLVM's
        # linker a second or two.
        velmora_link_with_lld(${target})
      endif()
    endif()
  endforeach()
endfunction()
