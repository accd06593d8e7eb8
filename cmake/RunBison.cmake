# Runs bison on a grammar and fails when its conflicts differ from the
# counts pinned in the grammar's comment "conflicts: N shift/reduce, M
# reduce/reduce" (bison's %expect cannot pin reduce/reduce conflicts of a
# deterministic parser).
#   cmake -DBISON=... -DGRAMMAR=... -DOUTPUT=... -DHEADER=... -P RunBison.cmake
file(READ ${GRAMMAR} text)
string(REGEX MATCH "conflicts: ([0-9]+) shift/reduce, ([0-9]+) reduce/reduce" pinned "${text}")
if(NOT pinned)
  message(FATAL_ERROR "${GRAMMAR}: no \"conflicts: N shift/reduce, M reduce/reduce\" comment")
endif()
set(expect_sr ${CMAKE_MATCH_1})
set(expect_rr ${CMAKE_MATCH_2})
execute_process(
  COMMAND ${BISON} -Wall -Wno-counterexamples -o ${OUTPUT} --header=${HEADER} ${GRAMMAR}
  RESULT_VARIABLE status
  ERROR_VARIABLE messages)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "bison failed:\n${messages}")
endif()
set(found_sr 0)
set(found_rr 0)
if(messages MATCHES "([0-9]+) shift/reduce conflicts?")
  set(found_sr ${CMAKE_MATCH_1})
endif()
if(messages MATCHES "([0-9]+) reduce/reduce conflicts?")
  set(found_rr ${CMAKE_MATCH_1})
endif()
if(NOT found_sr EQUAL expect_sr OR NOT found_rr EQUAL expect_rr)
  file(REMOVE ${OUTPUT} ${HEADER})
  message(FATAL_ERROR "${GRAMMAR}: ${found_sr} shift/reduce and ${found_rr} reduce/reduce conflicts, "
                      "pinned ${expect_sr} and ${expect_rr}: explain the change in the grammar and pin the new counts")
endif()
# Anything else bison warns about is a fault of the grammar.
string(REGEX REPLACE "[^\n]*(shift/reduce|reduce/reduce) conflicts[^\n]*\n?" "" rest "${messages}")
string(REGEX REPLACE "[^\n]*note: rerun with option[^\n]*\n?" "" rest "${rest}")
string(STRIP "${rest}" rest)
if(rest)
  file(REMOVE ${OUTPUT} ${HEADER})
  message(FATAL_ERROR "bison warnings:\n${rest}")
endif()
