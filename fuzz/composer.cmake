# The page description reader: decoding, checks and inheritance, no drawing.
wendmark_fuzzer(fuzz_description ${CMAKE_CURRENT_LIST_DIR}/composer/description.cpp)
target_link_libraries(fuzz_description PRIVATE composer)
wendmark_warnings(fuzz_description)
