#pragma once
// The one place the renderer takes OpenGL ES 2.0 from, so a web build can swap the header.

#include <GLES2/gl2.h>
