# Description model: decoding, checks, named resources and the page loop.
add_executable(composer_model_tests
  ${CMAKE_CURRENT_LIST_DIR}/model/typesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/descriptionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/resolveTest.cpp
)
target_link_libraries(composer_model_tests PRIVATE composer GTest::gtest_main)
wendmark_warnings(composer_model_tests)
gtest_discover_tests(composer_model_tests DISCOVERY_TIMEOUT 30)
