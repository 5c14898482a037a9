# The build tree is laid out like an installation of the host application:
#   stage/Acrobat/plughost                      the host program
#   stage/Acrobat/plug_ins/<Name>/<Name>.api    a plug-in file
#   stage/Acrobat/plug_ins/<Name>/Resources     its resources
#   stage/Resource/CMap                         the host's CMap folder
set(DV_STAGE_DIR "${CMAKE_BINARY_DIR}/stage")
set(DV_HOST_DIR "${DV_STAGE_DIR}/Acrobat")
set(DV_PLUGINS_DIR "${DV_HOST_DIR}/plug_ins")
set(DV_CMAP_DIR "${DV_STAGE_DIR}/Resource/CMap")
file(MAKE_DIRECTORY "${DV_CMAP_DIR}")
# The CMap files of Debian's poppler-data, laid flat into the CMap folder
# (the folder scan does not descend into subfolders).
file(GLOB_RECURSE DV_POPPLER_CMAPS "/usr/share/poppler/cMap/*")
if(DV_POPPLER_CMAPS)
  file(COPY ${DV_POPPLER_CMAPS} DESTINATION "${DV_CMAP_DIR}")
endif()

# A static library of one subsystem folder: position-independent, hidden.
# Its CMakeLists names, once each, the libraries below it that it uses.
function(dv_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  set_property(TARGET ${name} PROPERTY DV_LAYER_LIBRARY ON)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(TARGET ${name} PROPERTY DV_FOLDER ${folder})
  set_property(GLOBAL APPEND PROPERTY DV_LIBRARIES ${name})
endfunction()

# The headers that most sources of a target include (the
# standard library's in <>, the project's from the source root): parsed once
# for the target, which takes a quarter to two fifths off the compile time of
# each of its sources.
function(dv_precompile_headers name)
  set(headers "")
  foreach(header IN LISTS ARGN)
    if(header MATCHES "^<")
      list(APPEND headers ${header})
    else()
      list(APPEND headers ${CMAKE_SOURCE_DIR}/${header})
    endif()
  endforeach()
  target_precompile_headers(${name} PRIVATE ${headers})
  dv_cache_with_precompiled_headers(${name})
endfunction()

# ccache caches sources compiled with a precompiled header only when told
# that the header's macros and time macros may be taken as they are.
function(dv_cache_with_precompiled_headers name)
  if(CCACHE_PROGRAM)
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${CCACHE_PROGRAM}")
  endif()
endfunction()

# Writes every library with its folder and the libraries it links, one line
# each ("name folder linked..."), for scripts/check-layers.
function(dv_write_layer_links file)
  get_property(libraries GLOBAL PROPERTY DV_LIBRARIES)
  set(text "")
  foreach(lib ${libraries})
    get_target_property(folder ${lib} DV_FOLDER)
    get_target_property(uses ${lib} LINK_LIBRARIES)
    if(NOT uses)
      set(uses "")
    endif()
    string(REPLACE ";" " " uses "${uses}")
    string(APPEND text "${lib} ${folder} ${uses}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()

# The project's libraries that the given ones use, directly or through
# others, the given ones included.
function(dv_collect_libraries out)
  set(found "")
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue lib)
    if(NOT TARGET ${lib} OR lib IN_LIST found)
      continue()
    endif()
    get_target_property(ours ${lib} DV_LAYER_LIBRARY)
    if(NOT ours)
      continue()
    endif()
    list(APPEND found ${lib})
    get_target_property(uses ${lib} LINK_LIBRARIES)
    if(uses)
      list(APPEND queue ${uses})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Links the given libraries and every library below them whole into the
# target, so that the module objects that register themselves from static
# initialisers are kept.
function(dv_link_whole target)
  dv_collect_libraries(compiled_in ${ARGN})
  set(whole "-Wl,--whole-archive")
  foreach(lib ${compiled_in})
    list(APPEND whole "$<TARGET_FILE:${lib}>")
  endforeach()
  list(APPEND whole "-Wl,--no-whole-archive")
  target_link_options(${target} PRIVATE ${whole})
endfunction()

# A plug-in: a shared library named <name>.api with only PlugInMain exported.
# LIBRARIES names its top libraries; they and every library below them are
# linked whole, so that the module objects that register themselves from
# static initialisers are kept.
function(dv_add_plugin name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBRARIES;RESOURCES" ${ARGN})
  add_library(${name} SHARED ${P_SOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".api"
    LIBRARY_OUTPUT_DIRECTORY "${DV_PLUGINS_DIR}/${name}")
  target_link_libraries(${name} PRIVATE ${P_LIBRARIES})
  dv_link_whole(${name} ${P_LIBRARIES})
  target_link_options(${name} PRIVATE
    "-Wl,--no-undefined"
    "-Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/plugin.map")
  if(DV_HAVE_PACKED_RELOCS)
    target_link_options(${name} PRIVATE -fuse-ld=bfd -Wl,-z,pack-relative-relocs)
  endif()
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/plugin.map")
  file(MAKE_DIRECTORY "${DV_PLUGINS_DIR}/${name}/Resources")
  # The generic ICC profiles made at build time (platform/icm).
  get_property(icc_profiles GLOBAL PROPERTY DV_GENERIC_ICC_PROFILES)
  if(icc_profiles)
    file(MAKE_DIRECTORY "${DV_PLUGINS_DIR}/${name}/Resources/ICC")
    add_custom_target(${name}_icc_profiles
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${icc_profiles} "${DV_PLUGINS_DIR}/${name}/Resources/ICC"
      VERBATIM)
    add_dependencies(${name}_icc_profiles generic_icc_profiles)
    add_dependencies(${name} ${name}_icc_profiles)
  endif()
  if(P_RESOURCES)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${P_RESOURCES} "${DV_PLUGINS_DIR}/${name}/Resources"
      VERBATIM)
  endif()
endfunction()
