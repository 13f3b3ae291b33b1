# Tests of the PDF writer: written forms, the cover sheet's file, validation.
add_executable(pdf_tests
  ${CMAKE_CURRENT_LIST_DIR}/pdf/serialize_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/validate_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/writerCoverSheet_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/writer_test.cpp
)
target_link_libraries(pdf_tests PRIVATE output GTest::gtest_main)
target_compile_definitions(pdf_tests PRIVATE
  PDF_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/pdf/golden")
wendmark_warnings(pdf_tests)
gtest_discover_tests(pdf_tests DISCOVERY_TIMEOUT 30)
