#pragma once

/** The descriptors that the process's caller left open when it started. A name of a descriptor
    (/dev/stdout, /dev/fd/3) is valid only for one of those: any other descriptor of the process was
    opened by the process itself or by the libraries it runs (JUCE's sockets, a plug-in's files), and
    writing to it would write into them; under sudo or cron, descriptors from 3 up are closed. */
class CallerDescriptors
{
public:
    /** Records which descriptors are open, then opens /dev/null on each standard descriptor (0, 1, 2)
        that is closed, so that nothing the process opens later takes its number and gets what is
        meant for standard output or error. Call it first thing in main, before anything is opened. */
    static void record();

    /** True when the descriptor was open when record() was called. */
    static bool wasOpen (int descriptor);
};
