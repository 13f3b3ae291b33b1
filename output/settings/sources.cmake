# The settings store: the settings file, the prepared-font format, the user-font registry and
# the built-in font.
find_file(WM_BUILTIN_FONT_FILE Roboto-Regular.ttf
  PATHS /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF
  NO_DEFAULT_PATH REQUIRED)
file(TO_CMAKE_PATH "${WM_BUILTIN_FONT_FILE}" WM_BUILTIN_FONT_FILE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/builtinFont.cpp.in
               ${CMAKE_CURRENT_BINARY_DIR}/settings/builtinFont.cpp @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/settings/builtinFont.cpp
  PROPERTIES OBJECT_DEPENDS ${WM_BUILTIN_FONT_FILE})

target_sources(output PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/configuration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settingsFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preparedFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fontPreparer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/userFonts.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/settings/builtinFont.cpp
)
