# Programs whose pages report to a server on loopback, for the end-to-end tests and the
# benchmarks.

# The program `name` loading a page from loopback at QUARVEX_E2E_PORT.
function(quarvex_add_remote_page_program name)
  quarvex_add_program(${name} "http://127.0.0.1:${QUARVEX_E2E_PORT}/" "")
endfunction()

# Copies the files of `page_dir` into `assets_dir`, with report_address.js added, which gives the
# page its server's address, and page_tools.js, which the test pages share. The folder
# is copied when configuring, so an edited page re-runs the configuration and is embedded again;
# files named after `page_dir` are kept too.
function(quarvex_copy_local_page assets_dir page_dir)
  file(GLOB page_files CONFIGURE_DEPENDS ${page_dir}/*)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/page_tools.js
                 ${assets_dir}/page_tools.js COPYONLY)
  set(kept report_address.js page_tools.js ${ARGN})
  foreach(file IN LISTS page_files)
    get_filename_component(file_name ${file} NAME)
    configure_file(${file} ${assets_dir}/${file_name} COPYONLY)
    list(APPEND kept ${file_name})
  endforeach()
  # A file removed from the page leaves the copy too.
  file(GLOB copied_files RELATIVE ${assets_dir} ${assets_dir}/*)
  foreach(file_name IN LISTS copied_files)
    if(NOT file_name IN_LIST kept)
      file(REMOVE ${assets_dir}/${file_name})
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${assets_dir}/report_address.js
       CONTENT "window.reportAddress = 'http://127.0.0.1:${QUARVEX_E2E_PORT}/report';\n")
endfunction()

# The program `name` built as a packager would: `index.html` of `page_dir` embedded as the asset
# set (see quarvex_copy_local_page), with the product's `main` unless MAIN names another source.
# Its copy is `<name>_ASSETS_DIR`, to which the caller may add the files named after `page_dir`.
function(quarvex_add_local_page_program name page_dir)
  cmake_parse_arguments(PARSE_ARGV 2 program "" "MAIN" "")
  set(assets_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_assets)
  quarvex_copy_local_page(${assets_dir} ${page_dir} ${program_UNPARSED_ARGUMENTS})
  if(NOT program_MAIN)
    set(program_MAIN ${PROJECT_SOURCE_DIR}/src/main.cpp)
  endif()
  quarvex_add_program(${name} "index.html" ${assets_dir} ${program_MAIN})
  set(${name}_ASSETS_DIR ${assets_dir} PARENT_SCOPE)
endfunction()

# The program `name` loading a page from loopback, with the page of `local_page_dir` at its local
# origin (see quarvex_copy_local_page).
function(quarvex_add_remote_page_program_with_local_page name local_page_dir)
  set(assets_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_assets)
  quarvex_copy_local_page(${assets_dir} ${local_page_dir})
  quarvex_add_program(${name} "http://127.0.0.1:${QUARVEX_E2E_PORT}/" ${assets_dir})
endfunction()
