# The settings store: settings file, prepared fonts, the settings folder.
add_executable(output_settings_tests
  ${CMAKE_CURRENT_LIST_DIR}/settings/settingsFile_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/preparedFont_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/configuration_test.cpp
)
target_link_libraries(output_settings_tests PRIVATE output GTest::gtest_main)
wendmark_warnings(output_settings_tests)
gtest_discover_tests(output_settings_tests TEST_PREFIX output.settings.)
# File modes do not bind root: run the cases that need them once more as an unprivileged user.
add_test(NAME output.settings.file_modes_unprivileged
         COMMAND bash -c "[ \"$(id -u)\" -eq 0 ] && command -v setpriv >/dev/null || exit 77; \
exec setpriv --reuid=65534 --regid=65534 --clear-groups \"$0\" \
--gtest_filter=EnsureDefaultConfig.UnreadableSettingsFileIsNotRewritten:EnsureDefaultConfig.FontInstallFailureIsNoFailure"
                 $<TARGET_FILE:output_settings_tests>)
set_tests_properties(output.settings.file_modes_unprivileged PROPERTIES SKIP_RETURN_CODE 77)

# The composition run over real files, and its write buffer.
add_executable(output_run_tests ${CMAKE_CURRENT_LIST_DIR}/run/createFile_test.cpp)
target_link_libraries(output_run_tests PRIVATE pagrino_run GTest::gtest_main)
wendmark_warnings(output_run_tests)
gtest_discover_tests(output_run_tests TEST_PREFIX output.run.)

# The pagrino program itself: statuses, streams, and the settings failure that ends it.
if(TARGET pagrino)
  add_test(NAME output.pagrino_cli
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/settings/pagrino_cli.sh $<TARGET_FILE:pagrino>)
  set_tests_properties(output.pagrino_cli PROPERTIES TIMEOUT 60)
endif()
