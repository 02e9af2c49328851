# Debian's JUCE is "+ds": its bundled codecs are stripped, so the system libraries are linked.
# libcurl is the OpenSSL flavour (installed with JUCE in one apt call so the GnuTLS one is not pulled in).
find_package(JUCE CONFIG REQUIRED)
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
