// Safe reading of face indices: the loader stores indices as the file gives
// them, so an index may name no element of its mesh (the -1 texture entries
// of "f 1//3", zero, negative or past-the-end numbers). Drawing and normal
// computation use these helpers to skip what an index does not name.
#pragma once

#include <cstddef>
#include <vector>

// Entry `corner` of `indices` when it names one of `count` elements, else -1.
inline int CornerIndex(const std::vector<int>& indices, int corner, std::size_t count) {
    if (corner < 0 || static_cast<std::size_t>(corner) >= indices.size()) return -1;
    const int index = indices[static_cast<std::size_t>(corner)];
    return index >= 0 && static_cast<std::size_t>(index) < count ? index : -1;
}
