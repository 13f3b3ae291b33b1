target_sources(composer PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/types/geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/types/number.cpp
  ${CMAKE_CURRENT_LIST_DIR}/types/utf8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/types/names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/types/paper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/types/box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/color/parseColor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/primitives/font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/primitives/margin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/primitives/guide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/primitives/textBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/primitives/content.cpp
  ${CMAKE_CURRENT_LIST_DIR}/primitives/page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/primitives/pdf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/create/fromJSON.cpp
)
