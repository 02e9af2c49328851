# The licence notices the back panel shows: the Debian copyright files of the libraries the plug-in links or
# compiles in, read when the build is configured. One "Heading|package" entry a library; the manifest lists the
# packages so a test can hold them against what the built bundle really links.
set(ORVEL_LEGAL_PACKAGES
    "JUCE|juce-modules-source"
    "FST (VST2 headers)|fst-dev"
    "nlohmann/json|nlohmann-json3-dev"
    "{fmt}|libfmt-dev"
    "muparser|libmuparser2v5"
    "zlib|zlib1g"
    "libpng|libpng16-16"
    "libjpeg-turbo|libjpeg62-turbo"
    "FreeType|libfreetype6"
    "Inter typeface|fonts-inter"
    "FLAC|libflac12"
    "Ogg|libogg0"
    "Vorbis|libvorbis0a"
    "mpg123|libmpg123-0"
    "libcurl|libcurl4"
    "nghttp2|libnghttp2-14"
    "OpenSSL|libssl3"
    "FFTW|libfftw3-single3"
    "ALSA library|libasound2"
    "libsamplerate|libsamplerate0"
    "SLEEF|libsleef3"
    "xxHash|libxxhash0"
    "GCC runtime libraries|libstdc++6"
    "GNU C Library|libc6")

function(orvel_write_legal_notices notices manifest)
    set(text "")
    set(packages "")
    foreach(entry IN LISTS ORVEL_LEGAL_PACKAGES)
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 heading)
        list(GET parts 1 package)
        set(copyright "/usr/share/doc/${package}/copyright")
        if(NOT EXISTS "${copyright}")
            message(FATAL_ERROR "No copyright file for ${heading}: ${copyright} (is ${package} installed?)")
        endif()
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${copyright}")
        file(READ "${copyright}" body)
        # The viewer reads "#" at a line start as a heading; inside a notice it is plain text.
        string(REGEX REPLACE "(^|\n)#+" "\\1" body "${body}")
        string(APPEND text "# ${heading}\n\n${body}\n\n")
        string(APPEND packages "${package}\n")
    endforeach()
    file(WRITE "${notices}" "${text}")
    file(WRITE "${manifest}" "${packages}")
endfunction()
