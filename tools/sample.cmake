# The sample installation data: the family table and a small collection,
# built from data/families.txt and data/sample/collection.txt.
#   make_sample <families.txt> <collection.txt> <output dir>
# Format of the sources: data/sample/README.md.

get_filename_component(SPINAX_SAMPLE_DATA_DIR ${CMAKE_CURRENT_LIST_DIR}/../data ABSOLUTE)
set(SPINAX_SAMPLE_DIR ${CMAKE_BINARY_DIR}/sample CACHE INTERNAL "built sample installation data")

# Reading and checking the sources and building the files; the tests use it too.
add_library(spinax_sample_source STATIC ${CMAKE_CURRENT_LIST_DIR}/sample_source.cpp)
target_link_libraries(spinax_sample_source PUBLIC spinax_core spinax_platform)

add_executable(make_sample ${CMAKE_CURRENT_LIST_DIR}/make_sample.cpp)
target_link_libraries(make_sample PRIVATE spinax_sample_source spinax_core spinax_platform)

set(SPINAX_SAMPLE_FILES
  ${SPINAX_SAMPLE_DIR}/SPINAX.DAT
  ${SPINAX_SAMPLE_DIR}/SPINAX.INF
  ${SPINAX_SAMPLE_DIR}/SPINAX.IDX
  ${SPINAX_SAMPLE_DIR}/SPINAX.FAM)

add_custom_command(
  OUTPUT ${SPINAX_SAMPLE_FILES}
  COMMAND make_sample ${SPINAX_SAMPLE_DATA_DIR}/families.txt
          ${SPINAX_SAMPLE_DATA_DIR}/sample/collection.txt ${SPINAX_SAMPLE_DIR}
  DEPENDS make_sample ${SPINAX_SAMPLE_DATA_DIR}/families.txt
          ${SPINAX_SAMPLE_DATA_DIR}/sample/collection.txt
  COMMENT "Building the family table and the sample collection")

# The same collection with its notes in English, for the demo of an English
# installation (scripts/run-demo --english).
set(SPINAX_ENGLISH_SAMPLE_FILES
  ${SPINAX_SAMPLE_DIR}/english/SPINAX.DAT
  ${SPINAX_SAMPLE_DIR}/english/SPINAX.INF
  ${SPINAX_SAMPLE_DIR}/english/SPINAX.IDX
  ${SPINAX_SAMPLE_DIR}/english/SPINAX.FAM)
add_custom_command(
  OUTPUT ${SPINAX_ENGLISH_SAMPLE_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SPINAX_SAMPLE_DIR}/english
  COMMAND make_sample --translate ${SPINAX_SAMPLE_DATA_DIR}/sample/notes_en.txt
          ${SPINAX_SAMPLE_DATA_DIR}/families.txt ${SPINAX_SAMPLE_DATA_DIR}/sample/collection.txt
          ${SPINAX_SAMPLE_DIR}/english
  DEPENDS make_sample ${SPINAX_SAMPLE_DATA_DIR}/families.txt
          ${SPINAX_SAMPLE_DATA_DIR}/sample/collection.txt ${SPINAX_SAMPLE_DATA_DIR}/sample/notes_en.txt
  COMMENT "Building the sample collection with English notes")

add_custom_target(sample ALL DEPENDS ${SPINAX_SAMPLE_FILES} ${SPINAX_ENGLISH_SAMPLE_FILES})
