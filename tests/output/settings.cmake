# The settings store: settings file, prepared fonts, the settings folder.
add_executable(output_settings_tests
  ${CMAKE_CURRENT_LIST_DIR}/settings/settingsFile_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/preparedFont_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/configuration_test.cpp
)
target_link_libraries(output_settings_tests PRIVATE output GTest::gtest_main)
wendmark_warnings(output_settings_tests)
gtest_discover_tests(output_settings_tests TEST_PREFIX output.settings.)
