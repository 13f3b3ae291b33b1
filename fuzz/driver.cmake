# Fuzz programs for the driver's command line and its path query.
wendmark_fuzzer(fuzz_options driver/options.cpp ${PROJECT_SOURCE_DIR}/driver/options.cpp)
wendmark_warnings(fuzz_options)

wendmark_fuzzer(fuzz_jsonPath driver/jsonPath.cpp ${PROJECT_SOURCE_DIR}/driver/jsonPath.cpp
                ${PROJECT_SOURCE_DIR}/driver/address.cpp ${PROJECT_SOURCE_DIR}/driver/upper.cpp)
target_link_libraries(fuzz_jsonPath PRIVATE composer) # the UTF-8 helpers
wendmark_warnings(fuzz_jsonPath)
