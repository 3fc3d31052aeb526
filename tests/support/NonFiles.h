#pragma once
// Names that are no file, for tests of what opening them does: a named pipe,
// a socket and a block device of the machine.

#include <filesystem>
#include <optional>

namespace TerrionTest
{

/// Makes a named pipe at path; throws when it cannot.
void MakeNamedPipe(const std::filesystem::path& path);
/// Frees whoever waits in an open of the named pipe at path, as its other
/// end coming and going does; a reader then finds the pipe's end.
void FreeNamedPipe(const std::filesystem::path& path);
/// Leaves a socket's name at path (the socket itself closed); throws when it cannot.
void MakeSocketFile(const std::filesystem::path& path);
/// A block device of the machine that this process may open for reading, if any.
std::optional<std::filesystem::path> ReadableBlockDevice();

} // namespace TerrionTest
