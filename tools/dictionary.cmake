# The species dictionary, SPINAX.DCT and SPINAX.CTL, built from
# data/dictionary/names.txt with the family numbers of data/families.txt:
#   make_dictionary <families.txt> <names.txt> <output dir>
# Format of the source: data/dictionary/README.md.

get_filename_component(SPINAX_DICTIONARY_DATA_DIR ${CMAKE_CURRENT_LIST_DIR}/../data ABSOLUTE)
set(SPINAX_DICTIONARY_DIR ${CMAKE_BINARY_DIR}/dictionary CACHE INTERNAL "built species dictionary")

# Reading and checking the source and coding the pair; the tests use it too.
add_library(spinax_dictionary_source STATIC ${CMAKE_CURRENT_LIST_DIR}/dictionary_source.cpp)
target_link_libraries(spinax_dictionary_source PUBLIC spinax_sample_source spinax_core spinax_platform)

add_executable(make_dictionary ${CMAKE_CURRENT_LIST_DIR}/make_dictionary.cpp)
target_link_libraries(make_dictionary PRIVATE spinax_dictionary_source)

# Without its source the build goes on without the dictionary (there is no
# `dictionary` target then); the glob re-runs CMake once the file is there.
file(GLOB SPINAX_DICTIONARY_SOURCE CONFIGURE_DEPENDS ${SPINAX_DICTIONARY_DATA_DIR}/dictionary/names.txt)
if(SPINAX_DICTIONARY_SOURCE)
  set(SPINAX_DICTIONARY_FILES ${SPINAX_DICTIONARY_DIR}/SPINAX.DCT ${SPINAX_DICTIONARY_DIR}/SPINAX.CTL)
  add_custom_command(
    OUTPUT ${SPINAX_DICTIONARY_FILES}
    COMMAND make_dictionary ${SPINAX_DICTIONARY_DATA_DIR}/families.txt ${SPINAX_DICTIONARY_SOURCE}
            ${SPINAX_DICTIONARY_DIR}
    DEPENDS make_dictionary ${SPINAX_DICTIONARY_DATA_DIR}/families.txt ${SPINAX_DICTIONARY_SOURCE}
    COMMENT "Building the species dictionary")
  add_custom_target(dictionary ALL DEPENDS ${SPINAX_DICTIONARY_FILES})
else()
  message(STATUS "No data/dictionary/names.txt: the distribution goes without the species dictionary")
endif()
