# The Freeze impulse recording, synthesised during the build by tools/recording-generator.
# The file has no extension so that the binary data names it BinaryData::impulseRecording.
set(impulse_recording_file ${CMAKE_CURRENT_BINARY_DIR}/impulseRecording)

add_custom_command(OUTPUT ${impulse_recording_file}
    COMMAND quillmote-recording-generator ${impulse_recording_file}
    DEPENDS quillmote-recording-generator
    COMMENT "Synthesising the Freeze impulse recording"
    VERBATIM)

# juce_add_binary_data insists that its files exist when CMake configures and re-encodes them only
# when its file list changes: give it an empty stand-in until the generator has run, and make the
# encoding step depend on the recording itself once that step has been declared.
if(NOT EXISTS ${impulse_recording_file})
    file(WRITE ${impulse_recording_file} "")
endif()

cmake_language(DEFER CALL add_custom_command
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_QuillmoteBinaryData/JuceLibraryCode/BinaryData1.cpp
    APPEND DEPENDS ${impulse_recording_file})

list(APPEND quillmote_resource_files ${impulse_recording_file})
