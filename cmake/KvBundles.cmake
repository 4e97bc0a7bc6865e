# Plug-in bundles as LINUX.md lays them out:
#   <Name>.plugin/Contents/{Info.plist, Linux/<exe>, Resources/, PlugIns/}
# The module is built straight into Contents/Linux with hidden visibility
# and a version script that exports only the named symbols; its own
# references bind inside it (-Bsymbolic), so nothing of a host or another
# plug-in can interpose.

# kv_bundle_module(TARGET BUNDLE <dir> EXECUTABLE <name> IDENTIFIER <id>
#                  [NAME <product name>] SYMBOLS <sym>... SOURCES <src>... LIBS <lib>...)
# The Info.plist names the bundle (CFBundleName: NAME, else the executable)
# and gives its version twice: CFBundleVersion for the update check's
# comparison, CFBundleShortVersionString for the about box.
function(kv_bundle_module target)
  cmake_parse_arguments(ARG "" "BUNDLE;EXECUTABLE;IDENTIFIER;NAME" "SYMBOLS;SOURCES;LIBS;DEFINITIONS" ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME ${ARG_EXECUTABLE})
  endif()
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  list(JOIN ARG_SYMBOLS "; " exported)
  file(WRITE ${map} "{\n  global: ${exported};\n  local: *;\n};\n")
  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
  set_target_properties(${target} PROPERTIES
      PREFIX "" SUFFIX "" OUTPUT_NAME ${ARG_EXECUTABLE}
      LIBRARY_OUTPUT_DIRECTORY ${ARG_BUNDLE}/Contents/Linux
      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
      LINK_DEPENDS ${map})
  target_link_options(${target} PRIVATE -Wl,--version-script=${map} -Wl,-Bsymbolic)
  if(NOT KV_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  file(MAKE_DIRECTORY ${ARG_BUNDLE}/Contents/Resources ${ARG_BUNDLE}/Contents/PlugIns)
  file(WRITE ${ARG_BUNDLE}/Contents/Info.plist
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">
<plist version=\"1.0\">
<dict>
  <key>CFBundleIdentifier</key><string>${ARG_IDENTIFIER}</string>
  <key>CFBundleName</key><string>${ARG_NAME}</string>
  <key>CFBundleVersion</key><string>${PROJECT_VERSION}</string>
  <key>CFBundleShortVersionString</key><string>${PROJECT_VERSION}</string>
  <key>CFBundleExecutable</key><string>${ARG_EXECUTABLE}</string>
</dict>
</plist>
")
endfunction()

# kv_bundle_pipl(TARGET BUNDLE <dir> KIND <code> NAME <menu name>
#                SYMBOL <entry> EVENT <event string id> [ID <resource id>])
# The plug-in property list the host's loader reads, written after the
# module is linked; one per entry, the host reading them in id order
# (16000 when no ID is given).
function(kv_bundle_pipl target)
  cmake_parse_arguments(ARG "" "BUNDLE;KIND;NAME;SYMBOL;EVENT;ID" "" ${ARGN})
  if(NOT ARG_ID)
    set(ARG_ID 16000)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
      COMMAND MakePiPL ${ARG_BUNDLE}/Contents/Resources/PiPL/${ARG_ID}.bin ${ARG_KIND} "${ARG_NAME}" ${ARG_SYMBOL}
              ${ARG_EVENT}
      VERBATIM)
  add_dependencies(${target} MakePiPL)
endfunction()
