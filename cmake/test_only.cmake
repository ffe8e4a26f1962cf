# Targets that only the tests use (the test program and the test framework) compile without
# optimisation: most of their compile otherwise goes into optimising the test bodies, which run
# once. In a Release build they go without debug information too. The layers they test compile
# as the preset says (in the Windows presets as the shipped program's).
function(velmora_test_only)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -O0)
    if(CMAKE_BUILD_TYPE STREQUAL "Release")
      target_compile_options(${target} PRIVATE -g0)
    endif()
    if(WIN32)  # a batch of tests, a section per function, passes the COFF limit of 32767 sections
      target_compile_options(${target} PRIVATE -Wa,-mbig-obj)
    endif()
  endforeach()
endfunction()
