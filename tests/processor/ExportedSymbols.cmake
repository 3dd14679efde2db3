# Checks that a plug-in binary defines, among its dynamic symbols, exactly its format's entry points:
#   cmake -DNM=<nm> -DBINARY=<plug-in> "-DEXPECTED=name;name..." -P ExportedSymbols.cmake
execute_process(COMMAND ${NM} -D --defined-only --format=posix ${BINARY}
    OUTPUT_VARIABLE listing RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} cannot list the symbols of ${BINARY}")
endif()

# One line per symbol: "name type value size"; the name alone is compared.
string(REGEX REPLACE " [^\n]*" "" exported "${listing}")
string(REGEX REPLACE "\n$" "" exported "${exported}")
string(REPLACE "\n" ";" exported "${exported}")
list(SORT exported)
list(SORT EXPECTED)

if(NOT exported STREQUAL EXPECTED)
    list(LENGTH exported count)
    string(REPLACE ";" "\n  " shown "${exported}")
    message(FATAL_ERROR "${BINARY} exports ${count} symbols, expected only ${EXPECTED}:\n  ${shown}")
endif()
