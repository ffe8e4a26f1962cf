# Targets that only the tests use (the test program and the test framework) need neither the
# shipped build's optimisation for size nor its debug information: in a Release build they compile
# without either, which roughly halves their compile and link. The layers they test are the
# shipped ones, compiled as the program's.
function(velmora_test_only)
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    foreach(target IN LISTS ARGN)
      target_compile_options(${target} PRIVATE -O0 -g0)
    endforeach()
  endif()
endfunction()
