# Readers of files that users (or damaged disks) control: the settings file and prepared fonts.
wendmark_fuzzer(fuzz_settings ${CMAKE_CURRENT_LIST_DIR}/output/settings_fuzz.cpp)
target_link_libraries(fuzz_settings PRIVATE output)
wendmark_warnings(fuzz_settings)

wendmark_fuzzer(fuzz_prepared_font ${CMAKE_CURRENT_LIST_DIR}/output/preparedFont_fuzz.cpp)
target_link_libraries(fuzz_prepared_font PRIVATE output wm_deps_zlib)
wendmark_warnings(fuzz_prepared_font)
