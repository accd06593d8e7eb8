# Shared build settings of the project.

set(QLMX_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers -Wno-cast-function-type)

# qlmx_defaults(target): warnings, Windows version, static runtime.
function(qlmx_defaults target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:${QLMX_WARNINGS}>)
  target_compile_definitions(${target} PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0600 NOMINMAX STRICT)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# qlmx_static_runtime(target): no mingw runtime DLL needed at run time.
function(qlmx_static_runtime target)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE -static)
  else()
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
endfunction()

# qlmx_library(name sources...): the static library of one layout folder.
function(qlmx_library name)
  add_library(${name} STATIC ${ARGN})
  qlmx_defaults(${name})
endfunction()

# qlmx_test(name TIMEOUT seconds SOURCES ... LIBS ...): one GoogleTest executable
# run by ctest under Wine, inside the shared display/wineserver fixture.
function(qlmx_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  qlmx_defaults(${name})
  qlmx_static_runtime(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    FIXTURES_REQUIRED wine_env
    ENVIRONMENT "QLMX_BUILD_DIR=${CMAKE_BINARY_DIR}"
    WORKING_DIRECTORY ${QLMX_OUT})
  add_dependencies(${name} qlmx_deliverables)
endfunction()

add_custom_target(qlmx_deliverables)

# The Windows libraries that the program's own code uses.
set(QLMX_SYSTEM_LIBS user32 gdi32 kernel32 advapi32 shell32 ole32 oleaut32 uuid
    comctl32 comdlg32 mpr version lz32 shlwapi)

# qlmx_folder_library(name): a static library of every .cpp in the folder
# (files named *_test.cpp are left to the tests).
function(qlmx_folder_library name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  qlmx_library(${name} ${srcs})
  target_link_libraries(${name} PUBLIC ${QLMX_SYSTEM_LIBS})
endfunction()

# The libraries of the main program. They call each other (start-up calls the
# item model, the item model calls the framework), so they link as one group.
set(QLMX_CORE_LIBS "$<LINK_GROUP:RESCAN,qlmx_app,qlmx_window,qlmx_items,qlmx_menuview,qlmx_commands,qlmx_shell,qlmx_archive,qlmx_winmgr,qlmx_config>" QLHC32 ${QLMX_SYSTEM_LIBS})
