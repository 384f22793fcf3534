# One folder is one layer: its sources make a static library vsk_<layer>, its
# *_test.cpp files one GoogleTest program, its *_benchmark.cpp files one
# benchmark program and every *_fuzz.cpp file a libFuzzer target.
# New files are picked up without editing any CMakeLists.txt. What differs
# between systems sits in *_posix.cpp and *_windows.cpp (tests too:
# *_posix_test.cpp); only the files of the system built for are taken.
function(vsk_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS;EXCLUDE" ${ARGN})
  file(GLOB all_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(lib_sources "")
  set(test_sources "")
  set(bench_sources "")
  set(fuzz_sources "")
  foreach(src IN LISTS all_sources)
    get_filename_component(base "${src}" NAME)
    if(base IN_LIST ARG_EXCLUDE)
      continue()
    elseif(WIN32 AND base MATCHES "_posix(_test)?\\.cpp$")
      continue()
    elseif(NOT WIN32 AND base MATCHES "_windows(_test)?\\.cpp$")
      continue()
    elseif(base MATCHES "_test\\.cpp$")
      list(APPEND test_sources "${src}")
    elseif(base MATCHES "_benchmark\\.cpp$")
      list(APPEND bench_sources "${src}")
    elseif(base MATCHES "_fuzz\\.cpp$")
      list(APPEND fuzz_sources "${src}")
    else()
      list(APPEND lib_sources "${src}")
    endif()
  endforeach()

  if(lib_sources)
    add_library(vsk_${name} STATIC ${lib_sources})
    target_include_directories(vsk_${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(vsk_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(vsk_${name} INTERFACE)
    target_include_directories(vsk_${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(vsk_${name} INTERFACE ${ARG_DEPS})
  endif()

  if(VSK_BUILD_TESTS AND test_sources)
    add_executable(${name}_tests ${test_sources})
    target_link_libraries(${name}_tests PRIVATE vsk_${name} ${ARG_TEST_DEPS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name}_tests PRIVATE
      VSK_SHARED_DIR="${VSK_SHARED_DIR}"
      VSK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      VSK_BINARY_DIR="${CMAKE_BINARY_DIR}")
    if(CMAKE_CROSSCOMPILING)
      # Listing the cases would start every program under the emulator at
      # build time; there, each program is one test.
      add_test(NAME ${name}_tests COMMAND ${name}_tests)
      set_tests_properties(${name}_tests PROPERTIES ENVIRONMENT "VSK_SHARED_DIR=${VSK_SHARED_DIR}")
    else()
      gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "VSK_SHARED_DIR=${VSK_SHARED_DIR}")
    endif()
  endif()

  if(VSK_BUILD_BENCHMARKS AND bench_sources)
    add_executable(${name}_benchmarks ${bench_sources})
    target_link_libraries(${name}_benchmarks PRIVATE vsk_${name} benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(${name}_benchmarks PRIVATE VSK_SHARED_DIR="${VSK_SHARED_DIR}")
  endif()

  if(VSK_FUZZ)
    foreach(src IN LISTS fuzz_sources)
      get_filename_component(target "${src}" NAME_WE)
      add_executable(${target} "${src}")
      target_link_libraries(${target} PRIVATE vsk_${name})
      target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    endforeach()
  endif()
endfunction()
