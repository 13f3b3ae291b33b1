# Drawing operations, standard fonts, text layout and page objects.
target_sources(composer PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/draw/draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font/coreFontTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font/font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text/text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/create/pageTree.cpp
)
