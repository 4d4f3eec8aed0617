# The values compiled into one program: the editor address and the embedded asset set. The core
# only declares them (editor_address.h, embedded_assets.h), so one build of the core serves the
# product and the test programs alike.

# Adds the library `name` with the two definitions; TYPE is STATIC or OBJECT.
function(quarvex_program_values name type editor_url assets_dir)
  set(app_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(generated ${CMAKE_BINARY_DIR}/generated/${name})
  set(program_editor_url ${editor_url})
  configure_file(${app_dir}/editor_address.cpp.in ${generated}/editor_address.cpp @ONLY)
  set(asset_files "")
  if(assets_dir)
    get_filename_component(assets_dir ${assets_dir} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
    file(GLOB_RECURSE asset_files LIST_DIRECTORIES false CONFIGURE_DEPENDS ${assets_dir}/*)
  endif()
  # The list itself is a dependency too, so that removing a file embeds the folder again.
  file(CONFIGURE OUTPUT ${generated}/asset_files.txt CONTENT "${asset_files}")
  add_custom_command(
    OUTPUT ${generated}/embedded_assets.cpp
    COMMAND ${CMAKE_COMMAND} -DASSETS_DIR=${assets_dir} -DOUTPUT=${generated}/embedded_assets.cpp
            -P ${app_dir}/embed_assets.cmake
    DEPENDS ${asset_files} ${generated}/asset_files.txt ${app_dir}/embed_assets.cmake
    COMMENT "Embedding the assets of ${name}"
    VERBATIM)
  add_library(${name} ${type} ${generated}/editor_address.cpp ${generated}/embedded_assets.cpp)
  target_include_directories(${name} PRIVATE ${app_dir}/..)
endfunction()

# Adds the desktop program `name`: the process entry and the GTK layer with values of its own.
# An optional fourth argument names a `main` source of its own instead of the product's.
function(quarvex_add_program name editor_url assets_dir)
  set(main_source ${PROJECT_SOURCE_DIR}/src/main.cpp)
  if(ARGC GREATER 3)
    set(main_source ${ARGV3})
  endif()
  quarvex_program_values(${name}_values OBJECT "${editor_url}" "${assets_dir}")
  add_executable(${name} ${main_source})
  target_link_libraries(${name} PRIVATE ${name}_values quarvex_gtk)
  # As for the product: the install-type marker stays in the image although no code refers to it.
  target_link_options(${name} PRIVATE -Wl,--undefined=quarvex_install_type_marker)
endfunction()
