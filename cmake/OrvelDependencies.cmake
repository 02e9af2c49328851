# Debian's JUCE is "+ds": its bundled codecs are stripped, so the system libraries are linked.
# libcurl is the OpenSSL flavour (installed with JUCE in one apt call so the GnuTLS one is not pulled in).
find_package(JUCE CONFIG REQUIRED)
# JUCE's module folders, and the SDKs inside them, are system headers: what warns there is JUCE's or Debian's,
# while every warning of our own code stays on. JUCE's own sources, compiled into our targets, are built
# without warnings for the same reason (orvel_quiet_juce_sources). ORVEL_JUCE_INCLUDE_DIRS are the folders, for
# the targets that reach JUCE's headers through the core's include list rather than through the modules.
get_property(orvel_juce_targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
list(FILTER orvel_juce_targets INCLUDE REGEX "^juce_")
set(ORVEL_JUCE_SOURCES)
set(ORVEL_JUCE_INCLUDE_DIRS)
foreach(t ${orvel_juce_targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(dirs ${t} INTERFACE_INCLUDE_DIRECTORIES)
        if(dirs)
            set_property(TARGET ${t} APPEND PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${dirs})
            list(APPEND ORVEL_JUCE_INCLUDE_DIRS ${dirs})
        endif()
        get_target_property(sources ${t} INTERFACE_SOURCES)
        if(sources)
            list(APPEND ORVEL_JUCE_SOURCES ${sources})
        endif()
    endif()
endforeach()
list(FILTER ORVEL_JUCE_INCLUDE_DIRS EXCLUDE REGEX "\\$<")
list(REMOVE_DUPLICATES ORVEL_JUCE_INCLUDE_DIRS)
# Under the undefined-behaviour checks JUCE's own sources are checked as ours are, with one difference: their
# out-of-bounds index reports may be suppressed (-fsanitize-recover=bounds), since its GIF decoder reads two
# bytes before its code buffer on its first call whenever the editor makes the framework's drag cursor. The one
# suppression, with its reason, is in tests/sanitizers/ubsan-suppressions.txt; every program of the build halts
# on any other report (tests/sanitizers/UbsanDefaults.cpp.in).
function(orvel_quiet_juce_sources)
    set(options -w)
    if(ORVEL_SANITIZE MATCHES "undefined")
        list(APPEND options -fsanitize-recover=bounds)
    endif()
    set_source_files_properties(${ORVEL_JUCE_SOURCES} DIRECTORY ${ARGN} PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(ORVEL_SYS REQUIRED IMPORTED_TARGET
    zlib flac vorbis vorbisenc vorbisfile ogg sleef samplerate libxxhash fftw3f libcurl)
# Their headers sit in the default include path; only the picture layer includes them.
pkg_check_modules(ORVEL_PICTURES REQUIRED libpng libturbojpeg)
# The MP3 reader's decoder; its header sits in the default include path too.
pkg_check_modules(ORVEL_MPG123 libmpg123)
if(NOT ORVEL_MPG123_FOUND)
    message(FATAL_ERROR "libmpg123 not found: MP3 files are read through it. "
                        "Install Debian's libmpg123-dev (scripts/install-deps.sh installs every build dependency).")
endif()
find_package(nlohmann_json CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)

add_library(orvel_deps INTERFACE)
target_link_libraries(orvel_deps INTERFACE
    PkgConfig::ORVEL_SYS nlohmann_json::nlohmann_json fmt::fmt Threads::Threads ${ORVEL_PICTURES_LINK_LIBRARIES}
    ${ORVEL_MPG123_LINK_LIBRARIES})
