# Drawing operations, standard fonts, text layout and page objects.
add_executable(composer_draw_tests
  ${CMAKE_CURRENT_LIST_DIR}/draw/drawTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/draw/fontTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/draw/textTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/draw/pageTreeTest.cpp
)
target_link_libraries(composer_draw_tests PRIVATE composer GTest::gtest_main)
wendmark_warnings(composer_draw_tests)
gtest_discover_tests(composer_draw_tests)
