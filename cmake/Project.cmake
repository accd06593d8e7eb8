# Shared build settings of the project.

set(QLMX_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers -Wno-cast-function-type)

# Warnings fail the build in CI (the environment variable CI is set) or when
# asked for with -DQLMX_WERROR=ON; test.sh asks for it under CI.
if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "0" AND NOT "$ENV{CI}" STREQUAL "false")
  set(qlmx_werror_default ON)
else()
  set(qlmx_werror_default OFF)
endif()
option(QLMX_WERROR "Treat compiler warnings as errors" ${qlmx_werror_default})
if(QLMX_WERROR)
  list(APPEND QLMX_WARNINGS -Werror)
endif()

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

# qlmx_test(name [WINE_TIMING] TIMEOUT seconds SOURCES ... LIBS ... LOCKS ...):
# one GoogleTest executable run by ctest under Wine, inside the shared
# display/wineserver fixture.
#
# LOCKS names the system-wide state the tests touch; ctest never runs two
# tests holding the same lock at once, so `ctest -j` stays safe:
#   desktop-input    the mouse cursor position, the foreground window and the
#                    keyboard focus, real input (SendInput, keybd_event,
#                    xdotool), tooltips that follow the cursor, and windows
#                    that take the activation from another test's window
#   virtual-desktop  a Wine virtual desktop (explorer /desktop=...) on the
#                    shared X display
#   zdllmsg          the program's message window class ZDLLMSG: a running
#                    qlmx32.exe or a test's own AppStartup/message window
#   running-instance HKEY_CLASSES_ROOT\zelvorra\QLMX\RunningInstance
#   system-ini       SYSTEM.INI of the prefix ([boot] shell, ShellParams)
#   win-ini          WIN.INI of the prefix ([intl])
#   hooks            QLHC32's shared data: its callback tables, global hooks,
#                    the work-area and XMouse services
#   work-area        the system's work area (SPI_SETWORKAREA)
#   call-server      the call server's window (BRG16DLL.EXE)
#   clipboard        the Windows clipboard
#   menu-show-delay  HKCU "Control Panel\desktop" MenuShowDelay
# WINE_TIMING labels a test whose cases measure delays that Wine under load
# now and then stretches; test.sh runs such a test a second time when it
# fails, and says so (label "wine-timing").
set(QLMX_TEST_LOCKS desktop-input virtual-desktop zdllmsg running-instance system-ini win-ini hooks
    work-area call-server clipboard menu-show-delay)
function(qlmx_test name)
  cmake_parse_arguments(T "WINE_TIMING" "TIMEOUT" "SOURCES;LIBS;LOCKS" ${ARGN})
  foreach(lock ${T_LOCKS})
    if(NOT lock IN_LIST QLMX_TEST_LOCKS)
      message(FATAL_ERROR "${name}: unknown lock ${lock} (known: ${QLMX_TEST_LOCKS})")
    endif()
  endforeach()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # The executable's own watchdog ends it a little before ctest would, so
  # that its output still says which case was running.
  math(EXPR watchdog "${T_TIMEOUT} - 20")
  add_executable(${name} ${T_SOURCES})
  qlmx_defaults(${name})
  qlmx_static_runtime(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    FIXTURES_REQUIRED wine_env
    ENVIRONMENT "QLMX_BUILD_DIR=${CMAKE_BINARY_DIR};QLMX_TEST_TIMEOUT=${watchdog}"
    WORKING_DIRECTORY ${QLMX_OUT})
  if(T_LOCKS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
  endif()
  if(T_WINE_TIMING)
    set_tests_properties(${name} PROPERTIES LABELS wine-timing)
  endif()
  add_dependencies(${name} qlmx_deliverables)
endfunction()

add_custom_target(qlmx_deliverables)

# The Windows libraries that the program's own code uses.
set(QLMX_SYSTEM_LIBS user32 gdi32 kernel32 advapi32 shell32 ole32 oleaut32 uuid
    comctl32 comdlg32 mpr version lz32 shlwapi)

# qlmx_folder_library(name [DIRS folder...] [LINKS library...]): a static
# library of every .cpp and .c in the folders (the current one by default;
# files named *_test.cpp are left to the tests). LINKS names what it calls:
# libraries of its own layer or below, never above (cmake/check-layers.py
# reads the built libraries and holds every library to that).
function(qlmx_folder_library name)
  cmake_parse_arguments(L "" "" "DIRS;LINKS" ${ARGN})
  if(NOT L_DIRS)
    set(L_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(srcs)
  foreach(d ${L_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  qlmx_library(${name} ${srcs})
  target_link_libraries(${name} PUBLIC ${L_LINKS})
  set_property(GLOBAL APPEND PROPERTY QLMX_LAYER_LIBRARIES ${name})
endfunction()

# The subsystems of the main program's middle layer call each other (the
# item model opens menu views, menu views run commands, commands list shell
# folders...), so a program that links them takes them as one group. The
# layers below come after the group on the link line: a reviewed call from
# the framework into a subsystem (cmake/layers-allowed.txt) links when the
# program's own calls pulled that code in; the linker names it otherwise.
set(QLMX_SUBSYSTEM_GROUP "$<LINK_GROUP:RESCAN,qlmx_items,qlmx_menuview,qlmx_commands,qlmx_shell,qlmx_winmgr,qlmx_config>")

# Everything the main program is made of: its top and what that links. The
# top is taken whole: the reviewed upward calls of the layers below it
# (cmake/layers-allowed.txt) land in it, whichever of its parts a test uses.
set(QLMX_CORE_LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,qlmx_program>")

# qlmx_layer_check(): after the layer libraries are built, every build reads
# their symbols and fails on a call to a higher layer that the reviewed list
# does not name.
function(qlmx_layer_check)
  get_property(libs GLOBAL PROPERTY QLMX_LAYER_LIBRARIES)
  set(archives)
  foreach(l ${libs})
    list(APPEND archives $<TARGET_FILE:${l}>)
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/layers.checked)
  set(dir ${PROJECT_SOURCE_DIR}/cmake)
  add_custom_command(OUTPUT ${stamp}
    COMMAND python3 ${dir}/check-layers.py ${CMAKE_NM} ${dir}/layers.txt ${dir}/layers-allowed.txt
            ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY} --stamp ${stamp}
    DEPENDS ${archives} ${libs} ${dir}/check-layers.py ${dir}/layers.txt ${dir}/layers-allowed.txt
    COMMENT "Checking that the libraries call no higher layer"
    VERBATIM)
  add_custom_target(qlmx_layer_check ALL DEPENDS ${stamp})
  add_dependencies(qlmx_deliverables qlmx_layer_check)
  # Beside it, on every build: shell memory is freed only by its owners.
  add_custom_target(qlmx_owner_check ALL
    COMMAND python3 ${dir}/check-owners.py ${PROJECT_SOURCE_DIR}
    COMMENT "Checking that shell memory is freed only by its owners"
    VERBATIM)
  add_dependencies(qlmx_deliverables qlmx_owner_check)
endfunction()

# The benchmarks: programs run by hand (./bench.sh), not by ctest; each
# prints its figures beside the platform's own baseline measured in the
# same run. qlmx_benchmark(target) adds one to the `benchmarks` target.
add_custom_target(benchmarks)
function(qlmx_benchmark target)
  add_dependencies(benchmarks ${target})
  add_dependencies(${target} qlmx_deliverables)
endfunction()
