// Loading code modules at run time: a symbol of a shared module by path, and paths beside the
// running executable. Used to keep the windowed part out of headless runs.
#pragma once
#include <string>

namespace platform {

// The address of `symbol` in the module at `path` (loaded once, kept for the process), or null
// with the loader's reason in *error.
void* LoadModuleSymbol(const std::string& path, const char* symbol, std::string* error);

// A file next to the running executable (its own folder), or `name` alone when unknown.
std::string BesideExecutable(const std::string& name);

}  // namespace platform
