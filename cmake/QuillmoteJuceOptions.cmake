# Settings shared by every target that compiles JUCE module code.
#
# Debian's JUCE 7 strips the bundled FLAC and Ogg Vorbis copies and ships no WebKit or curl
# development headers, so those features are switched off. Modal loops are permitted because the
# preset actions use JUCE's blocking message boxes.
add_library(quillmote_juce_options INTERFACE)
target_compile_definitions(quillmote_juce_options INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_VST3_CAN_REPLACE_VST2=0)
target_link_libraries(quillmote_juce_options INTERFACE juce::juce_recommended_config_flags)

# Warnings for the project's own sources (not for JUCE's module code).
add_library(quillmote_warnings INTERFACE)
target_compile_options(quillmote_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)

# JUCE's own build functions add these to the targets they create; plain targets that compile
# module code (test programs, tools) take them from here.
target_compile_definitions(quillmote_juce_options INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>)
