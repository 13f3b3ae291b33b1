target_sources(composer PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/types/geometry.cpp
)
