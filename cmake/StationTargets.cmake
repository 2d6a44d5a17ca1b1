# One static library per source folder. Sources are picked up from the folder itself, so adding a
# file needs no edit here; a folder's ui/ subfolder is a library of its own (name_ui).
function(station_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;SUBDIRS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # A library whose files are sorted into subfolders by concern names them.
  foreach(subdir IN LISTS ARG_SUBDIRS)
    file(GLOB subdir_sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${subdir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${subdir}/*.h)
    list(APPEND sources ${subdir_sources})
  endforeach()
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if("${ARG_DEPS}" MATCHES "Qt6::")
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  station_unity_build(${name})
endfunction()

# A target's files are compiled in batches of eight, one translation unit a batch, which saves
# reading the same headers and making the same templates again for every file. A batch is fixed by
# the file's place among the target's files, so that leaving one file out changes no other batch.
# A file that defines a helper of the same name as another file of its target is left out: it is
# named in cmake/UnityExcluded.txt.
option(STATION_UNITY "Compile each target's files in batches" ON)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/UnityExcluded.txt STATION_UNITY_EXCLUDED REGEX "^[^#]")
function(station_unity_build target)
  if(NOT STATION_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  get_target_property(sources ${target} SOURCES)
  set(index 0)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    if(relative IN_LIST STATION_UNITY_EXCLUDED)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    else()
      math(EXPR batch "${index} / 8")
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP batch${batch})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()
