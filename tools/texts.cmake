# The text table SPINAX.HLP, built from data/texts/*.txt:
#   make_texts [--allow-missing] <source.txt> <output SPINAX.HLP>

# Reading the text source, shared by the tool and the tests.
add_library(spinax_text_source STATIC ${CMAKE_CURRENT_LIST_DIR}/text_source.cpp)
target_link_libraries(spinax_text_source PUBLIC spinax_core spinax_platform)

add_executable(make_texts ${CMAKE_CURRENT_LIST_DIR}/make_texts.cpp)
target_link_libraries(make_texts PRIVATE spinax_text_source spinax_core spinax_platform)

set(SPINAX_TEXT_SOURCES ${CMAKE_SOURCE_DIR}/data/texts)
set(SPINAX_TEXT_OUTPUT ${CMAKE_BINARY_DIR}/texts)

# German, the set the system ships.
add_custom_command(
  OUTPUT ${SPINAX_TEXT_OUTPUT}/SPINAX.HLP
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SPINAX_TEXT_OUTPUT}
  COMMAND make_texts ${SPINAX_TEXT_SOURCES}/spinax_de.txt ${SPINAX_TEXT_OUTPUT}/SPINAX.HLP
  DEPENDS make_texts ${SPINAX_TEXT_SOURCES}/spinax_de.txt
  COMMENT "Building the German text table SPINAX.HLP")

# English, to exchange for the German file.
add_custom_command(
  OUTPUT ${SPINAX_TEXT_OUTPUT}/english/SPINAX.HLP
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SPINAX_TEXT_OUTPUT}/english
  COMMAND make_texts ${SPINAX_TEXT_SOURCES}/spinax_en.txt ${SPINAX_TEXT_OUTPUT}/english/SPINAX.HLP
  DEPENDS make_texts ${SPINAX_TEXT_SOURCES}/spinax_en.txt
  COMMENT "Building the English text table SPINAX.HLP")

add_custom_target(texts ALL
  DEPENDS ${SPINAX_TEXT_OUTPUT}/SPINAX.HLP ${SPINAX_TEXT_OUTPUT}/english/SPINAX.HLP)
