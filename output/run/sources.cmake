target_sources(pagrino_run PRIVATE ${CMAKE_CURRENT_LIST_DIR}/bufferedWriter.cpp)
