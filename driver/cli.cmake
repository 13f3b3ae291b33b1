# The driver's command line, address extraction and page description file.
target_sources(driver PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/logger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/upper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jsonPath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/address.cpp
  ${CMAKE_CURRENT_LIST_DIR}/descriptionFile.cpp
)
