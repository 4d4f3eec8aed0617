# Settings of the Windows cross build (cmake/mingw-w64.cmake): what it leaves out, where its two
# header libraries come from, and how its executables are linked.

# The GTK layer and the benchmarks are Linux programs.
set(QUARVEX_BUILD_GTK OFF)
set(QUARVEX_BUILD_BENCH OFF)

# The JSON and URL libraries are header-only and taken from the build machine's Debian packages.
# Only their two folders are exposed: /usr/include as a whole would put the build machine's C
# library headers in front of the cross compiler's own.
set(QUARVEX_HEADER_LIBRARIES ${CMAKE_BINARY_DIR}/header-libraries)
file(MAKE_DIRECTORY ${QUARVEX_HEADER_LIBRARIES})
foreach(library boost nlohmann)
  file(CREATE_LINK /usr/include/${library} ${QUARVEX_HEADER_LIBRARIES}/${library} SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${QUARVEX_HEADER_LIBRARIES})
# The URL library's sources are compiled into the core (src/util/url_library_windows.cpp); without
# BOOST_URL_NO_LIB its headers would ask the linker for a prebuilt library.
add_library(Boost::url INTERFACE IMPORTED)
target_include_directories(Boost::url INTERFACE ${QUARVEX_HEADER_LIBRARIES})
target_compile_definitions(Boost::url INTERFACE BOOST_URL_NO_LIB)

include(${CMAKE_CURRENT_LIST_DIR}/webview2_sdk.cmake)

set(QUARVEX_WINDOWS_RESOURCES ${CMAKE_SOURCE_DIR}/resources/windows)
set(QUARVEX_RESOURCE_OBJECT ${CMAKE_BINARY_DIR}/resources/app.res.o)
add_custom_command(
  OUTPUT ${QUARVEX_RESOURCE_OBJECT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
  COMMAND ${CMAKE_RC_COMPILER} --input-format=rc --output-format=coff
          --include-dir=${CMAKE_BINARY_DIR}/generated -i app.rc -o ${QUARVEX_RESOURCE_OBJECT}
  WORKING_DIRECTORY ${QUARVEX_WINDOWS_RESOURCES}
  DEPENDS ${QUARVEX_WINDOWS_RESOURCES}/app.rc ${QUARVEX_WINDOWS_RESOURCES}/app.manifest
          ${CMAKE_BINARY_DIR}/generated/app/product_identity.h
          ${CMAKE_SOURCE_DIR}/resources/icons/icon.ico
  COMMENT "Compiling the Windows resources"
  VERBATIM)
add_custom_target(quarvex_windows_resources DEPENDS ${QUARVEX_RESOURCE_OBJECT})

# Links `target` as a Windows executable of the given subsystem ("windows" or "console") with the
# program's header settings, resources and install-type marker.
function(quarvex_windows_executable target subsystem)
  add_dependencies(${target} quarvex_windows_resources)
  target_sources(${target} PRIVATE ${QUARVEX_RESOURCE_OBJECT})
  target_link_options(${target} PRIVATE
    -municode
    -static
    -Wl,--subsystem,${subsystem}:6.0
    # Main thread: 1 MiB reserved, 4 KiB committed. "--stack=R,C" would split at the comma.
    "SHELL:-Xlinker --stack -Xlinker 0x100000,0x1000"
    -Wl,--dynamicbase
    -Wl,--high-entropy-va
    -Wl,--nxcompat
    -Wl,--tsaware
    -Wl,--no-insert-timestamp
    # The marker is read only through a page command; keep it in the image regardless.
    -Wl,--undefined=quarvex_install_type_marker)
endfunction()

# Puts the web engine's loader beside `target`, which binds it at run time.
function(quarvex_ship_webview2_loader target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUARVEX_WEBVIEW2_LOADER}
            $<TARGET_FILE_DIR:${target}>
    VERBATIM)
endfunction()

# Moves the debug information of `target` into <file>.debug beside it, which the stripped
# executable names in its .gnu_debuglink section: debuggers find it, users never download it.
function(quarvex_split_debug_information target)
  set(objcopy ${QUARVEX_MINGW_TRIPLE}-objcopy)
  set(debug_file $<TARGET_FILE_NAME:${target}>.debug)
  # A fixed epoch keeps the header's time stamp at zero, as the linker left it.
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${objcopy})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE_NAME:${target}> ${debug_file}
    COMMAND ${objcopy} --strip-debug --add-gnu-debuglink=${debug_file} $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    VERBATIM)
endfunction()
