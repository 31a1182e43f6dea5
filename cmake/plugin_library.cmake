# What every shipped plug-in library shares: only its format's entry points exported
# (the version script), every symbol resolved at link time, and where it installs.

function(tarnel_exports_only target version_script)
  target_link_options(${target} PRIVATE "-Wl,--version-script=${version_script}")
  # The fuzzing build's sanitizer runtimes live in the fuzzer executable that loads it.
  if(NOT TARNEL_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${version_script})
endfunction()

# `cmake --install build --prefix ~` puts `path` (a file or a bundle folder) into ~/.<format>,
# where hosts look for a user's plug-ins; any other prefix gets <prefix>/lib/<format>
# (for example /usr/lib/clap, /usr/lib/lv2).
function(tarnel_install_plugin path format)
  install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"\$ENV{HOME}\")
      set(tarnel_dir \"\${CMAKE_INSTALL_PREFIX}/.${format}\")
    else()
      set(tarnel_dir \"\${CMAKE_INSTALL_PREFIX}/lib/${format}\")
    endif()
    file(INSTALL \"${path}\" DESTINATION \"\${tarnel_dir}\")
  ")
endfunction()
