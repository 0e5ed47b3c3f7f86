#pragma once

// The data files built into the program, as zlib streams of type "exefile".

#include "common/DataFiles.h"

#include <span>

// The program's own streams: "notify", "py", "polyphone", "station", "Merovant".
std::span<const EmbeddedResource> shippedResources();

// Makes the program's streams the ones extractEmbeddedFile finds; called once at start.
void registerProgramResources();
