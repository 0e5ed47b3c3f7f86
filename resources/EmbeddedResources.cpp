#include "resources/EmbeddedResources.h"

void registerProgramResources()
{
    registerEmbeddedResources(shippedResources());
}
