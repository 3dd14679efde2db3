// Writes the Freeze impulse recording: quillmote-recording-generator <output file>

#include "FreezeTexture.h"
#include "MonoWaveWriter.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: quillmote-recording-generator <output file>\n";
        return 2;
    }

    // Renders the whole texture in memory before writing it, so a failed write gives exit code 1,
    // distinct from the usage error's 2.
    if (!MonoWaveWriter::write (argv[1], FreezeTexture::render(), FreezeTexture::sampleRate))
    {
        std::cerr << "quillmote-recording-generator: cannot write " << argv[1] << "\n";
        return 1;
    }

    return 0;
}
