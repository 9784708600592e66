# The factory database "QXPIDpre.fil" is built from QXPIDpre.tsv into the program folder.
add_executable(MakeFactoryDb ${CMAKE_CURRENT_LIST_DIR}/MakeFactoryDb.cpp)
target_link_libraries(MakeFactoryDb PRIVATE Qt6::Core Qt6::Sql)
arvex_strict(MakeFactoryDb)
set_target_properties(MakeFactoryDb PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/buildtools)

add_custom_command(
  OUTPUT ${ARVEX_BIN_DIR}/QXPIDpre.fil
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=minimal
          $<TARGET_FILE:MakeFactoryDb> ${CMAKE_CURRENT_LIST_DIR}/QXPIDpre.tsv ${ARVEX_BIN_DIR}/QXPIDpre.fil
  DEPENDS MakeFactoryDb ${CMAKE_CURRENT_LIST_DIR}/QXPIDpre.tsv
  COMMENT "Building the factory database QXPIDpre.fil"
  VERBATIM)
add_custom_target(factory_db ALL DEPENDS ${ARVEX_BIN_DIR}/QXPIDpre.fil)
