// The MTL reader: the input is a material library, loaded; then every
// material must be found by its name at its own index or at an earlier one of
// the same name (the lookup index against the registry itself).
#include <cstdlib>

#include "FuzzSupport.h"
#include "model/Materials.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        SilenceStandardOutput();
        return true;
    }();
    (void)ready;
    WriteScratch("lib.mtl", data, size);
    LoadMaterialLibrary("lib.mtl", ScratchFolder(), true);
    for (std::size_t i = 0; i < gMaterials.size(); ++i) {
        const int found = FindMaterial(gMaterials[i]->name);
        if (found < 0 || static_cast<std::size_t>(found) > i || gMaterials[found]->name != gMaterials[i]->name)
            std::abort();
    }
    PrintAndFreeLibrary();
    return 0;
}
