# The checkout parameter files, built from data/checkout/*.txt into the
# program folder's "Checkout" folder under the names the checkout windows load.
add_executable(MakeCheckoutFile ${CMAKE_CURRENT_LIST_DIR}/MakeCheckoutFile.cpp)
target_link_libraries(MakeCheckoutFile PRIVATE model Qt6::Core Qt6::Sql)
arvex_strict(MakeCheckoutFile)
set_target_properties(MakeCheckoutFile PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/buildtools)

set(_checkout_outputs "")
foreach(pair "DigInDigOut.txt=DigInDigOut.aqx" "AnOutFreqOutIn.txt=AnOutFreqOutIn.AQX")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 _in)
  list(GET pair 1 _out)
  add_custom_command(
    OUTPUT ${ARVEX_BIN_DIR}/Checkout/${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARVEX_BIN_DIR}/Checkout
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=minimal
            $<TARGET_FILE:MakeCheckoutFile> ${ARVEX_BIN_DIR}/QXPIDpre.fil
            ${CMAKE_CURRENT_LIST_DIR}/checkout/${_in} ${ARVEX_BIN_DIR}/Checkout/${_out}
    DEPENDS MakeCheckoutFile ${CMAKE_CURRENT_LIST_DIR}/checkout/${_in} ${ARVEX_BIN_DIR}/QXPIDpre.fil
    COMMENT "Building the checkout file ${_out}"
    VERBATIM)
  list(APPEND _checkout_outputs ${ARVEX_BIN_DIR}/Checkout/${_out})
endforeach()
add_custom_target(checkout_files ALL DEPENDS ${_checkout_outputs})
add_dependencies(checkout_files factory_db)
