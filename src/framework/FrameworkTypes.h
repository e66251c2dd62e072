#pragma once
// The framework's classes made known to the content loader by name.

namespace Vandrel::Core {
// Registers the framework's component and asset classes, so that content files can name them.
void RegisterFrameworkTypes();
}  // namespace Vandrel::Core
