# cmake -DBUILD_DIR=... -DPREFIX=... -P install_check.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(path bin/zorbx share/man/man1/zorbx.1)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "${path} was not installed")
  endif()
endforeach()

execute_process(COMMAND ${PREFIX}/bin/zorbx --version OUTPUT_VARIABLE version)
file(READ ${PREFIX}/share/man/man1/zorbx.1 page)
string(REGEX MATCH "Zorbel Extractor [0-9.]+" pageVersion "${page}")
string(REGEX MATCH "[0-9]+\\.[0-9.]+" programVersion "${version}")
if(NOT pageVersion STREQUAL "Zorbel Extractor ${programVersion}")
  message(FATAL_ERROR "the manual page says '${pageVersion}', the program '${version}'")
endif()

find_program(MAN man)
find_program(GROFF groff)
if(MAN)
  execute_process(COMMAND ${MAN} --warnings -l ${PREFIX}/share/man/man1/zorbx.1
                  OUTPUT_VARIABLE rendered ERROR_VARIABLE warnings RESULT_VARIABLE rendering)
elseif(GROFF)
  execute_process(COMMAND ${GROFF} -man -Tutf8 -ww ${PREFIX}/share/man/man1/zorbx.1
                  OUTPUT_VARIABLE rendered ERROR_VARIABLE warnings RESULT_VARIABLE rendering)
else()
  message(FATAL_ERROR "neither man nor groff is here to render the manual page")
endif()
if(NOT rendering EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "the manual page does not render cleanly: ${warnings}")
endif()

execute_process(COMMAND ${PREFIX}/bin/zorbx --help OUTPUT_VARIABLE help)
string(REGEX MATCHALL "--[a-z-]+" options "${help}")
# The rendering may set hyphens as another character: compare without them.
string(REGEX REPLACE "[^a-z]" "" renderedLetters "${rendered}")
foreach(option ${options})
  string(REGEX REPLACE "[^a-z]" "" letters "${option}")
  string(FIND "${renderedLetters}" "${letters}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page does not describe ${option}")
  endif()
endforeach()

# A quoted line followed by its sentence's full stop doubles it.
string(REGEX MATCH "[A-Za-z]\\.\\.[^.]|\\.\\.\\.\\." doubled "${rendered}")
if(doubled)
  message(FATAL_ERROR "the manual page doubles a full stop: '${doubled}'")
endif()
