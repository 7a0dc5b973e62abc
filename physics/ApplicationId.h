// The identifier under which the demonstration registers with the engine:
// a GUID of 36 characters (8-4-4-4-12 hexadecimal digits). A setting of this
// program; change it here only.
#pragma once

inline constexpr char gApplicationId[] = "5d3c9a4e-7b21-4f08-9e6a-2c41d8b07f35";
