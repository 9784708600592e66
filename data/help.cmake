# The help pages go next to the executable, in the program folder's "help".
# Every copied page is an output, so a page missing there is copied again.
file(GLOB_RECURSE _help_pages CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/help
     ${CMAKE_CURRENT_SOURCE_DIR}/help/*)
set(_help_sources "")
set(_help_copies "")
foreach(page ${_help_pages})
  list(APPEND _help_sources ${CMAKE_CURRENT_SOURCE_DIR}/help/${page})
  list(APPEND _help_copies ${ARVEX_BIN_DIR}/help/${page})
endforeach()
add_custom_command(
  OUTPUT ${_help_copies}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ARVEX_BIN_DIR}/help
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/help ${ARVEX_BIN_DIR}/help
  DEPENDS ${_help_sources}
  COMMENT "Copying the help pages"
  VERBATIM)
add_custom_target(help_pages ALL DEPENDS ${_help_copies})
