# The face the editor draws wherever it names Arial: Liberation Sans 2, regular and bold, from
# Debian's fonts-liberation2 (SIL Open Font License 1.1), metric-compatible with Arial. Embedded, so
# that the editor looks the same on a machine that has neither face; BinaryData names them
# LiberationSansRegular_ttf and LiberationSansBold_ttf.
set(QUILLMOTE_LIBERATION_DIR /usr/share/fonts/truetype/liberation2 CACHE PATH
    "Folder holding LiberationSans-Regular.ttf and LiberationSans-Bold.ttf (Debian package fonts-liberation2)")

set(quillmote_font_files
    ${QUILLMOTE_LIBERATION_DIR}/LiberationSans-Regular.ttf
    ${QUILLMOTE_LIBERATION_DIR}/LiberationSans-Bold.ttf)

foreach(file IN LISTS quillmote_font_files)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} is missing: install fonts-liberation2 (scripts/install-deps.sh) "
            "or set QUILLMOTE_LIBERATION_DIR")
    endif()
endforeach()

list(APPEND quillmote_resource_files ${quillmote_font_files})
