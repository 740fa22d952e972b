#pragma once
// Whether this process runs as the installed program. Both executables mark
// themselves so at start; client registration then writes commands that start
// the installed executables. A test program or tool that never marks itself
// is not the installed program.

namespace hdb::package {

// Marks the process as the installed program. Called by the entry points
// before anything else; it cannot be undone.
void mark_installed();

bool is_installed_program();

}  // namespace hdb::package
