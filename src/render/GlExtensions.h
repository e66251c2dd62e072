#pragma once

// Whether the current GL context names an extension in its list (natively; the page asks WebGL
// for its extensions by name instead).
namespace render {

bool HasGlExtension(const char* name);

}  // namespace render
