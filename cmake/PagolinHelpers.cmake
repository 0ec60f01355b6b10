# Adds every direct sub-folder of DIR that has a CMakeLists.txt, in name order,
# plus DIR itself when it has one.
function(pagolin_add_child_dirs dir)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
        add_subdirectory(${dir})
        return()
    endif()
    file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
    list(SORT children)
    foreach(child ${children})
        get_filename_component(sub ${child} DIRECTORY)
        add_subdirectory(${dir}/${sub})
    endforeach()
endfunction()

set(PAGOLIN_SOURCE_ROOT ${CMAKE_CURRENT_SOURCE_DIR} CACHE INTERNAL "")
if(DEFINED ENV{PAGOLIN_CORPUS})
    set(PAGOLIN_CORPUS_DEFAULT $ENV{PAGOLIN_CORPUS})
else()
    get_filename_component(PAGOLIN_CORPUS_DEFAULT ${CMAKE_CURRENT_SOURCE_DIR}/../shared/corpus ABSOLUTE)
endif()

# pagolin_add_qtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l] [TIMEOUT s])
# Builds a Qt Test executable and registers it with CTest. Each test runs
# offscreen with private XDG folders, so it never touches the user's settings.
# The helpers in tests/gemeinsam are on every test's include path.
function(pagolin_add_qtest name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    target_include_directories(${name} PRIVATE ${PAGOLIN_SOURCE_ROOT}/tests/gemeinsam)
    target_compile_definitions(${name} PRIVATE
        PAGOLIN_SOURCE_ROOT="${PAGOLIN_SOURCE_ROOT}"
        PAGOLIN_CORPUS_DEFAULT="${PAGOLIN_CORPUS_DEFAULT}"
        PAGOLIN_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E env
        QT_QPA_PLATFORM=offscreen
        ${PAGOLIN_SOURCE_ROOT}/scripts/with-private-xdg.sh $<TARGET_FILE:${name}>)
    # 77: a case could not run for want of a tool, locale, font or privilege
    # (see tests/gemeinsam/Voraussetzung.h); CTest then counts it as skipped.
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}" SKIP_RETURN_CODE 77)
endfunction()

# Fuzz runs: each libFuzzer target runs this many seconds under CTest
# (environment PAGOLIN_FUZZ_SECONDS or -DPAGOLIN_FUZZ_SECONDS=..., default 60).
if(NOT DEFINED PAGOLIN_FUZZ_SECONDS)
    if(DEFINED ENV{PAGOLIN_FUZZ_SECONDS})
        set(PAGOLIN_FUZZ_SECONDS $ENV{PAGOLIN_FUZZ_SECONDS})
    else()
        set(PAGOLIN_FUZZ_SECONDS 60)
    endif()
endif()

# pagolin_add_fuzzer(NAME source...): a libFuzzer executable (clang only).
function(pagolin_add_fuzzer name)
    add_executable(${name} ${ARGN})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
