# The help pages go next to the executable, in the program folder's "help".
file(GLOB_RECURSE _help_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/help/*)
set(_help_stamp ${CMAKE_CURRENT_BINARY_DIR}/help.stamp)
add_custom_command(
  OUTPUT ${_help_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ARVEX_BIN_DIR}/help
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/help ${ARVEX_BIN_DIR}/help
  COMMAND ${CMAKE_COMMAND} -E touch ${_help_stamp}
  DEPENDS ${_help_pages}
  COMMENT "Copying the help pages")
add_custom_target(help_pages ALL DEPENDS ${_help_stamp})
