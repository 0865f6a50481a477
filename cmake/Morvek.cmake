# Shared helpers so each folder's CMakeLists stays a few lines long.

if(MORVEK_FUZZ)
  add_custom_target(fuzz) # every morvek_fuzz program
endif()

# Every immediate subfolder that has a CMakeLists.txt is added, so a new area needs no edit here.
function(morvek_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# morvek_test(NAME name SOURCES_DIR dir LIBS libs...): one GoogleTest program from every .cpp below dir.
function(morvek_test)
  cmake_parse_arguments(T "" "NAME;SOURCES_DIR" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${T_SOURCES_DIR}/*.cpp)
  add_executable(${T_NAME} ${sources})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE MORVEK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" MORVEK_BINARY_DIR="${CMAKE_BINARY_DIR}" MORVEK_PACK_DIR="${MORVEK_PACK_DIR}")
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "MORVEK_TEST=1")
endfunction()

# morvek_bench(NAME name SOURCES files... LIBS libs...)
function(morvek_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  target_compile_definitions(${B_NAME} PRIVATE MORVEK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" MORVEK_PACK_DIR="${MORVEK_PACK_DIR}")
endfunction()

# morvek_fuzz(NAME name SOURCES files... LIBS libs...): a libFuzzer program, built only with MORVEK_FUZZ (clang).
# Every fuzz program lands in <build>/fuzz-bin and is part of the `fuzz` target; scripts/test builds that target
# and runs each program found there for a bounded time.
function(morvek_fuzz)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(${F_NAME} PRIVATE MORVEK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-bin)
  add_dependencies(fuzz ${F_NAME})
endfunction()
