#pragma once

// The extended VST 2.4 declarations: with fst they are all in aeffect.h.
#include "aeffect.h"
