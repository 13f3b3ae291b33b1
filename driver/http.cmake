# The organisation look-up and the HTTPS client seam behind it.
target_sources(driver PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/lookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http/address.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http/curlClient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http/sharedLibrary.cpp
)
