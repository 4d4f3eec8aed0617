# The web engine's SDK: restored from NuGet at a pinned version with the machine's `dotnet` client
# into the build folder, never committed. Defines the target `webview2_sdk` (its header, used as it
# is) and QUARVEX_WEBVIEW2_LOADER, the loader library shipped beside the executable.

set(QUARVEX_WEBVIEW2_VERSION 1.0.4314.35)
set(webview2_packages ${CMAKE_BINARY_DIR}/nuget)
set(webview2_native
    ${webview2_packages}/microsoft.web.webview2/${QUARVEX_WEBVIEW2_VERSION}/build/native)

if(NOT EXISTS ${webview2_native}/include/WebView2.h)
  find_program(QUARVEX_DOTNET dotnet REQUIRED)
  # The restore writes its own bookkeeping beside the project, so the project is copied first.
  set(restore_dir ${CMAKE_BINARY_DIR}/webview2-restore)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/webview2-sdk.csproj ${restore_dir}/restore.csproj COPYONLY)
  message(STATUS "Restoring Microsoft.Web.WebView2 ${QUARVEX_WEBVIEW2_VERSION}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DOTNET_NOLOGO=1 DOTNET_CLI_TELEMETRY_OPTOUT=1
            ${QUARVEX_DOTNET} restore ${restore_dir}/restore.csproj --packages ${webview2_packages}
            -p:WebView2Version=${QUARVEX_WEBVIEW2_VERSION}
    RESULT_VARIABLE restore_result)
  if(NOT restore_result EQUAL 0 OR NOT EXISTS ${webview2_native}/include/WebView2.h)
    message(FATAL_ERROR "Restoring Microsoft.Web.WebView2 ${QUARVEX_WEBVIEW2_VERSION} failed")
  endif()
endif()

# The header names "EventToken.h"; the cross toolchain's copy is "eventtoken.h", and this file
# system tells the two apart.
set(webview2_shim ${CMAKE_BINARY_DIR}/webview2-shim)
file(WRITE ${webview2_shim}/EventToken.h "#include <eventtoken.h>\n")

add_library(webview2_sdk INTERFACE)
# System headers: the SDK's header is not ours to keep free of warnings.
target_include_directories(webview2_sdk SYSTEM INTERFACE ${webview2_native}/include ${webview2_shim})
set(QUARVEX_WEBVIEW2_LOADER ${webview2_native}/x64/WebView2Loader.dll)
