# The editor's pictures, drawn at build time by tools/artwork-generator (target quillmote-artwork)
# and embedded through QuillmoteBinaryData; BinaryData names follow the file names (knob_strip_png).
set(QUILLMOTE_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH
    "Folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf (Debian package fonts-dejavu-core)")

set(quillmote_artwork_names
    background knob_strip fader_strip logo prev prev_down next next_down
    header_button header_button_down power power_down switch switch_down limiter limiter_down
    padlock_closed padlock_open about_logo)
foreach(letter a b c d e f)
    list(APPEND quillmote_artwork_names panel_${letter} combination_${letter} combination_${letter}_down)
endforeach()

set(quillmote_artwork_dir ${CMAKE_CURRENT_BINARY_DIR}/artwork)
list(TRANSFORM quillmote_artwork_names PREPEND ${quillmote_artwork_dir}/ OUTPUT_VARIABLE quillmote_artwork_files)
list(TRANSFORM quillmote_artwork_files APPEND .png)

# A build may run a generator built elsewhere instead of compiling its own: the sanitizer builds
# of scripts/test.sh use the Release build's, since the pictures are the same.
set(QUILLMOTE_ARTWORK_GENERATOR "" CACHE FILEPATH "A built quillmote-artwork to run instead of building one")
if(QUILLMOTE_ARTWORK_GENERATOR)
    set(quillmote_artwork_generator ${QUILLMOTE_ARTWORK_GENERATOR})
else()
    set(quillmote_artwork_generator quillmote-artwork)
endif()

add_custom_command(OUTPUT ${quillmote_artwork_files}
    COMMAND ${quillmote_artwork_generator} ${quillmote_artwork_dir} ${QUILLMOTE_FONT_DIR}
    DEPENDS ${quillmote_artwork_generator}
    COMMENT "Drawing the editor artwork"
    VERBATIM)

# As for the impulse recording: empty stand-ins until the generator has run, and the encoding step
# made to depend on the pictures themselves.
foreach(file IN LISTS quillmote_artwork_files)
    if(NOT EXISTS ${file})
        file(WRITE ${file} "")
    endif()
endforeach()

cmake_language(DEFER CALL add_custom_command
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_QuillmoteBinaryData/JuceLibraryCode/BinaryData1.cpp
    APPEND DEPENDS ${quillmote_artwork_files})

list(APPEND quillmote_resource_files ${quillmote_artwork_files})
