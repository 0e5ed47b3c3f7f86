/*
 * Registers shippedResources() as the streams the shared extraction code reads.
 */
#include "resources/EmbeddedResources.h"

#include "common/DataFiles.h"

void registerProgramResources()
{
    registerEmbeddedResources(shippedResources());
}
