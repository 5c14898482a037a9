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
# Most of a source's compile time goes into the headers it shares with the
# other sources of its library, so its sources are compiled in batches
# (dv_batch_sources) once its CMakeLists has named them all.
function(dv_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  set_property(TARGET ${name} PROPERTY DV_LAYER_LIBRARY ON)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(TARGET ${name} PROPERTY DV_FOLDER ${folder})
  set_property(GLOBAL APPEND PROPERTY DV_LIBRARIES ${name})
  # A deferred call reads its arguments when it runs: the name goes in now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL dv_batch_sources ${name})")
endfunction()

# Sources of the current folder's library that are compiled one by one,
# outside its batches: their helpers share names with other sources of the
# library. ALL keeps every source of the library apart.
function(dv_compile_apart)
  if(ARGV0 STREQUAL "ALL")
    set_property(DIRECTORY PROPERTY DV_COMPILE_ALL_APART ON)
  else()
    set_source_files_properties(${ARGN} PROPERTIES DV_COMPILE_APART ON)
  endif()
endfunction()

# The headers that most sources of a target compiled one by one include (the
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

# Replaces a library's C++ sources by batches of up to 8 consecutive ones,
# each a generated source that includes them, in the order named (CMake's
# own unity build reverses the batches), so that the modules' static
# initialisers still register in the order of the sources. Names in
# anonymous namespaces must therefore differ between the sources of a
# batch. A source compiled apart, one with definitions or options of its
# own and a generated one stay single and end the batch before them.
function(dv_batch_sources name)
  get_property(all_apart DIRECTORY PROPERTY DV_COMPILE_ALL_APART)
  if(all_apart)
    return()
  endif()
  get_target_property(sources ${name} SOURCES)
  set(result "")
  set(batch "")
  set(index 0)
  macro(dv_flush_batch)
    list(LENGTH batch size)
    if(size EQUAL 1)
      list(APPEND result ${batch})
    elseif(size GREATER 1)
      set(content "/* Generated: a batch of the sources of ${name}. */\n")
      foreach(path IN LISTS batch)
        string(APPEND content "#include \"${path}\"\n")
      endforeach()
      set(batch_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches/batch_${index}.cpp)
      file(CONFIGURE OUTPUT ${batch_file} CONTENT "${content}")
      list(APPEND result ${batch_file})
      math(EXPR index "${index} + 1")
    endif()
    set(batch "")
  endmacro()
  foreach(src IN LISTS sources)
    get_filename_component(path ${src} ABSOLUTE)
    get_source_file_property(apart ${src} DV_COMPILE_APART)
    get_source_file_property(definitions ${src} COMPILE_DEFINITIONS)
    get_source_file_property(options ${src} COMPILE_OPTIONS)
    get_source_file_property(generated ${src} GENERATED)
    if(path MATCHES "\\.cpp$" AND NOT apart AND NOT definitions AND NOT options AND NOT generated)
      list(APPEND batch ${path})
      list(LENGTH batch size)
      if(size EQUAL 8)
        dv_flush_batch()
      endif()
    else()
      dv_flush_batch()
      list(APPEND result ${src})
    endif()
  endforeach()
  dv_flush_batch()
  set_property(TARGET ${name} PROPERTY SOURCES ${result})
  # A type in an anonymous namespace that a batch's class uses is local to
  # the batch; the compiler warns of it only because the batch is not the
  # source itself.
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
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
