#pragma once
// The scenery's layout and its random stream must come out the same on every build, draw for draw
// and bit for bit: no fused multiply-adds. GCC fuses none in standard C++; clang is told so in each
// function that multiplies and adds, by putting MM_NO_FMA first in its body.

#if defined(__clang__)
#define MM_NO_FMA _Pragma("clang fp contract(off)")
#else
#define MM_NO_FMA
#endif
