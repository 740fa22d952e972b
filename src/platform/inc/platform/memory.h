#pragma once
// How the process's allocator treats large blocks once they are freed.

namespace hdb::platform {

// Keeps the memory of freed large blocks in the process for the next ones
// instead of handing it back to the system at once: a screenshot makes
// buffers of several megabytes at every call, and memory that comes back
// from the system is zeroed and mapped again a page at a time, at one fault
// each. Called once at start-up; does nothing where the allocator has no
// such setting.
void keep_freed_memory();

}  // namespace hdb::platform
