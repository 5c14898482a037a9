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
function(dv_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# A plug-in: a shared library named <name>.api with only PlugInMain exported.
# The subsystem libraries are linked whole so that the module objects that
# register themselves from static initialisers are kept.
function(dv_add_plugin name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBRARIES;RESOURCES" ${ARGN})
  add_library(${name} SHARED ${P_SOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".api"
    LIBRARY_OUTPUT_DIRECTORY "${DV_PLUGINS_DIR}/${name}")
  target_link_libraries(${name} PRIVATE ${P_LIBRARIES})
  set(whole "-Wl,--whole-archive")
  foreach(lib ${P_LIBRARIES})
    list(APPEND whole "$<TARGET_FILE:${lib}>")
  endforeach()
  list(APPEND whole "-Wl,--no-whole-archive")
  target_link_options(${name} PRIVATE ${whole}
    "-Wl,--no-undefined"
    "-Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/plugin.map")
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
