# The font configuration the tests run under: the system's rules (aliases
# such as "Arial" to Liberation Sans, "Courier" to Nimbus Mono PS, hinting),
# but of the fonts only those of the packages scripts/setup installs
# (scripts/font-packages), with a cache of its own. A dialog's layout and a
# poppler render of an unembedded font then come out the same whatever else
# the machine has installed (TeX Live's Courier, an office suite's Arial).
#
# dv_write_test_font_config(FILE) writes the configuration to FILE; the test
# programs point fontconfig at it (tests/support/TestFontConfig.cpp).
function(dv_write_test_font_config file)
  file(STRINGS "${CMAKE_SOURCE_DIR}/scripts/font-packages" packages REGEX "^[^#]")
  set(dirs "")
  set(fonts "")
  set(missing "")
  foreach(package IN LISTS packages)
    string(STRIP "${package}" package)
    if(package STREQUAL "")
      continue()
    endif()
    execute_process(COMMAND dpkg-query -L "${package}" OUTPUT_VARIABLE listed RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
      list(APPEND missing "${package}")
      continue()
    endif()
    # The package's fonts where fontconfig looks for them.
    string(REGEX MATCHALL "/usr/share/fonts/[^\n]+\\.(ttf|ttc|otf|t1|pfb|pfa)\n" listed "${listed}\n")
    foreach(font IN LISTS listed)
      string(STRIP "${font}" font)
      get_filename_component(dir "${font}" DIRECTORY)
      list(APPEND dirs "${dir}")
      list(APPEND fonts "${font}")
    endforeach()
  endforeach()
  if(missing)
    message(FATAL_ERROR "the tests' fonts are not installed (${missing}): run scripts/setup")
  endif()
  list(REMOVE_DUPLICATES dirs)
  list(SORT dirs)
  list(SORT fonts)

  get_filename_component(folder "${file}" DIRECTORY)
  set(text "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n")
  string(APPEND text "<!-- Written by cmake/TestFonts.cmake from scripts/font-packages. -->\n<fontconfig>\n")
  # Its own cache first: the first cache folder that can be written is the
  # one written.
  string(APPEND text "  <cachedir>${folder}/cache</cachedir>\n")
  string(APPEND text "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n  <reset-dirs/>\n")
  foreach(dir IN LISTS dirs)
    string(APPEND text "  <dir>${dir}</dir>\n")
  endforeach()
  # A folder may hold other packages' fonts beside these.
  string(APPEND text "  <selectfont>\n    <rejectfont><glob>*</glob></rejectfont>\n    <acceptfont>\n")
  foreach(font IN LISTS fonts)
    string(APPEND text "      <glob>${font}</glob>\n")
  endforeach()
  string(APPEND text "    </acceptfont>\n  </selectfont>\n</fontconfig>\n")
  file(CONFIGURE OUTPUT "${file}" CONTENT "${text}" @ONLY)
endfunction()
