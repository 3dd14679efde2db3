# Gives the plug-in in an LV2 bundle's dsp.ttl a plug-in class besides lv2:Plugin. JUCE 7 writes
# "a lv2:Plugin" for every effect, which hosts list under a generic "Plugin"; run after JUCE's
# helper has written the bundle's description:
#   cmake -DTTL_FILE=<bundle>/dsp.ttl -DPLUGIN_CLASS=lv2:ModulatorPlugin -P Lv2PluginClass.cmake
file(READ "${TTL_FILE}" description)

set(generic "\ta lv2:Plugin ;\n")
set(classed "\ta lv2:Plugin, ${PLUGIN_CLASS} ;\n")

string(FIND "${description}" "${classed}" already)
if(already GREATER_EQUAL 0)
    return()
endif()

string(FIND "${description}" "${generic}" position)
if(position LESS 0)
    message(FATAL_ERROR "${TTL_FILE} does not declare the plug-in as \"a lv2:Plugin\"")
endif()

string(REPLACE "${generic}" "${classed}" description "${description}")
file(WRITE "${TTL_FILE}" "${description}")
